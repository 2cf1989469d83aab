#include "console/fields.h"

#include <cstdlib>

#include "console/colors.h"
#include "util/format.h"

namespace aero {

namespace {

constexpr std::uint8_t kFieldAttr = OnBackground(kBlack, kLightGray);  // while editing
constexpr std::uint8_t kDoneAttr = kWhite;  // on black once left

CharSet MakeSet(std::string_view members) {
  CharSet set;
  for (char c : members) set.set(static_cast<unsigned char>(c));
  return set;
}

std::string Digits() { return "0123456789"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index past an optional minus sign and one or more digits, or npos.
std::size_t ScanSignedDigits(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t first = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i == first ? std::string_view::npos : i;
}

// Writes text at (col,row) with the attribute, through the console cursor.
void WriteField(Console& con, int col, int row, std::uint8_t attr, std::string_view text) {
  con.SetTextAttr(attr);
  con.MoveCursor(col, row);
  con.ConsoleWrite(text);
}

// Redraws a left field white on black: width blanks, then the text from col.
void RedrawLeftField(Console& con, int col, int row, int width, std::string_view text) {
  WriteField(con, col, row, kDoneAttr, std::string(width, ' '));
  con.MoveCursor(col, row);
  con.ConsoleWrite(text);
}

}  // namespace

const CharSet& RealChars() {
  static const CharSet set = MakeSet("\x1b-." + Digits());
  return set;
}

const CharSet& IntChars() {
  static const CharSet set = MakeSet("\x1b-" + Digits());
  return set;
}

const CharSet& TextChars() {
  static const CharSet set =
      MakeSet(" *-./" + Digits() + "@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return set;
}

void FlagIllegalEntry(Console& con) {
  int col = con.CursorColumn();
  int row = con.CursorRow();
  std::uint8_t attr = con.TextAttr();
  con.IllegalEntry();
  con.MoveCursor(col, row);
  // The editor goes on writing in the field colours it had before the alarm.
  con.SetTextAttr(attr);
}

FieldKey ReadFieldKey(Console& con, const CharSet& keys, bool upcase, const LeaveKeys& leave) {
  for (;;) {
    int ch = con.GetKey();
    if (ch == 0) {
      const int scan = con.NextKey();  // the scan code never reaches the field
      if (leave.Has(scan)) return {0, scan};
      FlagIllegalEntry(con);
      continue;
    }
    if (upcase && ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    if (keys.test(static_cast<unsigned char>(ch))) return {static_cast<char>(ch), 0};
    FlagIllegalEntry(con);
  }
}

EditedLine EditField(Console& con, int col, int row, int width, std::string_view default_text,
                     const CharSet& allowed, bool upcase, const LeaveKeys& leave) {
  CharSet keys = allowed;
  for (int k : {key::kBackspace, key::kEnter, key::kCtrlX, key::kEsc, key::kDelete}) keys.set(k);
  std::string typed;
  const std::string def(default_text);

  WriteField(con, col, row, kFieldAttr, std::string(width, ' '));
  if (!def.empty()) WriteField(con, col, row, kFieldAttr, def);
  con.MoveCursor(col, row);

  for (;;) {
    const FieldKey read = ReadFieldKey(con, keys, upcase, leave);
    if (read.ch == 0) return {{FieldEnd::kKey, read.scan}, {}};
    const char ch = read.ch;
    if (ch == key::kEnter) break;
    if (ch == key::kEsc) return {{FieldEnd::kEsc}, {}};
    bool erase = ch == key::kBackspace || ch == static_cast<char>(key::kDelete);
    if (erase && !typed.empty()) {
      con.SetTextAttr(kFieldAttr);
      con.ConsoleWrite("\b \b");
      typed.pop_back();
      if (typed.empty() && !def.empty()) {
        con.ConsoleWrite(def);
        con.MoveCursor(col, row);
      }
    } else if (ch == key::kCtrlX && !typed.empty()) {
      // Clear the field: blank what was typed and show the default again.
      WriteField(con, col, row, kFieldAttr, std::string(typed.size(), ' '));
      typed.clear();
      if (!def.empty()) WriteField(con, col, row, kFieldAttr, def);
      con.MoveCursor(col, row);
    } else if (allowed.test(static_cast<unsigned char>(ch)) && ch != key::kEsc &&
               static_cast<int>(typed.size()) < width) {
      if (typed.empty() && !def.empty()) {
        WriteField(con, col, row, kFieldAttr, std::string(def.size(), ' '));
        con.MoveCursor(col, row);
      }
      typed.push_back(ch);
      con.SetTextAttr(kFieldAttr);
      con.ConsoleWrite(ch);
    } else {
      con.TwoToneBeep();
    }
  }

  if (typed.empty()) {
    typed = def;
    con.MoveCursor(col + static_cast<int>(typed.size()), row);
  }
  con.SetTextAttr(kFieldAttr);
  for (int pos = static_cast<int>(typed.size()) + 1; pos <= width; ++pos) con.ConsoleWrite(' ');
  return {{FieldEnd::kEnter}, typed};
}

bool ParseFieldReal(std::string_view text, double& value) {
  value = 0;
  std::size_t i = ScanSignedDigits(text);
  if (i == std::string_view::npos) return false;
  if (i < text.size()) {
    if (text[i] != '.') return false;
    std::size_t first = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == first || i != text.size()) return false;
  }
  value = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

bool ParseFieldInt(std::string_view text, long& value) {
  value = 0;
  std::size_t i = ScanSignedDigits(text);
  if (i == std::string_view::npos || i != text.size()) return false;
  // A number too long for a long comes back as LONG_MIN or LONG_MAX: out of every range.
  value = std::strtol(std::string(text).c_str(), nullptr, 10);
  return true;
}

FieldEnd ReadRealField(Console& con, int col, int row, int width, double& value, int decimals, double lo,
                       double hi, const LeaveKeys& leave) {
  const double on_entry = value;
  for (;;) {
    const EditedLine line =
        EditField(con, col, row, width, FormatFixed(value, 0, decimals), RealChars(), true, leave);
    if (!line.end.Enter()) {
      value = on_entry;
      RedrawLeftField(con, col, row, width, FormatFixed(value, 0, decimals));
      return line.end;
    }
    bool ok = ParseFieldReal(line.text, value);
    if (ok && value >= lo && value <= hi) break;
    FlagIllegalEntry(con);
  }
  RedrawLeftField(con, col, row, width, FormatFixed(value, width, decimals));
  return {FieldEnd::kEnter};
}

FieldEnd ReadShownRealField(Console& con, int col, int row, int width, double& value, int decimals, double lo,
                            double hi, const LeaveKeys& leave) {
  const FieldEnd end = ReadRealField(con, col, row, width, value, decimals, lo, hi, leave);
  if (end.Enter()) ParseFieldReal(FormatFixed(value, 0, decimals), value);
  return end;
}

FieldEnd ReadIntField(Console& con, int col, int row, int width, int& value, int lo, int hi,
                      const LeaveKeys& leave) {
  const int on_entry = value;
  for (;;) {
    const EditedLine line = EditField(con, col, row, width, FormatInt(value), IntChars(), true, leave);
    if (!line.end.Enter()) {
      value = on_entry;
      RedrawLeftField(con, col, row, width, FormatInt(value));
      return line.end;
    }
    long typed = 0;
    bool ok = ParseFieldInt(line.text, typed);
    if (ok && typed >= lo && typed <= hi) {
      value = static_cast<int>(typed);
      break;
    }
    // The refused number becomes the default of the reopened field.
    value = ok && typed > -1000000000L && typed < 1000000000L ? static_cast<int>(typed) : 0;
    FlagIllegalEntry(con);
  }
  RedrawLeftField(con, col, row, width, FormatInt(value, width));
  return {FieldEnd::kEnter};
}

FieldEnd ReadTextField(Console& con, int col, int row, int width, std::string& text, bool upcase,
                       const LeaveKeys& leave) {
  const EditedLine line = EditField(con, col, row, width, text, TextChars(), upcase, leave);
  WriteField(con, col, row, kDoneAttr, std::string(width, ' '));
  con.MoveCursor(col, row);
  if (line.end.Enter()) text = line.text;  // otherwise the text stays as it was
  con.ConsoleWrite(text);
  return line.end;
}

}  // namespace aero
