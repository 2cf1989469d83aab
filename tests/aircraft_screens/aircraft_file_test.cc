/*
 * Tests the aircraft file from its text format up to loading and saving through the program's
 * screens. The format tests work on strings alone. The load and save tests each use a temporary
 * directory and a scripted terminal, which supplies the keys, while ScreenLog keeps what was on
 * the screen at each key wait. The terminal and the log must be set up before the program runs,
 * and the files must be in place before the load. One test also covers the weight and balance and
 * the routing files.
 */
#include "aircraft/aircraft_file.h"
#include "aircraft_screens/aircraft_load.h"
#include "route_screens/routings_load.h"
#include "wb_screens/wb_load.h"

#include <gtest/gtest.h>

#include <fstream>

#include "console/scripted_terminal.h"
#include "app/program.h"
#include "fixtures/records.h"
#include "support/temp_dir.h"
#include "util/atomic_save.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as written on any platform. The stream is a temporary, so the file is
// closed and complete when the function returns.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be read fails the test but does not stop it; the caller goes on with whatever
// text there is.
std::string ReadFile(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text));
  return text;
}

// Every screen the program showed while it waited for a key, as lines of text.
struct ScreenLog {
  // The callback holds `this`, so the log must stay where it is and outlive the terminal's last
  // key wait. A message that is taken down after the key can still be found, because the screen is
  // copied during the wait.
  explicit ScreenLog(ScriptedTerminal& term) {
    term.on_key_wait = [this](const ScreenBuffer& s) {
      std::string all;
      for (int row = 1; row <= 25; ++row) all += s.RowText(row) + "\n";
      screens.push_back(all);
    };
  }
  // The rows are joined with line breaks, so the text must lie within one row. It may have been on
  // any of the screens, not just the last.
  bool Showed(const std::string& text) const {
    for (const std::string& s : screens) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // One entry for each key wait, in order, with 25 rows in it.
  std::vector<std::string> screens;
};

// Compares whole bytes, so a shifted column shows even where the reader would accept it. The name
// is aligned left, and the numbers are aligned right in their widths.
TEST(AircraftFile, RecordLineFollowsTheColumns) {
  AircraftTable table;
  table[1] = fixtures::SkyhawkProfile();
  table.AircraftCount = 1;
  const std::string expected_line =
      "C172        "  //  1-12 name filled to 12
      "  770"         // 13-17 climb rate
      "  73"          // 18-21 climb speed
      "   11.3"       // 22-28 climb GPH rounded to one decimal
      " 117"          // 29-32 cruise speed
      "    8.5"       // 33-39 cruise GPH
      " 14200"        // 40-45 five-digit ceiling, no point
      "  Y"           // 46-48 engine kind
      "   40.0"       // 49-55 max fuel
      "   805"        // 56-61 ground run
      "  1440";       // 62-67 50 ft distance
  EXPECT_EQ(FormatAircraftFile(table), "1\r\n" + expected_line + "\r\n");
  EXPECT_EQ(expected_line.size(), 67u);
  EXPECT_EQ(table[1].Name, "C172        ");  // the name in memory is filled too
}

// Goes from table to text to table. The gallons per hour are compared with the one decimal that
// the file holds, and the second record has another name and kind to tell it from the first.
TEST(AircraftFile, ReadsBackWhatItWrote) {
  AircraftTable written;
  written[1] = fixtures::SkyhawkProfile();
  written[2] = fixtures::SkyhawkProfile();
  written[2].Name = "CITATION M";
  written[2].TurboCharge = "  J";
  written.AircraftCount = 2;
  AircraftTable read;
  TableReadReport report = ParseAircraftFile(FormatAircraftFile(written), read);
  EXPECT_TRUE(report.problems.empty());
  ASSERT_EQ(read.AircraftCount, 2);
  const AircraftProfile& p = read[1];
  EXPECT_EQ(p.Name, "C172        ");
  EXPECT_EQ(p.ClimbRate, 770);
  EXPECT_EQ(p.ClimbSpeed, 73);
  EXPECT_DOUBLE_EQ(p.ClimbGph, 11.3);
  EXPECT_EQ(p.CruiseSpeed, 117);
  EXPECT_DOUBLE_EQ(p.CruiseGph, 8.5);
  EXPECT_DOUBLE_EQ(p.ServiceCeiling, 14200);
  EXPECT_EQ(p.TurboCharge, "  Y");
  EXPECT_DOUBLE_EQ(p.MaxFuel, 40);
  EXPECT_DOUBLE_EQ(p.GroundRun, 805);
  EXPECT_DOUBLE_EQ(p.FiftyFootDistance, 1440);
  EXPECT_EQ(read[2].Name, "CITATION M  ");
  EXPECT_EQ(read[2].TurboCharge, "  J");
}

TEST(AircraftFile, DamagedFilesLoadWhatIsValid) {
  AircraftTable good;
  good[1] = fixtures::SkyhawkProfile();
  good.AircraftCount = 1;
  // The record starts after the 3 bytes of "1\r\n" and is 67 columns long.
  const std::string line = FormatAircraftFile(good).substr(3, 67);
  std::string letters = line;
  // Replaces columns 25 to 27, which turns "11.3" into "1x33" and leaves the length of the line as
  // it was.
  letters.replace(24, 3, "1x3");  // inside the climb GPH
  struct Case {
    std::string file;
    int records;
    std::string problem;
  } cases[] = {
      {"2\r\n" + line + "\r\n" + line.substr(0, 46) + "\r\n", 1, "line 3: the line ends before the engine kind"},
      {"2\r\n" + letters + "\r\n" + line + "\r\n", 1, "line 2: climb GPH is not a number"},
      {"99\r\n" + line + "\r\n" + line + "\r\n", 2, "line 1 gives 99 records, the file holds 2"},
      {"3\r\n" + line + "\r\n" + line + "\r\n", 2, "line 1 gives 3 records, the file holds 2"},
      {"2\r\n" + line + "\r\n" + line + "\r\n" + line + "\r\n", 3, "line 1 gives 2 records, the file holds 3"},
      {"1\r\nC172          7x0  73\r\n", 0, "line 2: climb rate is not a number"},
  };
  for (const Case& c : cases) {
    AircraftTable table;
    TableReadReport report = ParseAircraftFile(c.file, table);
    EXPECT_EQ(table.AircraftCount, c.records) << c.problem;
    // Ends the test if nothing was reported, since front() needs at least one problem.
    ASSERT_FALSE(report.problems.empty()) << c.problem;
    EXPECT_EQ(report.problems.front(), c.problem);
  }
}

TEST(LoadAircraftFile, MissingFileShowsTheBoxWithoutWaiting) {
  testing::TempDir dir;
  ScriptedTerminal term;  // no keys: a key wait would throw
  Program prog(term, dir.path());
  // A count left from before shows that a failed load empties the table and does not keep the old
  // records.
  prog.aircraft.AircraftCount = 3;
  LoadAircraftFile(prog, prog.aircraft);
  EXPECT_EQ(prog.aircraft.AircraftCount, 0);
  EXPECT_EQ(prog.con.TextAt(26, 10, 29), "  Cannot find ACFTDATA.ASB...");
  EXPECT_EQ(prog.con.AttrAt(28, 10), 12);
  EXPECT_EQ(prog.con.TextAt(26, 15, 28), "    option in the main menu.");
  EXPECT_EQ(prog.con.Border(), 4);
}

TEST(LoadAircraftFile, DamagedFileIsReportedAndLeftUntouched) {
  testing::TempDir dir;
  const std::string damaged = "2\r\nC172          770  73   11.3 117    8.5 14200  N   4x.0   805  1440\r\n";
  WriteFile(dir / "ACFTDATA.ASB", damaged);
  // One key for one message: a second wait would find no key and throw.
  ScriptedTerminal term("x");
  ScreenLog log(term);
  Program prog(term, dir.path());
  prog.con.WriteAt(35, 2, 14, "AEROSCRIBE");  // the title screen under the message
  LoadAircraftFile(prog, prog.aircraft);
  EXPECT_EQ(prog.aircraft.AircraftCount, 0);
  EXPECT_TRUE(log.Showed("ACFTDATA.ASB is damaged..."));
  EXPECT_TRUE(log.Showed("line 2: max fuel is not a number"));
  EXPECT_TRUE(log.Showed("line 1 gives 2 records, the file holds 1"));
  EXPECT_EQ(term.keys_left(), 0u);                          // the pilot acknowledged it
  EXPECT_EQ(prog.con.TextAt(35, 2, 10), "AEROSCRIBE");      // and the screen came back
  EXPECT_EQ(ReadFile(dir / "ACFTDATA.ASB"), damaged);
  // Loading makes no backup; a damaged file stays the only copy, byte for byte.
  EXPECT_FALSE(fs::exists(dir / "ACFTDATA.ASB.BAK"));
}

// A table file larger than any table is (20 records are a few KB) is damage,
// told at start-up without reading the file: nothing of it is loaded, and it is
// left as it is. The file is sparse: a hole takes no disk.
TEST(LoadTableFiles, AFileLargerThanAnyTableIsDamageLeftUntouched) {
  const struct {
    const char* file;
    // Each lambda loads its own table and then, after the comma operator, returns that table's
    // count. They capture nothing, so they convert to plain function pointers.
    int (*load)(Program& prog);  // the records loaded
  } cases[] = {
      {"ACFTDATA.ASB", [](Program& p) { return LoadAircraftFile(p, p.aircraft), p.aircraft.AircraftCount; }},
      {"ACWTBAL.ASB", [](Program& p) { return LoadWbFile(p, p.wb), p.wb.WbCount; }},
      {"FPDATA.ASB", [](Program& p) { return LoadRoutingFile(p, p.routings), p.routings.StoredRoutingCount; }},
  };
  // 64 * 1,048,576 = 67,108,864 bytes, the 64 MB that the message gives, well above the limit of 1
  // MB.
  constexpr std::uintmax_t kSize = 64u << 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    testing::TempDir dir;
    // The file starts with a proper count line and is then stretched to full size, so it is the
    // size that must give it away.
    WriteFile(dir / c.file, "1\r\n");
    fs::resize_file(dir / c.file, kSize);
    ScriptedTerminal term("x");
    ScreenLog log(term);
    Program prog(term, dir.path());
    EXPECT_EQ(c.load(prog), 0);
    EXPECT_TRUE(log.Showed(std::string(c.file) + " is damaged..."));
    EXPECT_TRUE(log.Showed("The file is larger than 1 MB, which no file of its kind is (64 MB)."));
    EXPECT_TRUE(log.Showed("The file is left as it is until you save"));
    EXPECT_EQ(term.keys_left(), 0u);
    EXPECT_EQ(fs::file_size(dir / c.file), kSize);
    EXPECT_FALSE(fs::exists(dir / (std::string(c.file) + ".BAK")));
  }
}

