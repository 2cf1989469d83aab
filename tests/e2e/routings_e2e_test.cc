// Storing a routing from the options menu in the real program and terminal when
// FPDATA.ASB cannot be replaced: the old file stays, the routing stays in memory,
// and leaving the menu offers the save again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_session.h"
#include "support/temp_dir.h"
#include "util/textfile.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TmuxSession;

void Field(TmuxSession& tmux, const std::string& value = {}) {
  if (!value.empty()) tmux.Type(value);
  tmux.Key("Enter");
}

std::string FileText(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

// From the main menu: plans KPHX-KSEZ in the first sample aircraft, every other
// value as offered, and stops at the options menu.
void PlanToOptionsMenu(TmuxSession& tmux) {
  tmux.Type("1");
  ASSERT_TRUE(tmux.WaitFor("Enter wpts or")) << tmux.Screen();
  Field(tmux, "KPHX");
  Field(tmux, "KSEZ");
  Field(tmux);
  ASSERT_TRUE(tmux.WaitFor("Any changes (Y/N)?"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Press any key to continue")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Please select aircraft")) << tmux.Screen();
  Field(tmux, "1");
  ASSERT_TRUE(tmux.WaitFor("Select a different aircraft (Y/N)? N"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Calculate weight and balance (Y/N)? N"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Enter the cruising altitude")) << tmux.Screen();
  Field(tmux, "6500");
  Field(tmux);
  Field(tmux);
  ASSERT_TRUE(tmux.WaitFor("Enter the temperature of the departure airport")) << tmux.Screen();
  for (int n = 0; n < 6; ++n) Field(tmux);  // temperature, fuel, power, descent, costs
  ASSERT_TRUE(tmux.WaitFor("Remaining at destination:")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("TRIP TOTALS")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu")) << tmux.Screen();
}

TEST(RoutingsEndToEnd, StoreThatCannotBeWrittenKeepsTheOldFileAndTheRouting) {
  TempDir dir;
  for (const char* name : {"ACFTDATA.ASB", "ACWTBAL.ASB", "WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) {
    fs::copy_file(fs::path(AERO_SOURCE_DIR) / "data/sample" / name, dir / name);
  }
  const std::string old_file = "1\r\n2\r\nKFLG    9500\r\nKGCN       0\r\n";
  std::ofstream(dir / "FPDATA.ASB", std::ios::binary) << old_file;
  fs::create_directories(dir / "FPDATA.ASB.BAK" / "blocked");  // the old file cannot become the backup

  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);
  PlanToOptionsMenu(tmux);
  tmux.Type("8");
  ASSERT_TRUE(tmux.WaitFor("The stored routings could not be saved...")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("FPDATA.ASB"), std::string::npos) << tmux.Screen();
  tmux.Type("x");
  // The routing is in the table all the same.
  ASSERT_TRUE(tmux.WaitFor("KPHX-KSEZ")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("KFLG-KGCN"), std::string::npos);
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Flight Plan Routings Menu"));
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Press 'S' to save the changed file,")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu"));
  EXPECT_EQ(FileText(dir / "FPDATA.ASB"), old_file);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
  }

  // The cause removed, the same routing is found stored, and leaving saves both.
  fs::remove_all(dir / "FPDATA.ASB.BAK");
  tmux.Type("8");
  ASSERT_TRUE(tmux.WaitFor("Flight plan is already stored.")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Press any key to continue"));
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Flight Plan Routings Menu"));
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Press 'S' to save the changed file,"));
  tmux.Type("s");
  ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu"));
  EXPECT_EQ(FileText(dir / "FPDATA.ASB"), "2\r\n2\r\nKFLG    9500\r\nKGCN       0\r\n2\r\nKPHX    6500\r\nKSEZ       0\r\n");
  EXPECT_EQ(FileText(dir / "FPDATA.ASB.BAK"), old_file);
}

}  // namespace
}  // namespace aero
