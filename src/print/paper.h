// What an Epson ESC/P dot-matrix printer puts on continuous US-letter paper for
// the bytes of a job: the pages, their lines and the runs of characters printed
// side by side in one style. The PDF of a job shows this paper.
//
//   66 lines of 1/6 inch to an 11-inch page; a line feed after the 66th line goes
//   on to the next page, as continuous paper does; a form feed ends the page, and
//   a page that nothing was printed or fed on after the last break is not added.
//   A job of forms (KeepFormsWhole) keeps each form, up to its form feed, on one
//   page of more lines than 66, up to kMaxFormLines; the PDF draws such a page
//   smaller so that it fills one sheet.
//   Pica 10 characters per inch, elite 12; 8 inches of print width from a quarter
//   inch from the paper's left edge; a line that runs past it goes on on the next.
//   ESC/P codes honoured: ESC E / ESC F emphasized (bold) on / off, ESC M elite,
//   ESC P pica, ESC l n left margin of n columns of the pitch in force, ESC @ reset.
//   Other ESC sequences are skipped (ESC and the command byte); other control
//   codes are ignored. Bytes 128-255 are code page 437.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace aero {

inline constexpr int kLinesPerPage = 66;
// The longest form kept on one page: at this length its sheet shows it at two
// thirds of its size; a longer one goes on on the next page.
inline constexpr int kMaxFormLines = 99;
inline constexpr double kPageWidthPt = 612;   // 8.5 in
inline constexpr double kPageHeightPt = 792;  // 11 in
inline constexpr double kLinePitchPt = 12;    // 6 lines per inch
inline constexpr double kPaperLeftPt = 18;    // the first printable column
inline constexpr double kPrintWidthPt = 576;  // 8 in: 80 pica or 96 elite columns
inline constexpr double kPicaPt = 7.2;        // 10 characters per inch
inline constexpr double kElitePt = 6.0;       // 12 characters per inch

// Characters printed side by side in one style.
struct PrintRun {
  double x_pt = 0;  // from kPaperLeftPt to the first character
  double pitch_pt = kPicaPt;
  bool bold = false;
  std::u32string text;
};
struct PrintedLine {
  std::vector<PrintRun> runs;
};
struct PrintedPage {
  // kLinesPerPage lines, or more for a form kept whole.
  std::vector<PrintedLine> lines = std::vector<PrintedLine>(kLinesPerPage);
};

// What an ESC/P printer puts on paper for the job's bytes; with `forms_whole`,
// each form on one page (see above).
std::vector<PrintedPage> LayOutJob(std::string_view job, bool forms_whole = false);

// The same, fed piece by piece as the job is written.
class PaperHead {
 public:
  // Each form up to its form feed on one page of up to kMaxFormLines lines.
  void KeepFormsWhole() { forms_whole_ = true; }
  void Feed(std::string_view job);
  // Pages finished so far (a page in progress is not counted), taken or not.
  int PagesDone() const { return taken_ + static_cast<int>(pages_.size()); }
  // The pages finished since the last call, which Finish then leaves out.
  std::vector<PrintedPage> TakePagesDone();
  std::vector<PrintedPage> Finish();

 private:
  std::size_t Command(std::string_view job, std::size_t at);
  bool LineEmpty() const { return PageFull() || page_.lines[line_].runs.empty(); }
  // Past the last line of the page: only a form at its longest waits there.
  bool PageFull() const { return line_ == static_cast<int>(page_.lines.size()); }
  void LineFeed();
  void NewPage();
  void Print(unsigned char byte);

  std::vector<PrintedPage> pages_;
  int taken_ = 0;
  PrintedPage page_;
  int line_ = 0;
  bool used_ = false;
  double x_ = 0;
  double margin_ = 0;
  double pitch_ = kPicaPt;
  bool bold_ = false;
  bool forms_whole_ = false;
  // The last character printed ends the last run at x_ in the style in force.
  bool in_run_ = false;
  // An ESC whose command byte (or ESC l's count) is in the next piece.
  std::string held_;
};

}  // namespace aero
