// Table files as the program saves them, then damaged as a crash or a full disk
// leaves them: the loader says so in its box, leaves the cut record out and
// the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aircraft_screens/aircraft_load.h"
#include "app/program.h"
#include "console/scripted_terminal.h"
#include "fixtures/aircraft_records.h"
#include "fixtures/wb_records.h"
#include "route_screens/routings_load.h"
#include "support/temp_dir.h"
#include "util/textfile.h"
#include "wb_screens/wb_load.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

std::string ScreenText(const ScreenBuffer& screen) {
  std::string text;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) text += screen.TextAt(1, row, ScreenBuffer::kCols) + "\n";
  return text;
}

// Cuts `bytes` off the end of the file.
void CutEnd(const fs::path& path, std::uintmax_t bytes) { fs::resize_file(path, fs::file_size(path) - bytes); }

TEST(CutTableFiles, AircraftFileLessItsLastFourBytes) {
  testing::TempDir dir;
  {
    ScriptedTerminal term;
    Program prog(term, dir.path());
    prog.aircraft.AircraftCount = 2;
    prog.aircraft[1] = fixtures::SkyhawkProfile();
    prog.aircraft[2] = fixtures::ArrowProfile("PA28R", "  Y");
    ASSERT_TRUE(SaveAircraftFile(prog, prog.aircraft));
  }
  const fs::path file = dir / "ACFTDATA.ASB";
  CutEnd(file, 4);  // the 50-ft distance "2040" of the last aircraft becomes "20"
  const std::string cut = FileText(file);

  ScriptedTerminal term("x");
  Program prog(term, dir.path());
  LoadAircraftFile(prog, prog.aircraft);
  EXPECT_NE(ScreenText(term.screen()).find("ACFTDATA.ASB is damaged..."), std::string::npos) << ScreenText(term.screen());
  EXPECT_NE(ScreenText(term.screen()).find("line 3: the file ends inside this record"), std::string::npos);
  EXPECT_EQ(prog.aircraft.AircraftCount, 1);
  fixtures::ExpectSameProfile(prog.aircraft[1], [] {
    AircraftProfile p = fixtures::SkyhawkProfile();
    p.Name = PadRight(p.Name, 12);
    p.ClimbGph = 11.3;
    return p;
  }());
  EXPECT_EQ(FileText(file), cut) << "untouched until the pilot saves";
}

TEST(CutTableFiles, WeightAndBalanceFileLessItsLastFiveBytes) {
  testing::TempDir dir;
  {
    ScriptedTerminal term;
    Program prog(term, dir.path());
    prog.wb.WbCount = 2;
    prog.wb[1] = fixtures::SkyhawkSheet();
    prog.wb[2] = fixtures::NumberedSheet("N2", 2);
    ASSERT_TRUE(SaveWbFile(prog, prog.wb));
  }
  const fs::path file = dir / "ACWTBAL.ASB";
  CutEnd(file, 5);  // the knee weight, the last number, loses its last digits
  const std::string cut = FileText(file);

  ScriptedTerminal term("x");
  Program prog(term, dir.path());
  LoadWbFile(prog, prog.wb);
  EXPECT_NE(ScreenText(term.screen()).find("ACWTBAL.ASB is damaged..."), std::string::npos) << ScreenText(term.screen());
  EXPECT_EQ(prog.wb.WbCount, 1);
  fixtures::ExpectSameNumbers(prog.wb[1], fixtures::SkyhawkSheet());
  EXPECT_EQ(FileText(file), cut);
}

TEST(CutTableFiles, RoutingsFileLessItsLastThreeBytes) {
  testing::TempDir dir;
  {
    ScriptedTerminal term;
    Program prog(term, dir.path());
    StoredRoutings& table = prog.routings;
    table.routings.assign(2, {{{"KPHX  ", 6500}, {"KSEZ  ", 4500}}});
    ASSERT_TRUE(SaveRoutingFile(prog, table));
  }
  const fs::path file = dir / "FPDATA.ASB";
  CutEnd(file, 3);  // the last altitude, 4500, becomes 450
  const std::string cut = FileText(file);

  ScriptedTerminal term("x");
  Program prog(term, dir.path());
  LoadRoutingFile(prog, prog.routings);
  EXPECT_NE(ScreenText(term.screen()).find("FPDATA.ASB is damaged..."), std::string::npos) << ScreenText(term.screen());
  EXPECT_EQ(prog.routings.StoredRoutingCount(), 1);
  EXPECT_EQ(FileText(file), cut);
}

}  // namespace
}  // namespace aero
