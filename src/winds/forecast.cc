#include "winds/forecast.h"

#include <cstdio>

namespace aero {

namespace {
std::string DayAndTime(std::time_t t) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%d %s %02d%02dZ", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_hour, tm.tm_min);
  return text;
}
}  // namespace

std::string PeriodText(std::time_t from, std::time_t to) { return DayAndTime(from) + " to " + DayAndTime(to); }

std::string PeriodText(const Forecast& f) { return PeriodText(f.from, f.to); }

}  // namespace aero