// The terminal has no keys, so a successful save must not stop for one. Reading the file back
// shows that the record reached the disk and not just that the flag was cleared.
TEST(SaveAircraftFile, WritesTheFileAndClearsDataChanged) {
  testing::TempDir dir;
  ScriptedTerminal term;
  Program prog(term, dir.path());
  prog.aircraft[1] = fixtures::SkyhawkProfile();
  prog.aircraft.AircraftCount = 1;
  prog.DataChanged = true;
  EXPECT_TRUE(SaveAircraftFile(prog, prog.aircraft));
  EXPECT_FALSE(prog.DataChanged);
  AircraftTable read;
  ParseAircraftFile(ReadFile(dir / "ACFTDATA.ASB"), read);
  EXPECT_EQ(read.AircraftCount, 1);
}

TEST(SaveAircraftFile, FailureIsShownAndKeepsDataChanged) {
  testing::TempDir dir;
  WriteFile(dir / "ACFTDATA.ASB", "0\r\n");
  // A directory with something in it stands where the backup belongs, and a file cannot replace
  // it. The save must therefore fail before it touches the data file.
  fs::create_directories(dir / "ACFTDATA.ASB.BAK" / "blocked");  // the backup cannot take its place
  ScriptedTerminal term("x");
  ScreenLog log(term);
  Program prog(term, dir.path());
  prog.aircraft[1] = fixtures::SkyhawkProfile();
  prog.aircraft.AircraftCount = 1;
  prog.DataChanged = true;
  EXPECT_FALSE(SaveAircraftFile(prog, prog.aircraft));
  // After a failure the change is still marked unsaved, the old file still reads "0\r\n" and the
  // record is still in memory, so the pilot can save again.
  EXPECT_TRUE(prog.DataChanged);
  EXPECT_TRUE(log.Showed("The aircraft data could not be saved..."));
  EXPECT_TRUE(log.Showed("cannot replace ACFTDATA.ASB.BAK: Is a directory"));
  EXPECT_EQ(ReadFile(dir / "ACFTDATA.ASB"), "0\r\n");
  EXPECT_EQ(prog.aircraft.AircraftCount, 1);
}

}  // namespace
}  // namespace aero

