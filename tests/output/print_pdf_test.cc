// The PDFs of print jobs, read back with poppler's tools (pdfinfo, pdftotext,
// pdffonts): the flight plan form in its three modes, and the waypoint list of
// the sample database as continuous paper gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "util/cp437.h"
#include "console/print_progress.h"
#include "console/scripted_terminal.h"
#include "console/session.h"
#include "output/flight_plan_print.h"
#include "print/pdf.h"
#include "print/print_files.h"
#include "support/poppler.h"
#include "output/print_plans.h"
#include "fixtures/plans.h"
#include "planning/performance.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "util/format.h"
#include "waypoint_screens/wpt_module.h"
#include "waypoints/wpt_files.h"

namespace aero {
namespace {

using testing::TempDir;

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

int PageCount(const std::filesystem::path& pdf) {
  std::istringstream info(Poppler("pdfinfo " + Quoted(pdf)));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  }
  return -1;
}

std::vector<std::string> SplitLines(const std::string& text, bool crlf) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (crlf && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text of the pages, read as fixed-pitch text of `pitch_pt` points a
// character, each line without its trailing blanks and with the blank margin
// every line shares taken off.
std::vector<std::string> PdfText(const std::filesystem::path& pdf, double pitch_pt, int first = 0, int last = 0) {
  std::string range = first > 0 ? " -f " + std::to_string(first) + " -l " + std::to_string(last) : "";
  std::ostringstream fixed;
  fixed << " -fixed " << pitch_pt;
  std::vector<std::string> lines =
      SplitLines(Poppler("pdftotext -layout -nopgbrk" + fixed.str() + range + " " + Quoted(pdf) + " -"), false);
  std::size_t margin = std::string::npos;
  for (std::string& line : lines) {
    line = TrimRight(line);
    if (!line.empty()) margin = std::min(margin, line.find_first_not_of(' '));
  }
  for (std::string& line : lines) line = line.size() > margin ? line.substr(margin) : TrimRight(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

// The printed text lines of a job: control codes dropped, trailing blanks off.
std::vector<std::string> JobText(const std::string& job) {
  std::string text;
  for (std::size_t n = 0; n < job.size(); ++n) {
    if (job[n] == '\x1b') {
      n += job[n + 1] == 'l' ? 2 : 1;
    } else if (job[n] == '\n' || static_cast<unsigned char>(job[n]) >= 0x20) {
      text += job[n];
    }
  }
  std::vector<std::string> lines = SplitLines(text, false);
  for (std::string& line : lines) line = TrimRight(line);
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The flight plan printed through the file printer with the key `mode`.
struct PrintedPlan {
  explicit PrintedPlan(const std::string& mode) : term(mode + " "), session(term, dir.path()) {
    session.printer = std::make_unique<FilePrinter>(dir.path());
    testing::PlanOnPaper t = testing::NineLegPlan();
    testing::Finish(t);
    PrintFlightPlan(session, t.plan, t.trip, t.with_trip);
    for (const auto& entry : std::filesystem::directory_iterator(dir / "prints")) {
      (entry.path().extension() == ".PDF" ? pdf : prn) = entry.path();
    }
  }
  TempDir dir;
  ScriptedTerminal term;
  Session session;
  std::filesystem::path pdf, prn;
};

TEST(PrintedPdf, TheFormReadsBackLineForLineInEveryMode) {
  for (const char* mode : {"n", "y", "e"}) {
    SCOPED_TRACE(mode);
    PrintedPlan printed(mode);
    ASSERT_FALSE(printed.pdf.empty());
    EXPECT_EQ(PageCount(printed.pdf), 2) << "the form, then the nav log: the closing form feed adds no blank page";
    EXPECT_EQ(PdfText(printed.pdf, (*mode == 'e' ? kElitePt : kPicaPt) * kTextScale, 1, 1),
              JobText(ReadFile(printed.prn)));
    // Where the files went, on the screen.
    const std::string name = printed.pdf.filename().string();
    EXPECT_NE(printed.term.screen().RowText(17).find("prints/" + name), std::string::npos)
        << printed.term.screen().RowText(17);
  }
}

TEST(PrintedPdf, EmphasizedPrintIsTheBoldFace) {
  // The form's page; the nav log after it has bold headings of its own.
  const std::string plain = Poppler("pdffonts -f 1 -l 1 " + Quoted(PrintedPlan("n").pdf));
  const std::string bold = Poppler("pdffonts -f 1 -l 1 " + Quoted(PrintedPlan("y").pdf));
  const std::string elite = Poppler("pdffonts -f 1 -l 1 " + Quoted(PrintedPlan("e").pdf));
  EXPECT_NE(plain.find("DejaVuSansMono"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Bold"), std::string::npos) << plain;
  EXPECT_NE(bold.find("DejaVuSansMono-Bold"), std::string::npos) << bold;
  EXPECT_EQ(elite.find("Bold"), std::string::npos) << elite;
}

// Every word's box on the sheet, from pdftotext -bbox: xMin yMin xMax yMax.
struct WordBox {
  double x_min, y_min, x_max, y_max;
  std::string word;
};
std::vector<WordBox> WordBoxes(const std::filesystem::path& pdf, int page = 0) {
  std::vector<WordBox> boxes;
  const std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  std::istringstream html(Poppler("pdftotext -bbox" + range + " " + Quoted(pdf) + " -"));
  for (std::string line; std::getline(html, line);) {
    WordBox box{};
    char word[256] = {};
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]", &box.x_min,
                    &box.y_min, &box.x_max, &box.y_max, word) == 5) {
      box.word = word;
      boxes.push_back(box);
    }
  }
  return boxes;
}

// A sheet filled to its edges, in pica, elite with the form's margin, and bold:
// all 66 lines of it and every column stay a quarter inch inside the paper.
TEST(PrintedPdf, EveryLineOfAFullPageIsInsideAQuarterInchMargin) {
  struct Case {
    const char* name;
    std::string codes;
    int columns;
  };
  for (const Case& c : {Case{"pica", "", 80}, Case{"elite", "\x1b" "l\x07\x1b" "M", 87},
                        Case{"bold", "\x1b" "E", 80}}) {
    SCOPED_TRACE(c.name);
    std::string job = c.codes;
    for (int line = 1; line <= kLinesPerPage; ++line) {
      const std::string number = std::to_string(line);
      job += number + std::string(c.columns - 2 * number.size(), 'W') + number + "\r\n";
    }
    TempDir dir;
    FilePrinter printer(dir.path());
    auto printing = printer.StartJob("EDGE");
    printing->PrinterWrite(job);
    ASSERT_TRUE(printing->Finish().ok);
    std::filesystem::path pdf;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "prints")) {
      if (entry.path().extension() == ".PDF") pdf = entry.path();
    }
    ASSERT_EQ(PageCount(pdf), 1);
    const std::vector<WordBox> boxes = WordBoxes(pdf);
    ASSERT_EQ(boxes.size(), static_cast<std::size_t>(kLinesPerPage)) << "one word a line, none lost at an edge";
    constexpr double kMargin = 18;  // a quarter inch
    for (const WordBox& box : boxes) {
      EXPECT_GE(box.x_min, kMargin) << box.word;
      EXPECT_GE(box.y_min, kMargin) << box.word;
      EXPECT_LE(box.x_max, kPageWidthPt - kMargin) << box.word;
      EXPECT_LE(box.y_max, kPageHeightPt - kMargin) << box.word;
    }
    EXPECT_EQ(boxes.front().word.substr(0, 2), "1W");
    EXPECT_EQ(boxes.back().word.substr(0, 2), "66");
  }
}

// A twelve-leg plan's form runs past 66 lines: its PDF keeps it on one sheet,
// drawn smaller, with nothing of it on the next; the printer file's bytes are the
// job's as a printer without a PDF receives them.
TEST(PrintedPdf, ATwelveLegFormStaysOnOneSheet) {
  const Route route = fixtures::TourRoute(13);
  const Plan plan = ComputePlan(fixtures::ReadyPlan(route), route);
  TempDir dir;
  ScriptedTerminal term("n "), memory_term("n ");
  Session session(term, dir.path()), memory(memory_term, dir.path());
  session.printer = std::make_unique<FilePrinter>(dir.path());
  PrintFlightPlan(session, plan, {}, false);
  PrintFlightPlan(memory, plan, {}, false);
  std::filesystem::path pdf, prn;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "prints")) {
    (entry.path().extension() == ".PDF" ? pdf : prn) = entry.path();
  }
  const std::string bytes = ReadFile(prn);
  EXPECT_EQ(bytes, static_cast<MemoryPrinter&>(*memory.printer).jobs().at(0).bytes);
  std::size_t line_ends = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++line_ends;
  ASSERT_GT(line_ends, static_cast<std::size_t>(kLinesPerPage)) << "a form longer than a page";
  const std::vector<std::string> sheet = SplitLines(Poppler("pdftotext -layout -f 1 -l 1 " + Quoted(pdf) + " -"), false);
  std::string text;
  for (const std::string& line : sheet) text += line + "\n";
  EXPECT_NE(text.find("AEROSCRIBE"), std::string::npos) << text;
  EXPECT_NE(text.find("CLOSE YOUR FLIGHT PLAN"), std::string::npos) << text;
  const std::string second = Poppler("pdftotext -layout -f 2 -l 2 " + Quoted(pdf) + " -");
  EXPECT_EQ(second.find("CLOSE YOUR FLIGHT PLAN"), std::string::npos);
  EXPECT_NE(second.find("NAV LOG"), std::string::npos) << "the nav log follows the form";
  // The whole form within the sheet's quarter-inch margins.
  const std::vector<WordBox> boxes = WordBoxes(pdf, 1);
  ASSERT_FALSE(boxes.empty());
  for (const WordBox& box : boxes) EXPECT_LE(box.y_max, kPageHeightPt - 18) << box.word;
  EXPECT_EQ(boxes.back().word, "PLAN") << "CLOSE YOUR FLIGHT PLAN, last on the sheet";
}

