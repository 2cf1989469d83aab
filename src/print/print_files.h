// The printer of real use: every print job is kept in the folder prints/ of the
// data directory, twice, and optionally handed to a CUPS printer.
//
//   prints/PLAN-20261223-143005.PRN   the bytes exactly as a printer receives them
//                                     (text, Epson ESC/P codes, CR LF, form feed)
//   prints/PLAN-20261223-143005.PDF   the same job as it comes out of an ESC/P
//                                     dot-matrix printer on continuous US-letter paper
//
// A second job within the same second gets "-2", "-3", ... after the time. Both
// files are written under a hidden temporary name, flushed to the disk and only
// then given their final name, so no final name ever holds half a job.
//
// The paper (what the PDF shows):
//   66 lines of 1/6 inch to an 11-inch page; a line feed after the 66th line goes
//   on to the next page, as continuous paper does; a form feed ends the page, and
//   a page that nothing was printed or fed on after the last break is not added.
//   Pica 10 characters per inch, elite 12; 8 inches of print width from a quarter
//   inch from the paper's left edge; a line that runs past it goes on on the next.
//   ESC/P codes honoured: ESC E / ESC F emphasized (bold) on / off, ESC M elite,
//   ESC P pica, ESC l n left margin of n columns of the pitch in force, ESC @ reset.
//   Other ESC sequences are skipped (ESC and the command byte); other control
//   codes are ignored. Bytes 128-255 are code page 437.
//   On the PDF's sheet the 8.5 x 11 inches of that paper are drawn at 92 % and
//   centred, so that all 66 lines sit inside the margins a laser or inkjet
//   printer can print (about 0.45 in above and below, 0.55 in at the sides);
//   the raw job is not changed by it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer.h"
#include "util/date_time.h"

namespace aero {

// Where finished jobs go besides the files.
struct PrinterSetting {
  // CUPS printer (queue) name; empty: the files only.
  std::string cups_printer;
  // The printer takes ESC/P itself: it gets the .PRN file ("lp -o raw");
  // otherwise it gets the PDF.
  bool raw = false;
  // The program that hands a file to CUPS; "lp" is looked up in PATH.
  std::string lp_command = "lp";
  // How long lp may take before the hand-over is given up (the files stay kept).
  int lp_time_limit_ms = 30000;
  // Waits up to the given milliseconds for the user's Esc, true when it came;
  // Esc gives the hand-over up. Empty: only the time limit ends a wait.
  std::function<bool(int ms)> esc_within = nullptr;
};

// AEROSCRIBE_PRINTER names the CUPS printer; AEROSCRIBE_PRINTER_RAW=1 (or "yes")
// says it is an ESC/P printer that takes the raw job.
PrinterSetting PrinterSettingFromEnvironment();

// --- The job on paper --------------------------------------------------------

inline constexpr int kLinesPerPage = 66;
inline constexpr double kPageWidthPt = 612;   // 8.5 in
inline constexpr double kPageHeightPt = 792;  // 11 in
inline constexpr double kLinePitchPt = 12;    // 6 lines per inch
inline constexpr double kPaperLeftPt = 18;    // the first printable column
inline constexpr double kPrintWidthPt = 576;  // 8 in: 80 pica or 96 elite columns
inline constexpr double kPicaPt = 7.2;        // 10 characters per inch
inline constexpr double kElitePt = 6.0;       // 12 characters per inch
// The paper on the PDF's sheet: scaled to fit the printable area, centred.
inline constexpr double kTextScale = 0.92;
inline constexpr double kTextBlockLeftPt = (kPageWidthPt - kPrintWidthPt * kTextScale) / 2 - kPaperLeftPt * kTextScale;
inline constexpr double kTextBlockTopPt = kPageHeightPt * (1 - kTextScale) / 2;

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
  std::vector<PrintedLine> lines = std::vector<PrintedLine>(kLinesPerPage);
};

// What an ESC/P printer puts on paper for the job's bytes.
std::vector<PrintedPage> LayOutJob(std::string_view job);

// The same, fed piece by piece as the job is written.
class PaperHead {
 public:
  void Feed(std::string_view job);
  // Pages finished so far (a page in progress is not counted).
  int PagesDone() const { return static_cast<int>(pages_.size()); }
  std::vector<PrintedPage> Finish();

 private:
  std::size_t Command(std::string_view job, std::size_t at);
  bool LineEmpty() const { return page_.lines[line_].runs.empty(); }
  void LineFeed();
  void NewPage();
  void Print(unsigned char byte);

  std::vector<PrintedPage> pages_;
  PrintedPage page_;
  int line_ = 0;
  bool used_ = false;
  double x_ = 0;
  double margin_ = 0;
  double pitch_ = kPicaPt;
  bool bold_ = false;
  // The last character printed ends the last run at x_ in the style in force.
  bool in_run_ = false;
  // An ESC whose command byte (or ESC l's count) is in the next piece.
  std::string held_;
};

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

// --- The printer -------------------------------------------------------------

class FilePrinter : public Printer {
 public:
  using Clock = std::function<DateTime()>;
  explicit FilePrinter(std::filesystem::path data_dir, PrinterSetting setting = {}, Clock now = LocalNow);

  // The job is kept in memory until Finish(), which writes the files (and hands
  // them to CUPS) and says where they went or why they did not. Finish never
  // throws: a full disk, a prints/ that cannot be made or a printer that refuses
  // the job give ok = false and lines for the screen.
  std::unique_ptr<PrintJob> StartJob(std::string_view kind) override;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  friend class FileJob;
  PrintResult Keep(const std::string& kind, const std::string& bytes, const std::vector<PrintedPage>& paper,
                   const std::vector<DrawnPage>& drawn, const std::function<void(int, int)>& progress);

  std::filesystem::path folder_;
  PrinterSetting setting_;
  Clock now_;
};

}  // namespace aero
