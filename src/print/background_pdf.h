// The PDF of a print job made on a thread of its own while the job is still
// being written: drawing the pages is most of a long job's time, and it runs
// beside the screen's walk through the data and the laying out of the paper
// instead of after them.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "print/paper.h"
#include "print/pdf.h"

namespace aero {

class BackgroundPdf {
 public:
  BackgroundPdf();
  // A job given up: the pages not yet drawn are dropped.
  ~BackgroundPdf();
  BackgroundPdf(const BackgroundPdf&) = delete;
  BackgroundPdf& operator=(const BackgroundPdf&) = delete;

  // Pages to draw, in order, after those given before.
  void Add(std::vector<PrintedPage> pages);
  // The last pages, then the drawn ones of `extras`: waits for the thread,
  // calling `extras.progress` on this thread as the pages are drawn, and gives
  // the PDF as RenderPdf does. What the thread could not do (out of memory) is
  // thrown here.
  bool Finish(std::vector<PrintedPage> last, const std::string& title, const PdfExtras& extras, std::string& pdf,
              std::string& error);

 private:
  void Work();
  int WaitForPages(const PdfExtras& extras, int total);

  PdfWriter writer_;  // the thread's until it ends, then Finish's
  std::mutex mutex_;
  std::condition_variable wake_, drawn_one_;
  std::deque<PrintedPage> queue_;
  int given_ = 0, drawn_ = 0;
  bool closing_ = false, stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started when the rest is ready
};

}  // namespace aero