// ---------------------------------------------------------------------------
// The waypoint list: the three heading lines, then one line of 70 characters per
// waypoint, with no page breaks in the job.

std::string WaypointLine(const WaypointRec& w) {
  return PadRight(w.Ident, 5) + "  " + PadRight(w.Name, 13) + " " + FormatInt(w.LatDeg, 3) + " " +
         FormatFixed(w.LatMin, 5, 1) + " " + FormatInt(w.LonDeg, 4) + " " + FormatFixed(w.LonMin, 5, 1) + " " +
         FormatFixed(w.MagVar, 4, 0) + " " + FormatInt(w.Elevation, 5) + " " +
         (std::string(5, ' ') + w.PatternAlt).substr(w.PatternAlt.size()) + "   " + PadRight(w.ComNavType, 1) + " " +
         (std::string(7, ' ') + w.Frequency).substr(w.Frequency.size());
}

struct SampleDatabase {
  SampleDatabase() : store(dir.path()) {
    for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
      std::filesystem::copy_file(std::filesystem::path(AERO_SOURCE_DIR) / "data/sample" / name, dir / name);
    }
    OpenWaypointFiles(store, wpt, dir.path());
  }
  ~SampleDatabase() { CloseWptFiles(wpt); }

  // The job of the print screen from `first` to `last`.
  std::string ListJob(const std::string& first, const std::string& last, int& count) {
    std::string job =
        "                       North      West     Mag               Com/Nav\r\n"
        "WptID  Waypoint Name  Latitude  Longitude  Var  Elev  TPA  Type   Freq\r\n"
        "-----  -------------  --------  ---------  ---  ----  ---- ----  -----\r\n";
    count = 0;
    ResetIndex(wpt.WptIdIndex);
    std::int32_t ref = 0;
    std::string key;
    while (NextKey(wpt.WptIdIndex, ref, key)) {
      if (key < first) continue;
      if (key > last) break;
      WaypointRec rec;
      GetWaypoint(wpt, ref, rec);
      if (rec.Status != 0) continue;
      job += WaypointLine(rec) + "\r\n";
      ++count;
    }
    return job;
  }

  TempDir dir;
  Store store;
  WaypointFiles wpt;
};

