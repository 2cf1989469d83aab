// The real program in a real (tmux) terminal: title screens, main menu, about
// pages, quit, and the terminal restored on every way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/tmux_session.h"
#include "support/data_dir.h"
#include "support/session.h"
#include "support/temp_dir.h"

namespace aero {
namespace {

using testing::TempDir;
using testing::TmuxSession;

// A data directory whose waypoint files exist, so no first-start notice appears.
struct PreparedDir {
  PreparedDir() { testing::PrepareDataDir(dir.path()); }
  TempDir dir;
};

TEST(ShellEndToEnd, TitlesMenuAboutAndQuit) {
  PreparedDir data;
  TmuxSession tmux(data.dir.path());
  ASSERT_TRUE(tmux.WaitFor("A Flight Planning Program"));
  EXPECT_NE(tmux.Row(8).find("\xE2\x96\x88"), std::string::npos) << "banner in full blocks: " << tmux.Row(8);
  EXPECT_NE(tmux.Row(25).find("Press any key to begin"), std::string::npos);
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("AEROSCRIBE"));
  EXPECT_NE(tmux.Screen().find("CAUTION"), std::string::npos);
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
  std::string menu = tmux.Screen();
  EXPECT_NE(menu.find("<9>  Quit program and exit to DOS"), std::string::npos);
  EXPECT_NE(tmux.Row(2).find("\xE2\x96\x84\xE2\x96\x84\xE2\x96\x84"), std::string::npos) << "block frame";
  // Yellow heading (bright colours through 256-colour pairs).
  EXPECT_EQ(tmux.ColourOf("Aeroscribe Main Menu"), "\x1b[93m");
  EXPECT_EQ(tmux.ColourOf("<1>  Generate flight plan"), "\x1b[97m") << "white";

  // About pages: one page on, then Esc back to the menu.
  tmux.Type("5");
  ASSERT_TRUE(tmux.WaitFor("ABOUT AEROSCRIBE"));
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("ABOUT AEROSCRIBE (cont)"));
  tmux.Key("Escape");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu", 2000)) << "Esc must answer without a long delay";

  // Quit, decline, quit again and accept.
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Are you sure (Y/N)? N"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
  testing::QuitFromMainMenu(tmux);
  EXPECT_TRUE(tmux.TerminalRestored()) << tmux.Screen();
}

TEST(ShellEndToEnd, FieldAlarmAndCursorKeysInTheRealTerminal) {
  PreparedDir data;
  TmuxSession tmux(data.dir.path());
  testing::ReachMainMenu(tmux);

  // A plus sign in a number field: the alarm flashes on row 25, then the footer
  // stands there again and the field still takes its number.
  const std::string footer = "Please select aircraft (or ENTER 0 to return to menu):";
  tmux.Type("2");
  ASSERT_TRUE(tmux.WaitFor(footer));
  tmux.Type("+");
  ASSERT_TRUE(tmux.WaitFor("ILLEGAL ENTRY", 2000));
  ASSERT_TRUE(tmux.WaitUntilGone("ILLEGAL ENTRY", 3000));
  EXPECT_NE(tmux.Row(25).find(footer), std::string::npos) << tmux.Row(25);
  tmux.Key("Enter");
  ASSERT_TRUE(tmux.WaitFor("Weight and Balance Menu"));
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));

  // A cursor key answering the quit prompt is consumed whole and counts as no,
  // so no stray scan-code character is left to answer the next prompt.
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Are you sure (Y/N)? N"));
  tmux.Key("Up");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Are you sure (Y/N)? N")) << "no scan code left to answer the prompt";
  tmux.Type("Y");
  ASSERT_TRUE(tmux.WaitFor("Thank you for using Aeroscribe."));
  tmux.Key("F1");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST(ShellEndToEnd, SmallTerminalGetsAMessageAndTheProgramWaits) {
  PreparedDir data;
  TmuxSession tmux(data.dir.path(), 70, 20);
  ASSERT_TRUE(tmux.WaitFor("at least 80 x 25"));
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor("A Flight Planning Program"));
}

TEST(ShellEndToEnd, SignalsEndTheProgramWithTheTerminalRestored) {
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    PreparedDir data;
    TmuxSession tmux(data.dir.path());
    testing::ReachMainMenu(tmux);
    std::string pid = tmux.ProgramPid();
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(std::system(("kill -" + std::string(signal) + " " + pid).c_str()), 0);
    auto code = tmux.WaitForExit();
    ASSERT_TRUE(code.has_value()) << signal;
    EXPECT_GT(*code, 128) << signal;
    EXPECT_TRUE(tmux.TerminalRestored()) << signal << "\n" << tmux.Screen();
  }
}

TEST(ShellEndToEnd, StandardInputThatIsNoTerminalIsRefused) {
  TempDir dir;
  std::string command = "cd '" + dir.path().string() + "' && '" AERO_BINARY "' < /dev/null > out.txt 2> err.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "out.txt"));
  EXPECT_GT(std::filesystem::file_size(dir / "err.txt"), 10u);
  EXPECT_FALSE(std::filesystem::exists(dir / "WPTDATA.ASB")) << "nothing created";
}

}  // namespace
}  // namespace aero
