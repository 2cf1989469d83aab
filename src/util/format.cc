#include "util/format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <iterator>

namespace aero {

namespace {

constexpr std::size_t kMaxFixedDigits = 64;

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
  // The next double up, as nextafter(magnitude, INFINITY) gives it (the last finite
  // one goes to infinity), without the call: a formatter of millions of figures
  // spends a tenth of its time there.
  const double up = std::isnan(magnitude) ? magnitude : std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) + 1);
  const double ulp = up - magnitude;
  return std::min(std::max(1e-9, 8 * ulp), 0.125);
}

// 10^d for the decimals a figure is given with: exact up to 10^22, as pow gives it.
double PowerOfTen(int decimals) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return decimals >= 0 && decimals < static_cast<int>(std::size(kExact)) ? kExact[decimals] : std::pow(10.0, decimals);
}

// The digits of |value| shown with `decimals` decimals, as one whole number.
double ShownDigits(double value, int decimals) {
  const double scaled = std::fabs(value) * PowerOfTen(decimals);
  return std::floor(scaled + 0.5 + HalfTolerance(scaled));
}

}  // namespace

double RoundHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  double scale = PowerOfTen(decimals);
  double scaled = value * scale;
  double nudge = HalfTolerance(scaled);
  double rounded = scaled >= 0 ? std::floor(scaled + 0.5 + nudge) : std::ceil(scaled - 0.5 - nudge);
  return rounded / scale;
}

namespace {

// The decimal digits of a whole number held in a double, as "%.0f" wrote them
// into the 64-byte buffer of earlier versions (which cut them at 63).
std::size_t WholeDigits(double digits, char (&buf)[kMaxFixedDigits]) {
  if (digits < 18446744073709551616.0) {
    return static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(digits)).ptr - buf);
  }
  char wide[400];  // the largest double has 309 digits
  const auto end = std::to_chars(wide, wide + sizeof wide, digits, std::chars_format::fixed, 0).ptr;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - wide), sizeof buf - 1);
  std::copy(wide, wide + n, buf);
  return n;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) {
    out.append(4, '*');
    return;
  }
  const double digits = ShownDigits(value, decimals);
  // The digits of the rounded integer: no printf rounding takes part.
  char buf[kMaxFixedDigits];
  std::size_t n = WholeDigits(digits, buf);
  if (value < 0 && digits > 0) out += '-';
  const auto places = static_cast<std::size_t>(decimals);
  if (places == 0) {
    out.append(buf, n);
    return;
  }
  if (n <= places) {
    out += "0.";
    out.append(places - n, '0');
    out.append(buf, n);
    return;
  }
  out.append(buf, n - places);
  out += '.';
  out.append(buf + n - places, places);
}

double WrittenValue(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  const double digits = ShownDigits(value, decimals);
  // The text's digits are those of `digits` (a whole number far below where the
  // text would be cut) and up to 22 decimals the power of ten is exact, so the
  // quotient is the text's value correctly rounded, as a correct reader gets it.
  if (std::isfinite(value) && digits < 9007199254740992.0 && decimals <= 22) {
    const double magnitude = digits / PowerOfTen(decimals);
    return value < 0 && digits > 0 ? -magnitude : magnitude;
  }
  std::string text;
  AppendFixed(text, value, decimals);
  double read = 0;
  std::from_chars(text.data(), text.data() + text.size(), read);
  return read;
}

std::string FormatFixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return std::string(width > 4 ? width : 4, '*');
  std::string text;
  AppendFixed(text, value, decimals);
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
