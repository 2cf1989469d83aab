// The real terminal under the ways a program is ended and the keys a terminal
// can swallow: every ending signal restores the terminal, Ctrl-S and Ctrl-Q reach
// the program as keys. And under a locale that cannot show UTF-8 the frames and
// the banner are still drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "e2e/tmux_session.h"
#include "support/data_dir.h"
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

// Terminals of 8 colours and 64 colour pairs: the field being edited still has
// its grey background.
TEST(TerminalEndToEnd, FieldIsHighlightedOnTerminalsOfSixtyFourPairs) {
  for (const char* term : {"linux", "xterm"}) {
    SCOPED_TRACE(term);
    TempDir dir;
    testing::PrepareDataDir(dir.path());
    TmuxSession tmux(dir.path(), 80, 25, AERO_BINARY, term);
    testing::ReachMainMenu(tmux);
    tmux.Type("4");
    ASSERT_TRUE(tmux.WaitFor("Aircraft Update Menu"));
    tmux.Type("2");
    ASSERT_TRUE(tmux.WaitFor("Enter aircraft type... or press ENTER"));
    // The name field, the only grey cells of the screen.
    const std::string screen = tmux.ScreenWithColours();
    EXPECT_NE(screen.find("\x1b[47m"), std::string::npos) << "no grey background in:\n" << screen;
    tmux.Key("C-c");
    EXPECT_EQ(tmux.WaitForExit(), 128 + 2);
  }
}

// The screen with its colour sequences taken out: what is left marks the start
// of a run of the terminal's line-drawing characters with SO (and its end with SI).
std::string WithoutColours(const std::string& screen) {
  return std::regex_replace(screen, std::regex("\x1b\\[[0-9;]*m"), "");
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Under LANG=C the boxes of the title screens and the main menu are drawn with the
// terminal's line-drawing set (a terminal without a solid block gets the checker
// board for the banner); under a UTF-8 locale they stay the Unicode characters.
TEST(TerminalEndToEnd, FramesAndBannerAreDrawnInEveryLocale) {
  const std::string box_top = "l" + Repeat("q", 67) + "k", box_bottom = "m" + Repeat("q", 67) + "j";
  const struct {
    const char* locale;
    const char* term;
    std::string top, bottom;  // rows 18 and 21 from column 6: the box of the maker's notice
    std::string banner;       // row 8 from column 11: the A and the E of AEROSCRIBE
    std::string menu_frame;   // row 2 from column 15: the main menu's block frame
    bool line_drawing;
  } cases[] = {
      {"C", "tmux-256color", box_top, box_bottom, "a000a 00000", Repeat("a", 51), true},
      {"C", "xterm", box_top, box_bottom, "aaaaa aaaaa", Repeat("a", 51), true},
      {"C.UTF-8", "tmux-256color", "\u250C" + Repeat("\u2500", 67) + "\u2510",
       "\u2514" + Repeat("\u2500", 67) + "\u2518", "\u2584\u2588\u2588\u2588\u2584 " + Repeat("\u2588", 5),
       Repeat("\u2584", 51), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " on " + c.term);
    TempDir dir;
    testing::PrepareDataDir(dir.path());
    TmuxSession tmux(dir.path(), 80, 25, AERO_BINARY, c.term,
                     std::string("env LANG=") + c.locale + " LC_ALL=" + c.locale);
    ASSERT_TRUE(tmux.WaitFor("Press any key to begin")) << tmux.Screen();
    EXPECT_EQ(tmux.Row(18), "     " + c.top) << tmux.Screen();
    EXPECT_EQ(tmux.Row(21), "     " + c.bottom) << tmux.Screen();
    EXPECT_EQ(tmux.Row(8).substr(0, 10 + c.banner.size()), std::string(10, ' ') + c.banner) << tmux.Screen();
    const std::string marked = WithoutColours(tmux.ScreenWithColours());
    EXPECT_EQ(marked.find("\x0e" + box_top) != std::string::npos, c.line_drawing) << marked;
    if (!c.line_drawing) {
      EXPECT_EQ(marked.find('\x0e'), std::string::npos) << marked;
    }
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Press any key to continue...")) << tmux.Screen();
    EXPECT_NE(tmux.Row(5).find("     " + c.top.substr(0, 30)), std::string::npos) << tmux.Screen();
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
    EXPECT_EQ(tmux.Row(2), std::string(14, ' ') + c.menu_frame) << tmux.Screen();
    testing::QuitFromMainMenu(tmux);
  }
}

TEST(TerminalEndToEnd, TooSmallTerminalMessageFitsAndSaysHowToQuit) {
  TempDir dir;
  testing::PrepareDataDir(dir.path());
  TmuxSession tmux(dir.path(), 40, 10);
  ASSERT_TRUE(tmux.WaitFor("Ctrl-C quits")) << tmux.Screen();
  std::string message;
  std::istringstream rows(tmux.Screen());
  for (std::string row; std::getline(rows, row);) message += row + " ";
  for (const char* words : {"at least 80 x 25", "this one is 40 x 10", "make the window larger"}) {
    EXPECT_NE(message.find(words), std::string::npos) << words << " in: " << message;
  }
  tmux.Key("C-c");
  EXPECT_EQ(tmux.WaitForExit(), 128 + 2);
  EXPECT_TRUE(tmux.TerminalRestored()) << tmux.Screen();
}

TEST(TerminalEndToEnd, UnusableTermGetsOneLineAndNothingIsOpened) {
  const struct {
    const char* term;
    const char* line;
  } cases[] = {
      {"no-such-terminal", "aeroscribe: unknown terminal type 'no-such-terminal' (TERM); try TERM=xterm-256color"},
      {"dumb", "aeroscribe: terminal type 'dumb' (TERM) cannot move the cursor; try TERM=xterm-256color"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    TempDir dir;
    TmuxSession tmux(dir.path(), 100, 25, AERO_BINARY, c.term);
    auto code = tmux.WaitForExit();
    ASSERT_TRUE(code.has_value()) << tmux.Screen();
    EXPECT_EQ(*code, 2);
    EXPECT_NE(tmux.Screen().find(c.line), std::string::npos) << tmux.Screen();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no data file made";
  }
}

}  // namespace
}  // namespace aero
