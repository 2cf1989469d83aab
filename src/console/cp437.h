// Code page 437, the character set of the PC text screen and of our data files.
#pragma once

#include <cstdint>

namespace aero {

// The Unicode character that shows CP437 code `ch` (control codes as their PC glyphs,
// 0 as a blank).
char32_t Cp437ToUnicode(std::uint8_t ch);
// The CP437 code of a Unicode character, or -1 when CP437 has none.
int UnicodeToCp437(char32_t ch);

}  // namespace aero
