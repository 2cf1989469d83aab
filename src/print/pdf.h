// The PDF of a print job: its paper (paper.h) page by page, then the pages the
// job draws (a plan's nav log, a CG envelope).
//
// On the PDF's sheet the 8.5 x 11 inches of the paper are drawn at 92 % and
// centred, so that all 66 lines sit inside the margins a laser or inkjet printer
// can print (about 0.45 in above and below, 0.55 in at the sides); the raw job is
// not changed by it.
#pragma once

#include <functional>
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

// The pages as a PDF (DejaVu Sans Mono, bold for emphasized print) titled
// `title`, then the drawn pages. False, with the reason in `error`, when cairo
// cannot make it.
bool RenderPdf(const std::vector<PrintedPage>& pages, const std::string& title, std::string& pdf,
               std::string& error, const PdfExtras& extras = {});

}  // namespace aero
