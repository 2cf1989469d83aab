/*
 * Tests loading and saving the aircraft file through a session's screens, with the file in a
 * temporary directory. The scripted terminal supplies the keys and the log records what was shown
 * at each wait, so both must exist before the run that uses them. After each call the tests look
 * at the table, the screen and the file on disk.
 */
#include "aircraft_screens/aircraft_load.h"

#include <gtest/gtest.h>

#include <fstream>

#include "aircraft/aircraft_file.h"
#include "aircraft_screens/aircraft_run.h"
#include "console/scripted_terminal.h"
#include "fixtures/aircraft_records.h"
#include "support/table_load.h"
#include "support/temp_dir.h"
#include "util/textfile.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::AircraftRun;
using testing::ScreenLog;

// Binary mode keeps CR LF unchanged, and the temporary stream closes the file before the function
// returns.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text));
  return text;
}

TEST(LoadAircraftFile, MissingFileShowsTheBoxWithoutWaiting) {
  testing::TempDir dir;
  ScriptedTerminal term;  // no keys: a key wait would throw
  AircraftRun run(term, dir.path());
  // Set so that the load has something to clear: a missing file must leave an empty table.
  run.aircraft.AircraftCount = 3;
  LoadAircraftFile(run, run.aircraft);
  EXPECT_EQ(run.aircraft.AircraftCount, 0);
  EXPECT_EQ(run.con.TextAt(26, 10, 29), "  Cannot find ACFTDATA.ASB...");
  EXPECT_EQ(run.con.AttrAt(28, 10), 12);
  EXPECT_EQ(run.con.TextAt(26, 15, 28), "    option in the main menu.");
  EXPECT_EQ(run.con.Border(), 4);
}

TEST(LoadAircraftFile, DamagedFileIsReportedAndLeftUntouched) {
  testing::TempDir dir;
  const std::string damaged = "2\r\nC172          770  73   11.3 117    8.5 14200  N   4x.0   805  1440\r\n";
  WriteFile(dir / "ACFTDATA.ASB", damaged);
  // The single key must be used up by the message; another wait would throw.
  ScriptedTerminal term("x");
  ScreenLog log(term);
  AircraftRun run(term, dir.path());
  run.con.WriteAt(35, 2, 14, "AEROSCRIBE");  // the title screen under the message
  LoadAircraftFile(run, run.aircraft);
  EXPECT_EQ(run.aircraft.AircraftCount, 0);
  EXPECT_TRUE(log.Showed("ACFTDATA.ASB is damaged..."));
  EXPECT_TRUE(log.Showed("line 2: max fuel is not a number"));
  EXPECT_TRUE(log.Showed("line 1 gives 2 records, the file holds 1"));
  EXPECT_EQ(term.keys_left(), 0u);                          // the pilot acknowledged it
  EXPECT_EQ(run.con.TextAt(35, 2, 10), "AEROSCRIBE");      // and the screen came back
  EXPECT_EQ(ReadFile(dir / "ACFTDATA.ASB"), damaged);
  EXPECT_FALSE(fs::exists(dir / "ACFTDATA.ASB.BAK"));
}

TEST(LoadAircraftFile, AFileLargerThanAnyTableIsDamageLeftUntouched) {
  // The shared case prepares the oversized file and the session. The lambda loads into a table of
  // its own and returns the count, which is how the case learns that nothing was loaded.
  testing::ExpectAFileLargerThanAnyTableIsDamageLeftUntouched("ACFTDATA.ASB", [](Session& session) {
    AircraftTable table;
    LoadAircraftFile(session, table);
    return table.AircraftCount;
  });
}

TEST(SaveAircraftFile, WritesTheFileAndClearsDataChanged) {
  testing::TempDir dir;
  // Without keys, the save has to finish without waiting for the pilot.
  ScriptedTerminal term;
  AircraftRun run(term, dir.path());
  run.aircraft[1] = fixtures::SkyhawkProfile();
  run.aircraft.AircraftCount = 1;
  run.DataChanged = true;
  EXPECT_TRUE(SaveAircraftFile(run, run.aircraft));
  EXPECT_FALSE(run.DataChanged);
  AircraftTable read;
  ParseAircraftFile(ReadFile(dir / "ACFTDATA.ASB"), read);
  EXPECT_EQ(read.AircraftCount, 1);
}

TEST(SaveAircraftFile, FailureIsShownAndKeepsDataChanged) {
  testing::TempDir dir;
  WriteFile(dir / "ACFTDATA.ASB", "0\r\n");
  // The entry inside makes the directory non-empty, so no file can take its name and the backup
  // step fails.
  fs::create_directories(dir / "ACFTDATA.ASB.BAK" / "blocked");  // the backup cannot take its place
  ScriptedTerminal term("x");
  ScreenLog log(term);
  AircraftRun run(term, dir.path());
  run.aircraft[1] = fixtures::SkyhawkProfile();
  run.aircraft.AircraftCount = 1;
  run.DataChanged = true;
  EXPECT_FALSE(SaveAircraftFile(run, run.aircraft));
  EXPECT_TRUE(run.DataChanged);
  EXPECT_TRUE(log.Showed("The aircraft data could not be saved..."));
  EXPECT_TRUE(log.Showed("cannot replace ACFTDATA.ASB.BAK: Is a directory"));
  // The old contents are intact, so the backup is dealt with before the data file is replaced.
  EXPECT_EQ(ReadFile(dir / "ACFTDATA.ASB"), "0\r\n");
  EXPECT_EQ(run.aircraft.AircraftCount, 1);
}

}  // namespace
}  // namespace aero