// The characters the printer prints for the job's bytes (code page 437).
std::u32string Cp437(const std::string& bytes) {
  std::u32string text;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    text.push_back(byte < 0x80 ? byte : Cp437ToUnicode(byte));
  }
  return text;
}

// Each job line on its page and line, 66 to a page, none lost or doubled.
void ExpectContinuousPaper(const std::string& job, const std::vector<PrintedPage>& pages) {
  const std::vector<std::string> lines = SplitLines(job, true);
  ASSERT_EQ(pages.size(), (lines.size() + kLinesPerPage - 1) / kLinesPerPage);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const PrintedLine& line = pages[n / kLinesPerPage].lines[n % kLinesPerPage];
    ASSERT_EQ(line.runs.size(), 1u) << "job line " << n + 1;
    ASSERT_TRUE(line.runs[0].text == Cp437(lines[n])) << "job line " << n + 1 << ": " << lines[n];
  }
  const std::size_t used = lines.size() % kLinesPerPage;
  for (std::size_t k = used == 0 ? kLinesPerPage : used; k < kLinesPerPage; ++k) {
    EXPECT_TRUE(pages.back().lines[k].runs.empty()) << "line " << k + 1 << " of the last page";
  }
}

TEST(PrintedPdf, WaypointListFromAToCOfTheSampleDatabase) {
  SampleDatabase db;
  int count = 0;
  const std::string job = db.ListJob("A", "C", count);
  EXPECT_GT(count, 66) << "long enough to need a second page";
  ExpectContinuousPaper(job, LayOutJob(job));
}

