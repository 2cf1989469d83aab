// The field editor: the one line editor under every value typed into the program,
// and the typed real, integer and text fields built on it.
//
// A field is a bar of `width` cells at (col,row) showing its default, drawn black on
// light grey while edited and white on black once left. The first key typed clears
// the default; erasing everything brings it back; a bare Enter returns it. Keys
// outside the field's set (and every function or cursor key) raise "ILLEGAL ENTRY".
// Esc leaves the field with the value it had on entry and sets EscPressed.
// Ctrl-X clears what has been typed and shows the default again.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

#include "console/console.h"

namespace aero {

using CharSet = std::bitset<256>;

const CharSet& RealChars();  // Esc, minus, point, digits
const CharSet& IntChars();   // Esc, minus, digits
const CharSet& TextChars();  // space * - . / 0-9 @ A-Z a-z

// Edits one line; returns what was typed, the default when nothing was, the
// one-character text "\x1b" when left with Esc, or "\0" when left with the
// function key of scan code `leave_scan`.
std::string EditField(Console& con, int col, int row, int width, std::string_view default_text,
                      const CharSet& allowed, bool upcase, int leave_scan = 0);
// The next key of `keys` (upper-cased first when asked); every other key, and every
// function or cursor key with its scan code, is refused with the alarm, except
// the function key of scan code `leave_scan` (0: none), which returns '\0'.
char ReadFieldKey(Console& con, const CharSet& keys, bool upcase, int leave_scan = 0);
// The alarm with the cursor saved around it.
void FlagIllegalEntry(Console& con);

void ReadRealField(Console& con, int col, int row, int width, double& value, int decimals, double lo,
                   double hi);
// ReadRealField for a value that is stored as typed: the value keeps what the
// field shows (12.55 in a field of one decimal is shown and kept as 12.6), so
// what is saved is what the pilot saw.
void ReadShownRealField(Console& con, int col, int row, int width, double& value, int decimals, double lo,
                        double hi);
// True when left with the function key of scan code `leave_scan` (0: none): the
// value is as on entry, the field drawn as left, EscPressed false.
bool ReadIntField(Console& con, int col, int row, int width, int& value, int lo, int hi, int leave_scan = 0);
void ReadTextField(Console& con, int col, int row, int width, std::string& text, bool upcase);

// Text-to-number rules of the typed fields: an optional minus sign, one or more
// digits and (reals only) optionally a point followed by one or more digits.
bool ParseFieldReal(std::string_view text, double& value);
bool ParseFieldInt(std::string_view text, long& value);

}  // namespace aero
