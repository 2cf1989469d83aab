/*
 * Turns the plan's departure time into the UTC clock and date texts of the nav log. The ETA pass
 * reads the running times already stored in each row, so those must be set first. The text
 * functions ignore the machine's time zone.
 */
#include "planning/departure_time.h"

#include <cstdio>

#include "util/format.h"

namespace aero {

void DecideEtas(Plan& plan) {
  plan.EtdText = plan.DepartureTime ? UtcClockText(*plan.DepartureTime) : "";
  plan.FlightDateText = plan.DepartureTime ? UtcDateText(*plan.DepartureTime) : "";
  for (NavLogRow& row : plan.NavLog) {
    // Cleared before the check, so a row skipped below, such as one past an unflyable leg, stays
    // blank.
    row.Eta.reset();
    row.EtaText.clear();
    if (!plan.DepartureTime || !row.AccumKnown) continue;
    // The enroute time so far in the whole minutes the nav log prints, so that
    // ETA - ETD is the time it shows beside it.
    const double minutes = row.EteAccumHours * 60 + RoundHalfAway(row.EteAccumMinutes, 0);
    // Minutes to seconds: 1 h 25 min is 85 x 60 = 5100 s, taking 1430Z to 1555Z.
    row.Eta = *plan.DepartureTime + static_cast<std::time_t>(minutes) * 60;
    row.EtaText = UtcClockText(*row.Eta);
  }
}

std::string UtcClockText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02dZ", tm.tm_hour, tm.tm_min);
  return text;
}

namespace {
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

std::string UtcDateText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  // tm_mon runs from 0, so it indexes the table directly; tm_year counts from 1900.
  std::snprintf(text, sizeof text, "%d %s %04d", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900);
  return text;
}

std::string UtcDateClockText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%d %s %04d %02d%02dZ", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min);
  return text;
}

}  // namespace aero
