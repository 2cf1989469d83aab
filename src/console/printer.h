// The printer as the screens see it: a job collects exactly the bytes a printer
// would receive (text, ESC/P codes, CR LF, form feed); finishing it hands them on
// and says where they went. Which printer that is (files and PDF, a real printer,
// memory in tests) is chosen once, by main().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace aero {

// What became of a finished job: the lines the screen shows (where the files
// went, or why the job failed).
struct PrintResult {
  bool ok = false;
  std::vector<std::string> lines;
};

// A page drawn rather than printed (a plan's nav log, a CG envelope), which the
// PDF of a job adds after its printed pages. Coordinates are points from the top
// left corner of the US-letter sheet, turned when `landscape`.
class Canvas {
 public:
  enum class Align { kLeft, kCentre, kRight };
  virtual ~Canvas() = default;
  virtual void SetColor(double red, double green, double blue) = 0;
  virtual void SetLineWidth(double pt) = 0;
  virtual void SetDashed(bool dashed) = 0;
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual void Rect(double x, double y, double width, double height, bool filled) = 0;
  virtual void Circle(double x, double y, double radius, bool filled) = 0;
  // `text` in code page 437, as the screens write it; y is the baseline.
  virtual void Text(double x, double y, double size_pt, bool bold, std::string_view text, Align align) = 0;
  // How far `text` would reach, in points, written as Text writes it.
  virtual double TextWidth(double size_pt, bool bold, std::string_view text) = 0;
};

struct DrawnPage {
  bool landscape = false;
  std::function<void(Canvas&)> draw;
};

// How far a job has come: pages of paper so far while the screen sends its
// bytes, then pages of the PDF written out of `total`.
struct JobProgress {
  int pages = 0;
  int total = 0;  // 0 while the bytes are still coming
};

class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // Called as the job grows and as its files are written, from inside
  // PrinterWrite and Finish; a printer that cannot tell never calls it.
  void OnProgress(std::function<void(const JobProgress&)> hook) { progress_ = std::move(hook); }
  // Pages added after the printed ones in the job's PDF. A printer without a
  // PDF (a raw printer, the memory of tests) keeps them or leaves them out.
  virtual void AddDrawnPage(DrawnPage page) { drawn_.push_back(std::move(page)); }
  const std::vector<DrawnPage>& drawn_pages() const { return drawn_; }
  // The job is forms, each ended by a form feed: its PDF shows each form on one
  // sheet, drawn smaller when it runs past a page, rather than on the next sheet
  // as continuous paper does. The bytes are the same either way. Called before
  // the first write; a printer without a PDF ignores it.
  virtual void KeepFormsOnOneSheet() {}
  // The bytes as they are, and the same followed by CR LF.
  virtual void PrinterWrite(std::string_view bytes) = 0;
  void PrinterWriteLn(std::string_view bytes = {}) {
    PrinterWrite(bytes);
    PrinterWrite("\r\n");
  }
  // Ends the job and hands it on. A job not finished is dropped: nothing is kept.
  virtual PrintResult Finish() = 0;

 protected:
  void ReportProgress(const JobProgress& progress) const {
    if (progress_) progress_(progress);
  }

 private:
  std::function<void(const JobProgress&)> progress_;
  std::vector<DrawnPage> drawn_;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // A new job; `kind` names it ("PLAN" for the flight plan, "WPT" for the list).
  virtual std::unique_ptr<PrintJob> StartJob(std::string_view kind) = 0;
};

// Keeps every finished job in memory: the printer of tests.
class MemoryPrinter : public Printer {
 public:
  struct Job {
    std::string kind;
    std::string bytes;
    std::vector<DrawnPage> drawn;
  };
  std::unique_ptr<PrintJob> StartJob(std::string_view kind) override;
  const std::vector<Job>& jobs() const { return jobs_; }

 private:
  std::vector<Job> jobs_;
};

}  // namespace aero
