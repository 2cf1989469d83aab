// Storing a routing from the options menu in the real program and terminal when
// FPDATA.ASB cannot be replaced: the old file stays, the routing stays in memory,
// and leaving the menu offers the save again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/plan_flow.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"
#include "util/textfile.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TmuxSession;

std::string FileText(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

TEST(RoutingsEndToEnd, StoreThatCannotBeWrittenKeepsTheOldFileAndTheRouting) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  const std::string old_file = "1\r\n2\r\nKFLG    9500\r\nKGCN       0\r\n";
  std::ofstream(dir / "FPDATA.ASB", std::ios::binary) << old_file;
  fs::create_directories(dir / "FPDATA.ASB.BAK" / "blocked");  // the old file cannot become the backup

  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);
  ASSERT_NO_FATAL_FAILURE(testing::PlanToOptionsMenu(tmux, "6500"));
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
