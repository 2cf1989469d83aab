#include "console/console.h"

#include <gtest/gtest.h>

#include "console/menu.h"
#include "console/scripted_terminal.h"

namespace aero {
namespace {

using Tone = ScriptedTerminal::ToneEvent;

TEST(Console, TitleAndFooterAreCentred) {
  ScriptedTerminal term;
  Console con(term);
  con.WriteAt(1, 5, 15, "old");
  con.ShowTitle("Add Waypoints");
  EXPECT_EQ(con.TextAt(33, 1, 13), "Add Waypoints");
  EXPECT_EQ(con.AttrAt(33, 1), 14);
  EXPECT_EQ(con.TextAt(1, 5, 3), "   ") << "screen cleared";
  EXPECT_EQ(con.TextAttr() & 0x0F, 14) << "text colour stays yellow";

  con.ShowFooter(std::string(20, 'x'));
  EXPECT_EQ(con.TextAt(30, 25, 20), std::string(20, 'x'));
  EXPECT_EQ(con.FooterText, std::string(20, 'x'));
  EXPECT_EQ(con.TextAttr() & 0x0F, 15);
  con.ShowFooter(std::string(21, 'y'));
  EXPECT_EQ(con.TextAt(29, 25, 21), std::string(21, 'y'));
  EXPECT_EQ(con.TextAt(50, 25, 1), " ") << "the longer old footer is cleared";
}

TEST(Console, BeepsHaveTheirTonesAndDurations) {
  ScriptedTerminal term;
  Console con(term);
  con.ErrorBeep();
  EXPECT_EQ(term.tones(), (std::vector<Tone>{{100, 0}, {0, 50}}));
  term.ClearTones();
  con.TwoToneBeep();
  EXPECT_EQ(term.tones(), (std::vector<Tone>{{200, 50}, {400, 100}, {0, 150}}));
}

TEST(Console, IllegalEntryFlashesForAboutASecondAndRestoresTheFooter) {
  ScriptedTerminal term;
  Console con(term);
  std::string footer = "Enter the fuel load in gallons, or press Esc to go back to the menu";
  con.ShowFooter(footer);
  int start = (80 - static_cast<int>(footer.size())) / 2;
  ASSERT_GE(start + static_cast<int>(footer.size()) - 1, 67) << "the footer must reach the alarm columns";
  long before = term.clock_ms();
  con.IllegalEntry();
  EXPECT_EQ(term.clock_ms() - before, 1050);
  EXPECT_EQ(term.TonesStarted(), 1);
  EXPECT_EQ(con.TextAt(start, 25, static_cast<int>(footer.size())), footer);
  EXPECT_EQ(con.AttrAt(start, 25), 14);
  EXPECT_EQ(con.AttrAt(67, 25) & 0xF0, 0) << "background black again";
  EXPECT_EQ(con.TextAttr(), 15);
  EXPECT_EQ(con.TextAt(80, 25, 1), " ") << "column 80 never used";
}

TEST(Console, IllegalEntryShowsWhiteOnRedWhileFlashing) {
  int red_frames = 0;
  // Every pause presents the screen: count the frames that show the alarm.
  struct Probe : ScriptedTerminal {
    int* frames;
    void Present(const ScreenBuffer& s) override {
      ScriptedTerminal::Present(s);
      if (s.TextAt(67, 25, 13) == "ILLEGAL ENTRY" && s.AttrAt(67, 25) == 0x4F) ++*frames;
    }
  } probe;
  probe.frames = &red_frames;
  Console con(probe);
  con.IllegalEntry();
  EXPECT_EQ(red_frames, 5);
}

TEST(Console, PromptForKeyConsumesACursorKeyWholeAndCountsAsNo) {
  ScriptedTerminal term("{Up}x");
  Console con(term);
  EXPECT_EQ(con.PromptForKey("Change this waypoint (Y/N)?  N"), 0);
  EXPECT_EQ(term.keys_left(), 1u) << "no scan code left pending";
  EXPECT_EQ(con.RowText(25), std::string(80, ' ')) << "row 25 cleared again";
}

TEST(Console, PromptForKeyPutsTheCursorOnTheDefaultAndReturnsEsc) {
  ScriptedTerminal term("{Esc}");
  Console con(term);
  std::string prompt = "Change this waypoint (Y/N)?  N";
  int cursor_col = 0;
  term.on_key_wait = [&](const ScreenBuffer& s) { cursor_col = s.AbsCursorColumn(); };
  const char answer = con.PromptForKey(prompt);
  int start = (80 - static_cast<int>(prompt.size())) / 2;
  EXPECT_EQ(cursor_col, start + static_cast<int>(prompt.size()) - 1);
  EXPECT_EQ(answer, 27);
}

TEST(Console, PressAnyKeyAndReadKeyCode) {
  ScriptedTerminal term("a{PgUp}{Left}{Esc}");
  Console con(term);
  EXPECT_EQ(con.PressAnyKey(), 'a');
  EXPECT_EQ(con.TextAt(26, 25, 29), "Press any key to continue....");
  EXPECT_EQ(con.ReadKeyCode(), 201);
  EXPECT_EQ(con.ReadKeyCode(), 203);
  EXPECT_EQ(con.ReadKeyCode(), 27);
}

TEST(MaintenanceMenu, ChoicesOnEverySecondRowAndTheDefaultUnderTheCursor) {
  ScriptedTerminal term;
  Console con(term);
  DrawMaintenanceMenu(con, 30, "Aircraft Update Menu", 28, {"<1>  List aircraft", "<9>  Return to main menu"});
  EXPECT_EQ(con.Border(), 1);
  EXPECT_EQ(con.TextAt(30, 3, 20), "Aircraft Update Menu");
  EXPECT_EQ(con.AttrAt(30, 3), 14);
  EXPECT_EQ(con.TextAt(28, 9, 18), "<1>  List aircraft");
  EXPECT_EQ(con.TextAt(28, 11, 24), "<9>  Return to main menu");
  EXPECT_EQ(con.AttrAt(28, 11), 15);
  EXPECT_EQ(con.At(15, 22).ch, 218) << "third box";
  EXPECT_EQ(con.TextAt(25, 23, 31), "Please make your selection... 1");
  EXPECT_EQ(con.AbsCursorColumn(), 55);
  EXPECT_EQ(con.AbsCursorRow(), 23);
}

}  // namespace
}  // namespace aero
