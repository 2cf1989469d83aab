#include "console/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "console/scripted_terminal.h"

namespace aero {
namespace {

// One field on row 10 of an otherwise empty screen, with a footer whose text
// covers the alarm columns so that the alarm's restoring shows.
struct FieldTest : ::testing::Test {
  void Keys(const std::string& script) { term.Feed(script); }
  int Alarms() const {
    int count = 0;
    for (const auto& t : term.tones()) count += t.hz == 100;
    return count;
  }
  int TwoTones() const {
    int count = 0;
    for (const auto& t : term.tones()) count += t.hz == 400;
    return count;
  }
  std::string Shown(int col, int width) const { return con.TextAt(col, 10, width); }

  ScriptedTerminal term;
  Console con{term};
};

TEST_F(FieldTest, BareEnterReturnsTheDefaultRightAligned) {
  Keys("\r");
  double value = 12.5;
  EXPECT_TRUE(ReadRealField(con, 20, 10, 6, value, 1, 0, 100).Enter());
  EXPECT_DOUBLE_EQ(value, 12.5);
  EXPECT_EQ(Shown(20, 6), "  12.5");
  EXPECT_EQ(con.AttrAt(20, 10), 0x0F) << "left white on black";
}

TEST_F(FieldTest, FirstKeyClearsTheDefaultAndBackspaceBringsItBack) {
  std::string during_seven, after_backspace;
  int waits = 0;
  term.on_key_wait = [&](const ScreenBuffer& s) {
    ++waits;
    if (waits == 2) during_seven = s.TextAt(20, 10, 5);
    if (waits == 3) after_backspace = s.TextAt(20, 10, 5);
  };
  Keys("7{BS}\r");
  int value = 45;
  ReadIntField(con, 20, 10, 5, value, 0, 90);
  EXPECT_EQ(during_seven, "7    ");
  EXPECT_EQ(after_backspace, "45   ");
  EXPECT_EQ(value, 45);
  EXPECT_EQ(con.At(21, 10).attr, 0x0F);
}

TEST_F(FieldTest, FieldColoursWhileEditing) {
  ScreenBuffer seen;
  term.on_key_wait = [&](const ScreenBuffer& s) { seen = s; };
  Keys("\r");
  std::string text = "KP";
  ReadTextField(con, 30, 10, 5, text, true);
  for (int col = 30; col < 35; ++col) EXPECT_EQ(seen.AttrAt(col, 10), 0x70) << col;
  EXPECT_EQ(seen.TextAt(30, 10, 5), "KP   ");
}

TEST_F(FieldTest, EditingKeysThatCannotActGetTheTwoToneBeep) {
  Keys("{BS}{Del127}123456\r");
  std::string text;
  ReadTextField(con, 10, 10, 5, text, false);
  EXPECT_EQ(text, "12345");
  EXPECT_EQ(TwoTones(), 3) << "empty Backspace, empty Delete, sixth character";
  EXPECT_EQ(Alarms(), 0);
}

TEST_F(FieldTest, CursorAndFunctionKeysRaiseTheAlarmAndNeverReachTheField) {
  con.ShowFooter("Enter waypoint identification");
  Keys("K{Up}P{F1}{Home}\r");
  std::string text;
  ReadTextField(con, 10, 10, 5, text, true);
  EXPECT_EQ(text, "KP") << "scan codes 72 ('H') and 59 (';') must not be typed";
  EXPECT_EQ(Alarms(), 3);
  EXPECT_EQ(con.TextAt(25, 25, 29), "Enter waypoint identification");
}

TEST_F(FieldTest, UpperCasingOnlyWhereAsked) {
  Keys("kphx\r");
  std::string id;
  ReadTextField(con, 10, 10, 5, id, true);
  EXPECT_EQ(id, "KPHX");
  Keys("Sky\r");
  std::string name;
  ReadTextField(con, 10, 11, 13, name, false);
  EXPECT_EQ(name, "Sky");
}

TEST_F(FieldTest, KeysOutsideTheSetAreRefusedAtTheKeystroke) {
  Keys("1+,2\r");
  double value = 0;
  ReadRealField(con, 10, 10, 6, value, 1, -90, 90);
  EXPECT_DOUBLE_EQ(value, 12);
  EXPECT_EQ(Alarms(), 2);
}

TEST_F(FieldTest, MalformedNumbersAreRefusedAfterEnter) {
  struct Case {
    const char* typed;
    const char* why;
  } cases[] = {{"1.2.3", "two points"}, {"-", "a lone minus"}, {".5", "starts with the point"},
               {"5.", "ends with the point"}, {"1-2", "minus inside"}};
  for (const Case& c : cases) {
    ScriptedTerminal t(std::string(c.typed) + "\r{Esc}");
    Console k(t);
    double value = 7;
    const FieldEnd end = ReadRealField(k, 10, 10, 6, value, 1, -90, 90);
    int alarms = 0;
    for (const auto& tone : t.tones()) alarms += tone.hz == 100;
    EXPECT_EQ(alarms, 1) << c.why;
    EXPECT_DOUBLE_EQ(value, 7) << c.why;
    EXPECT_TRUE(end.Esc()) << c.why;
  }
}

TEST_F(FieldTest, OutOfRangeReopensWithTheNumberAndEscRestoresTheEntryValue) {
  std::string reopened;
  int waits = 0;
  term.on_key_wait = [&](const ScreenBuffer& s) {
    if (++waits == 4) reopened = s.TextAt(20, 10, 5);
  };
  Keys("95\r{Esc}");
  int value = 30;
  EXPECT_TRUE(ReadIntField(con, 20, 10, 5, value, 0, 90).Esc());
  EXPECT_EQ(reopened, "95   ");
  EXPECT_EQ(value, 30);
  EXPECT_EQ(Shown(20, 5), "30   ") << "restored value shown left-aligned";
}

TEST_F(FieldTest, RangesAreSignedAndWidthIsNoRange) {
  Keys("-12\r");
  double lat = 0;
  ReadRealField(con, 10, 10, 5, lat, 1, -90, 90);
  EXPECT_DOUBLE_EQ(lat, -12);
  EXPECT_EQ(Shown(10, 5), "-12.0");

  Keys("14001\r99999\r-250\r");
  int elevation = 0;
  ReadIntField(con, 10, 11, 5, elevation, -250, 14000);
  EXPECT_EQ(elevation, -250);
  EXPECT_EQ(Alarms(), 2);
}

TEST_F(FieldTest, EscInATextFieldKeepsTheText) {
  Keys("NEW{Esc}");
  std::string name = "Phoenix";
  EXPECT_TRUE(ReadTextField(con, 10, 10, 13, name, false).Esc());
  EXPECT_EQ(name, "Phoenix");
  EXPECT_EQ(Shown(10, 13), "Phoenix      ");
}

// A leaving key ends the field like Esc (the value on entry, shown left-aligned)
// and says which key it was; every other function or cursor key still raises the
// alarm, and a field without leaving keys refuses them all.
TEST_F(FieldTest, ALeavingKeyEndsTheFieldWithItsScanCodeAndTheEntryValue) {
  const LeaveKeys leave{key::kScanF1 + 1, key::kScanUp};
  Keys("9{F1}{F2}");
  int wind = 270;
  FieldEnd end = ReadIntField(con, 20, 10, 3, wind, 0, 360, leave);
  EXPECT_TRUE(end.Key(key::kScanF1 + 1));
  EXPECT_FALSE(end.Esc());
  EXPECT_EQ(wind, 270);
  EXPECT_EQ(Shown(20, 3), "270");
  EXPECT_EQ(Alarms(), 1) << "F1 is no leaving key";

  Keys("55{Up}");
  double altitude = 7500;
  end = ReadRealField(con, 20, 11, 5, altitude, 0, -200, 60000, leave);
  EXPECT_TRUE(end.Key(key::kScanUp));
  EXPECT_DOUBLE_EQ(altitude, 7500);
  EXPECT_EQ(con.TextAt(20, 11, 5), "7500 ");

  Keys("X{Up}");
  std::string id = "KPHX";
  EXPECT_TRUE(ReadTextField(con, 20, 12, 5, id, true, leave).Key(key::kScanUp));
  EXPECT_EQ(id, "KPHX");

  Keys("{Up}\r");
  EXPECT_TRUE(ReadTextField(con, 20, 12, 5, id, true).Enter());
  EXPECT_EQ(Alarms(), 2) << "without leaving keys Up raises the alarm";
}

TEST_F(FieldTest, EditFieldReturnsTheEndingWithTheText) {
  Keys("AB\r");
  EditedLine line = EditField(con, 10, 10, 5, "KP", TextChars(), true);
  EXPECT_TRUE(line.end.Enter());
  EXPECT_EQ(line.text, "AB");
  Keys("\r");
  line = EditField(con, 10, 10, 5, "KP", TextChars(), true);
  EXPECT_EQ(line.text, "KP") << "a bare Enter gives the default";
  Keys("Z{Esc}");
  line = EditField(con, 10, 10, 5, "KP", TextChars(), true);
  EXPECT_TRUE(line.end.Esc());
  EXPECT_TRUE(line.text.empty()) << "no text, not an Esc character in it";
}

TEST_F(FieldTest, CtrlXClearsWhatWasTypedAndShowsTheDefaultAgain) {
  std::string after_clear;
  int waits = 0;
  term.on_key_wait = [&](const ScreenBuffer& s) {
    if (++waits == 5) after_clear = s.TextAt(10, 10, 5);
  };
  Keys("123{CtrlX}4\r");
  int value = 56;
  ReadIntField(con, 10, 10, 5, value, 0, 9999);
  EXPECT_EQ(after_clear, "56   ");
  EXPECT_EQ(value, 4);

  Keys("{CtrlX}\r");
  ReadIntField(con, 10, 10, 5, value, 0, 9999);
  EXPECT_EQ(TwoTones(), 1) << "nothing typed: Ctrl-X cannot act";
  EXPECT_EQ(Alarms(), 0) << "Ctrl-X is an editing key, never an illegal one";
}

TEST_F(FieldTest, AlarmTakesVirtualTimeOnly) {
  Keys("{Left}\r");
  int value = 1;
  ReadIntField(con, 10, 10, 3, value, 0, 9);
  EXPECT_EQ(term.clock_ms(), 1050);
}

}  // namespace
}  // namespace aero
