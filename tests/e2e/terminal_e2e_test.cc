// The real terminal under the ways a program is ended and the keys a terminal
// can swallow: every ending signal restores the terminal, Ctrl-S and Ctrl-Q reach
// the program as keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/tmux_session.h"
#include "support/session.h"
#include "support/temp_dir.h"

namespace aero {
namespace {

using testing::TempDir;
using testing::TmuxSession;

TEST(TerminalEndToEnd, EveryEndingSignalRestoresTheTerminal) {
  // A tmux key sends the signal through the terminal as a user does; the others
  // come from kill, as the system sends them.
  const struct {
    const char* signal;
    const char* key;
    int code;
  } cases[] = {
      {"QUIT", "'C-\\'", 128 + 3}, {"INT", "C-c", 128 + 2}, {"QUIT", nullptr, 128 + 3},
      {"TERM", nullptr, 128 + 15}, {"HUP", nullptr, 128 + 1}, {"PIPE", nullptr, 128 + 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + (c.key != nullptr ? " by key" : " by kill"));
    TempDir dir;
    testing::PrepareDataDir(dir.path());
    TmuxSession tmux(dir.path());
    testing::ReachMainMenu(tmux);
    if (c.key != nullptr) {
      tmux.Key(c.key);
    } else {
      const std::string pid = tmux.ProgramPid();
      ASSERT_FALSE(pid.empty());
      ASSERT_EQ(std::system(("kill -" + std::string(c.signal) + " " + pid).c_str()), 0);
    }
    auto code = tmux.WaitForExit();
    ASSERT_TRUE(code.has_value()) << tmux.Screen();
    EXPECT_EQ(*code, c.code);
    EXPECT_NE(tmux.Screen().find("the data files were closed"), std::string::npos) << tmux.Screen();
    EXPECT_TRUE(tmux.TerminalRestored()) << tmux.Screen();
  }
}

TEST(TerminalEndToEnd, CtrlSAndCtrlQAreKeysThatAFieldRefuses) {
  TempDir dir;
  testing::PrepareDataDir(dir.path());
  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);
  const std::string footer = "Please select aircraft (or ENTER 0 to return to menu):";
  tmux.Type("2");
  ASSERT_TRUE(tmux.WaitFor(footer));
  for (const char* key : {"C-s", "C-q"}) {
    SCOPED_TRACE(key);
    tmux.Key(key);
    ASSERT_TRUE(tmux.WaitFor("ILLEGAL ENTRY", 2000)) << "the screen must not freeze";
    ASSERT_TRUE(tmux.WaitUntilGone("ILLEGAL ENTRY", 3000));
  }
  tmux.Key("Enter");
  ASSERT_TRUE(tmux.WaitFor("Weight and Balance Menu"));
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
  testing::QuitFromMainMenu(tmux);
  EXPECT_TRUE(tmux.TerminalRestored()) << "flow control back on: " << tmux.Screen();
}

}  // namespace
}  // namespace aero
