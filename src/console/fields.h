// The field editor: the one line editor under every value typed into the program,
// and the typed real, integer and text fields built on it.
//
// A field is a bar of `width` cells at (col,row) showing its default, drawn black on
// light grey while edited and white on black once left. The first key typed clears
// the default; erasing everything brings it back; a bare Enter returns it. Keys
// outside the field's set (and every function or cursor key that is not one of
// the field's leaving keys) raise "ILLEGAL ENTRY". Ctrl-X clears what has been
// typed and shows the default again.
//
// Every field returns how it was left (FieldEnd): Enter, Esc, or one of its leaving
// keys. A typed field edits its value in place: after Enter it holds what was
// accepted, after Esc or a leaving key the value it had on entry.
#pragma once

#include <bitset>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"

namespace aero {

using CharSet = std::bitset<256>;

const CharSet& RealChars();  // Esc, minus, point, digits
const CharSet& IntChars();   // Esc, minus, digits
const CharSet& TextChars();  // space * - . / 0-9 @ A-Z a-z

// The function and cursor keys, by scan code, that leave a field (F2 for a
// forecast, say) instead of raising the alarm. None unless a screen names some.
struct LeaveKeys {
  LeaveKeys() = default;
  LeaveKeys(std::initializer_list<int> scans) {
    for (int scan : scans) codes.set(static_cast<std::size_t>(scan));
  }
  bool Has(int scan) const { return scan >= 0 && scan < 256 && codes.test(static_cast<std::size_t>(scan)); }
  std::bitset<256> codes;
};

// How a field was left.
struct FieldEnd {
  enum Kind { kEnter, kEsc, kKey };
  Kind kind = kEnter;
  int scan = 0;  // kKey: the scan code of the leaving key

  bool Enter() const { return kind == kEnter; }
  bool Esc() const { return kind == kEsc; }
  bool Key(int scan_code) const { return kind == kKey && scan == scan_code; }
};

// What EditField gives back: how the line was left and, after Enter, what was
// typed (the default when nothing was).
struct EditedLine {
  FieldEnd end;
  std::string text;
};

// Edits one line; draws only the field itself.
EditedLine EditField(Console& con, int col, int row, int width, std::string_view default_text,
                     const CharSet& allowed, bool upcase, const LeaveKeys& leave = {});

// One key read by a field.
struct FieldKey {
  char ch = 0;    // a key of the field's set (upper-cased when asked), or 0
  int scan = 0;   // ch 0: the scan code of a leaving key
};
// The next key of `keys` (upper-cased first when asked) or of `leave`; every other
// key, and every other function or cursor key with its scan code, is refused with
// the alarm.
FieldKey ReadFieldKey(Console& con, const CharSet& keys, bool upcase, const LeaveKeys& leave = {});
// The alarm with the cursor saved around it.
void FlagIllegalEntry(Console& con);

FieldEnd ReadRealField(Console& con, int col, int row, int width, double& value, int decimals, double lo,
                       double hi, const LeaveKeys& leave = {});
// ReadRealField for a value that is stored as typed: the value keeps what the
// field shows (12.55 in a field of one decimal is shown and kept as 12.6), so
// what is saved is what the pilot saw.
FieldEnd ReadShownRealField(Console& con, int col, int row, int width, double& value, int decimals, double lo,
                            double hi, const LeaveKeys& leave = {});
FieldEnd ReadIntField(Console& con, int col, int row, int width, int& value, int lo, int hi,
                      const LeaveKeys& leave = {});
FieldEnd ReadTextField(Console& con, int col, int row, int width, std::string& text, bool upcase,
                       const LeaveKeys& leave = {});

// Text-to-number rules of the typed fields: an optional minus sign, one or more
// digits and (reals only) optionally a point followed by one or more digits.
bool ParseFieldReal(std::string_view text, double& value);
bool ParseFieldInt(std::string_view text, long& value);

}  // namespace aero
