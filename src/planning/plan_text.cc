#include "planning/plan_text.h"

#include <cmath>

#include "util/format.h"

namespace aero {

std::string FormatPlanTime(double hours, double minutes) {
  const double shown_minutes = RoundHalfAway(std::fabs(minutes), 0);
  const bool negative = hours < 0 || RoundHalfAway(minutes, 0) < 0;
  std::string whole = FormatFixed(std::fabs(hours), 0, 0);
  if (negative) whole.insert(0, "-");
  return PadLeft(whole, 3) + "+" + TwoDigits(static_cast<long>(shown_minutes));
}

std::string ThreeDigitCourse(double degrees) {
  double d = std::fmod(degrees, 360);
  if (d < 0) d += 360;
  // Written 1000 higher and its first digit dropped, so that the rounding brings
  // its leading zeros: 45.3 gives "1045", shown "045".
  return FormatFixed(1000 + d, 0, 0).substr(1, 3);
}

std::string FormatWind(int direction, int speed) {
  std::string dir = FormatInt(direction);
  if (dir.size() < 3) dir.insert(0, 3 - dir.size(), '0');
  return dir + "/" + TwoDigits(speed);
}

std::string FormatThousands(double value) {
  std::string text = FormatFixed(value, 0, 0);
  if (text.find_first_not_of("-0123456789") != std::string::npos) return text;  // not finite: stars
  const std::size_t first_digit = text.front() == '-' ? 1 : 0;
  for (std::size_t at = text.size(); at > first_digit + 3; at -= 3) text.insert(at - 3, ",");
  return text;
}

std::string Unavailable(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

std::string FormatFitted(double value, int width, int decimals) {
  const auto room = static_cast<std::size_t>(width);
  std::string text = FormatFixed(value, width, decimals);
  if (text.size() > room && decimals > 0) text = FormatFixed(value, width, 0);
  return text.size() > room ? Unavailable(width) : text;
}

std::string FittedPlanTime(double hours, double minutes, bool known) {
  constexpr std::size_t kWidth = 6;
  const std::string text = known ? FormatPlanTime(hours, minutes) : std::string();
  return known && text.size() <= kWidth ? text : PadLeft(Unavailable(4), kWidth);
}

}  // namespace aero
