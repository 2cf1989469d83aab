// Code page 437, the character set of the PC text screen and of our data files,
// and its conversion to and from the UTF-8 of other tools' files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace aero {

// The Unicode character that shows CP437 code `ch` (control codes as their PC glyphs,
// 0 as a blank).
char32_t Cp437ToUnicode(std::uint8_t ch);
// The CP437 code of a Unicode character, or -1 when CP437 has none.
int UnicodeToCp437(char32_t ch);

// UTF-8 to CP437. A character CP437 lacks becomes '?', and so does a byte that is
// not valid UTF-8 (one character per bad byte).
std::string Utf8ToCp437(std::string_view utf8);
// The UTF-8 bytes of one Unicode character of the Basic Multilingual Plane.
void AppendUtf8(std::string& out, char32_t ch);

// CP437 to UTF-8; bytes below 128 are kept as they are.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace aero