namespace aero {
namespace {

// Checks the shipped file itself and not a fixture, so an edit of the sample data that breaks a
// column or leaves a range fails here.
TEST(SampleData, AircraftProfilesLoadCleanlyWithinTheScreenRanges) {
  std::string content;
  ASSERT_TRUE(ReadWholeFile(fs::path(AERO_SOURCE_DIR) / "data/sample/ACFTDATA.ASB", content));
  AircraftTable table;
  TableReadReport report = ParseAircraftFile(content, table);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  // Fewer than four records end the test, so the loop below never passes for want of records.
  ASSERT_GE(table.AircraftCount, 4);
  int jets = 0;
  for (int k = 1; k <= table.AircraftCount; ++k) {
    const AircraftProfile& p = table[k];
    SCOPED_TRACE(p.Name);
    EXPECT_EQ(p.Name.size(), 12u);
    EXPECT_TRUE(p.ClimbRate > 0 && p.ClimbRate <= 9999);
    EXPECT_TRUE(p.CruiseSpeed > 0 && p.CruiseSpeed <= 999);
    EXPECT_TRUE(p.ServiceCeiling > 0 && p.ServiceCeiling <= 60000);
    EXPECT_TRUE(p.MaxFuel > 0 && p.MaxFuel <= 9999.9);
    // The distance over a 50 ft obstacle includes the ground run, so it must be the longer one.
    EXPECT_LT(p.GroundRun, p.FiftyFootDistance);
    EXPECT_EQ(p.TurboCharge.substr(0, 2), "  ");
    jets += p.TurboCharge == "  J";
  }
  // Exactly one profile has the kind "  J"; adding another jet to the sample means changing this
  // number.
  EXPECT_EQ(jets, 1);
}

}  // namespace
}  // namespace aero
