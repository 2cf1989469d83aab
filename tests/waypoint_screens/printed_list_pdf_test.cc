// The waypoint list of the sample database as continuous paper gives it, and
// its PDF as the file printer keeps it, read back with poppler's tools; the
// print screen counting the pages as they come.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/print_progress.h"
#include "console/scripted_terminal.h"
#include "console/session.h"
#include "print/paper.h"
#include "print/pdf.h"
#include "print/print_files.h"
#include "store/store.h"
#include "support/pdf_text.h"
#include "support/temp_dir.h"
#include "util/cp437.h"
#include "util/format.h"
#include "waypoint_screens/wpt_module.h"
#include "waypoints/wpt_files.h"

namespace aero {
namespace {

using testing::PageCount;
using testing::PdfText;
using testing::SplitLines;
using testing::TempDir;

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
