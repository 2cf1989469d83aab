#include "util/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace aero {

namespace {

// How far below a half a value may lie and still count as the half, in units of
// the last digit shown. A decimal half is often stored a hair below the half (0.15
// is 0.1499999...), and every sum, difference or product of typed decimals adds a
// little more: 37.3925 degrees less its 37 whole degrees, times 60, gives the
// minutes 23.549999999999898 where a pilot reads 23.55, dozens of units in the last
// place below the half. Those errors stay far under a billionth of a shown digit
// for every figure of the program, so that much counts as the half. Numbers so
// large that a billionth is below their last place get a few units in the last
// place instead, and never more than an eighth of a unit, so every digit that a
// large number really holds is kept.
double HalfTolerance(double scaled) {
  const double magnitude = std::fabs(scaled);
  const double ulp = std::nextafter(magnitude, INFINITY) - magnitude;
  return std::min(std::max(1e-9, 8 * ulp), 0.125);
}

}  // namespace

double RoundHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  double scale = std::pow(10.0, decimals);
  double scaled = value * scale;
  double nudge = HalfTolerance(scaled);
  double rounded = scaled >= 0 ? std::floor(scaled + 0.5 + nudge) : std::ceil(scaled - 0.5 - nudge);
  return rounded / scale;
}

std::string FormatFixed(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return std::string(width > 4 ? width : 4, '*');
  double scale = std::pow(10.0, decimals);
  double scaled = std::fabs(value) * scale;
  double digits = std::floor(scaled + 0.5 + HalfTolerance(scaled));
  bool negative = value < 0 && digits > 0;
  // Build the digits from the rounded integer so no printf rounding takes part.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", digits);
  std::string whole = buf;
  std::string text;
  if (decimals > 0) {
    if (whole.size() <= static_cast<std::size_t>(decimals)) {
      whole.insert(0, static_cast<std::size_t>(decimals) + 1 - whole.size(), '0');
    }
    text = whole.substr(0, whole.size() - decimals) + "." + whole.substr(whole.size() - decimals);
  } else {
    text = whole;
  }
  if (negative) text.insert(0, "-");
  return PadLeft(text, width > 0 ? static_cast<std::size_t>(width) : 0);
}

std::string FormatInt(long value, int width) {
  std::string text = std::to_string(value);
  return PadLeft(text, width > 0 ? static_cast<std::size_t>(width) : 0);
}

std::string TwoDigits(long value) {
  std::string text = std::to_string(value < 0 ? -value : value);
  if (text.size() < 2) text.insert(0, "0");
  if (value < 0) text.insert(0, "-");
  return text;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.append(width - out.size(), ' ');
  return out;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out.append(text);
  return out;
}

std::string CutTo(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::string();
  return TrimRight(text.substr(begin));
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace aero
