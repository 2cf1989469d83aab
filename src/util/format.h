// Number and fixed-width text formatting shared by screens, printouts and files.
//
// Every number the program shows is written in fixed-point notation, right-aligned
// in a width, rounded to nearest with halves away from zero. We do not rely on
// printf rounding, which rounds the binary value (2.5 -> "2" under banker's rules
// on some platforms, 0.15 -> "0.1" because 0.15 is stored as 0.1499...).
#pragma once

#include <string>
#include <string_view>

namespace aero {

// Rounds to `decimals` places, halves away from zero, judging the half on the
// decimal the value stands for: a value a billionth of the last digit or less below
// a half counts as the half, so 0.15 with 1 decimal gives 0.2 and a sum of moments
// computed as 717.0499999999999 gives 717.1, as a pilot expects.
double RoundHalfAway(double value, int decimals);

// `value` with `decimals` digits after the point (no point when 0), right-aligned in
// `width` columns; a number that needs more room takes it. Width 0 = no padding.
// Non-finite values are written as asterisks filling the width (at least 4).
std::string FormatFixed(double value, int width, int decimals);

// The same without a width, appended to `out`: for writers of many numbers (an
// export of a million waypoints), which would otherwise make a string of each.
void AppendFixed(std::string& out, double value, int decimals);

// The number that the text of AppendFixed(value, decimals) stands for, as a
// reader that rounds correctly (std::from_chars) gets it back, without making
// the text: for a writer that looks for the fewest decimals that give a value back.
double WrittenValue(double value, int decimals);

// Decimal integer right-aligned in `width` columns (more room when needed).
std::string FormatInt(long value, int width = 0);

// Two digits with a leading zero (minutes, wind speeds): 5 -> "05".
std::string TwoDigits(long value);

// Text cut to at most `width` characters and filled with blanks on the right.
std::string PadRight(std::string_view text, std::size_t width);
// Text right-aligned in `width` columns (never cut).
std::string PadLeft(std::string_view text, std::size_t width);
// The first `width` characters of text.
std::string CutTo(std::string_view text, std::size_t width);
// Text without its trailing blanks.
std::string TrimRight(std::string_view text);
// Text with leading and trailing blanks removed.
std::string Trim(std::string_view text);
// Upper-cases the letters a-z only.
std::string UpperAscii(std::string_view text);

}  // namespace aero
