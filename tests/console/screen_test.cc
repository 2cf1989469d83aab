#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace aero {
namespace {

TEST(WriteAt, WritesCellsWithoutTouchingCursorOrAttribute) {
  ScreenBuffer s;
  s.MoveCursor(5, 6);
  s.SetForeground(12);
  s.WriteAt(10, 3, 14, "Hello");
  EXPECT_EQ(s.TextAt(10, 3, 5), "Hello");
  EXPECT_EQ(s.AttrAt(10, 3), 14);
  EXPECT_EQ(s.AttrAt(14, 3), 14);
  EXPECT_EQ(s.CursorColumn(), 5);
  EXPECT_EQ(s.CursorRow(), 6);
  EXPECT_EQ(s.TextAttr(), 12);
}

TEST(WriteAt, EdgeCases) {
  ScreenBuffer s;
  const ScreenBuffer blank;
  s.WriteAt(1, 1, 14, "");
  EXPECT_EQ(s.RowText(1), blank.RowText(1)) << "empty text writes nothing";

  s.WriteAt(1, 2, 15, std::string(80, 'a') + "bbbbb");
  EXPECT_EQ(s.RowText(2), std::string(80, 'a')) << "cut to 80";
  EXPECT_EQ(s.RowText(3)[0], ' ') << "the cut part never reaches the next row";

  s.WriteAt(75, 5, 11, "0123456789");
  EXPECT_EQ(s.TextAt(75, 5, 6), "012345");
  EXPECT_EQ(s.TextAt(1, 6, 4), "6789") << "continues at column 1 of the next row";

  s.SetWindow(10, 10, 20, 12);
  s.WriteAt(2, 2, 15, "XY");
  EXPECT_EQ(s.TextAt(2, 2, 2), "XY") << "a narrow window plays no part";
}

TEST(WriteNumbersAt, FormatsRightAligned) {
  ScreenBuffer s;
  s.WriteIntAt(1, 1, 15, 5, -250);
  s.WriteIntAt(10, 1, 15, 2, 180);
  s.WriteRealAt(20, 1, 15, 4, 1, 59.94);
  s.WriteRealAt(30, 1, 15, 4, 1, 3.06);
  s.WriteRealAt(40, 1, 15, 4, 0, 7.6);
  EXPECT_EQ(s.TextAt(1, 1, 5), " -250");
  EXPECT_EQ(s.TextAt(10, 1, 3), "180");
  EXPECT_EQ(s.TextAt(20, 1, 4), "59.9");
  EXPECT_EQ(s.TextAt(30, 1, 4), " 3.1");
  EXPECT_EQ(s.TextAt(40, 1, 4), "   8");
}

TEST(ConsoleWrite, ScrollsOnlyTheWindowAndWrapsAtItsEdge) {
  ScreenBuffer s;
  s.WriteAt(1, 1, 15, "outside above");
  s.WriteAt(1, 5, 15, "outside below");
  s.SetWindow(1, 2, 10, 4);
  s.ConsoleWriteLn("one");
  s.ConsoleWriteLn("two");
  s.ConsoleWriteLn("three");
  s.ConsoleWrite("four");
  EXPECT_EQ(s.TextAt(1, 2, 5), "two  ");
  EXPECT_EQ(s.TextAt(1, 3, 5), "three");
  EXPECT_EQ(s.TextAt(1, 4, 5), "four ");
  EXPECT_EQ(s.TextAt(1, 1, 13), "outside above");
  EXPECT_EQ(s.TextAt(1, 5, 13), "outside below");

  s.SetWindow(1, 1, 80, 25);
  s.MoveCursor(79, 10);
  s.ConsoleWrite("abc");
  EXPECT_EQ(s.TextAt(79, 10, 2), "ab");
  EXPECT_EQ(s.TextAt(1, 11, 1), "c") << "wraps to the next row";
}

TEST(ConsoleWrite, BackspaceMovesLeftWithoutErasing) {
  ScreenBuffer s;
  s.MoveCursor(5, 5);
  s.ConsoleWrite("ab\b");
  EXPECT_EQ(s.CursorColumn(), 6);
  EXPECT_EQ(s.TextAt(5, 5, 2), "ab");
}

TEST(ConsoleAttributes, ForegroundBlinkAndBackground) {
  ScreenBuffer s;
  s.SetBackground(4);
  s.SetForeground(15);
  EXPECT_EQ(s.TextAttr(), 0x4F);
  s.SetForeground(140);
  EXPECT_EQ(s.TextAttr(), 0xCC) << "blinking light red on red";
  s.SetBackground(0);
  EXPECT_EQ(s.TextAttr(), 0x8C);
  s.MoveCursor(3, 3);
  s.ClearToLineEnd();
  EXPECT_EQ(s.AttrAt(80, 3), 0x8C);
  EXPECT_EQ(s.AttrAt(2, 3), 0x07) << "left of the cursor untouched";
}

TEST(Boxes, SingleLineBoxAndBlockFrame) {
  ScreenBuffer s;
  s.DrawBox(2, 2, 6, 4);
  EXPECT_EQ(s.TextAt(2, 2, 5), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(s.TextAt(2, 3, 5), "\xB3   \xB3");
  EXPECT_EQ(s.TextAt(2, 4, 5), "\xC0\xC4\xC4\xC4\xD9");
  EXPECT_EQ(s.AttrAt(2, 2), 11);
  EXPECT_EQ(s.AttrAt(3, 3), 0x07) << "inside untouched";

  s.DrawBlockFrame(10, 10, 13, 12);
  EXPECT_EQ(s.TextAt(10, 10, 4), "\xDC\xDC\xDC\xDC");
  EXPECT_EQ(s.TextAt(10, 11, 4), "\xDD  \xDE");
  EXPECT_EQ(s.TextAt(10, 12, 4), "\xDF\xDF\xDF\xDF");
  EXPECT_EQ(s.AttrAt(13, 11), 2);
}

}  // namespace
}  // namespace aero