TEST(PrintedPdf, WholeSampleDatabaseRunsOnToAsManyPagesAsItNeeds) {
  SampleDatabase db;
  int count = 0;
  const std::string job = db.ListJob("", "\xff", count);
  ASSERT_EQ(count, 11973);
  // 3 heading lines and 11,973 waypoints: 181 full pages and 30 lines.
  const std::vector<PrintedPage> pages = LayOutJob(job);
  ExpectContinuousPaper(job, pages);
  EXPECT_EQ(pages.size(), 182u);

  FilePrinter printer(db.dir.path());
  auto printing = printer.StartJob("WPT");
  printing->PrinterWrite(job);
  const PrintResult result = printing->Finish();
  ASSERT_TRUE(result.ok);
  std::filesystem::path pdf;
  for (const auto& entry : std::filesystem::directory_iterator(db.dir / "prints")) {
    if (entry.path().extension() == ".PDF") pdf = entry.path();
  }
  EXPECT_EQ(PageCount(pdf), 182);
  const std::vector<std::string> lines = SplitLines(job, true);
  const std::vector<std::string> last_page = PdfText(pdf, kPicaPt * kTextScale, 182, 182);
  ASSERT_EQ(last_page.size(), 30u);
  EXPECT_EQ(last_page.front(), TrimRight(lines[181 * 66]));
  EXPECT_EQ(last_page.back(), TrimRight(lines.back()));
}

// A terminal that keeps every line 16 it was shown: the progress of a print.
class ProgressWatch : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  void Present(const ScreenBuffer& screen) override {
    ScriptedTerminal::Present(screen);
    const std::string row = TrimRight(screen.RowText(16));
    if (shown.empty() || shown.back() != row) shown.push_back(row);
  }
  std::vector<std::string> shown;
};

// The whole sample list printed from the screen with two keys typed while it is
// written: the screen counts the pages as they come, the report of the files
// waits for a key of its own, and the two keys then reach the next screen.
TEST(PrintedPdf, PrintingShowsThePagesAndKeepsTheKeysTypedMeanwhile) {
  SampleDatabase db;
  ProgressWatch term("\rZZZZZ\r ");
  term.FeedTyped("9{F1}");  // a function key is one key of two bytes
  Session session(term, db.dir.path());
  session.printer = std::make_unique<FilePrinter>(db.dir.path());
  std::vector<std::string> at_key;
  term.on_key_wait = [&](const ScreenBuffer& screen) { at_key = {screen.RowText(16), screen.RowText(17)}; };
  PrintWaypoints(session, db.wpt);

  // At once, before any page is done, and when the job's bytes are all written:
  // the pages of the PDF drawn so far (drawn beside the writing, so some are
  // done by then) of all 182.
  const auto first = std::find(term.shown.begin(), term.shown.end(), std::string(31, ' ') + "Pages so far: 0");
  ASSERT_NE(first, term.shown.end());
  const auto pdf = std::find_if(first, term.shown.end(), [](const std::string& row) {
    return row.find("Writing the PDF: page ") != std::string::npos;
  });
  ASSERT_NE(pdf, term.shown.end());
  EXPECT_TRUE(pdf->ends_with(" of 182")) << *pdf;
  ASSERT_EQ(at_key.size(), 2u);
  EXPECT_NE(at_key[0].find("2 keys typed while printing: kept for the next screen."), std::string::npos) << at_key[0];
  EXPECT_NE(at_key[1].find("Saved as prints/WPT-"), std::string::npos) << at_key[1];
  EXPECT_EQ(term.keys_left(), 0u) << "the report took the key typed after it";
  EXPECT_EQ(session.con.GetKey(), '9');
  EXPECT_EQ(session.con.ReadKeyCode(), key::kScanF1 + 128) << "the function key whole, after the digit";
}

}  // namespace
}  // namespace aero
