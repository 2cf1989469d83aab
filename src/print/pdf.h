// The PDF of a print job: its paper (paper.h) page by page, then the pages the
// job draws (a plan's nav log, a CG envelope).
//
// On the PDF's sheet the 8.5 x 11 inches of the paper are drawn at 92 % and
// centred, so that all 66 lines sit inside the margins a laser or inkjet printer
// can print (about 0.45 in above and below, 0.55 in at the sides); the raw job is
// not changed by it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/printer.h"
#include "print/paper.h"

namespace aero {

// The paper on the PDF's sheet: scaled to fit the printable area, centred.
inline constexpr double kTextScale = 0.92;
inline constexpr double kTextBlockLeftPt = (kPageWidthPt - kPrintWidthPt * kTextScale) / 2 - kPaperLeftPt * kTextScale;
inline constexpr double kTextBlockTopPt = kPageHeightPt * (1 - kTextScale) / 2;

struct PdfExtras {
  // Drawn after the printed pages.
  std::vector<DrawnPage> pages;
  // Called after each page with the pages written and their total.
  std::function<void(int done, int total)> progress;
};

// A PDF made a page at a time as the pages come (DejaVu Sans Mono, bold for
// emphasized print); not safe for two threads at once.
class PdfWriter {
 public:
  PdfWriter();
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  void AddPage(const PrintedPage& page);
  int pages() const { return pages_; }
  // Once, after the last page: the drawn pages after the printed ones and the
  // whole PDF, titled `title`, in `pdf`; `extras.progress` counts the printed
  // pages among those done. False, with the reason in `error`, when cairo
  // cannot make it.
  bool Finish(const std::string& title, const PdfExtras& extras, std::string& pdf, std::string& error);

 private:
  struct Cairo;
  std::string bytes_;  // before cairo_, which writes into it until it is gone
  std::unique_ptr<Cairo> cairo_;
  int pages_ = 0;
};

// The pages as a PDF titled `title`, then the drawn pages, made at once.
bool RenderPdf(const std::vector<PrintedPage>& pages, const std::string& title, std::string& pdf,
               std::string& error, const PdfExtras& extras = {});

}  // namespace aero
