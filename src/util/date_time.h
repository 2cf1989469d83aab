// A calendar date and time of day, as the terminal's clock gives it.
#pragma once

#include <ctime>
#include <string>

namespace aero {

struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// The local date and time of the machine.
DateTime LocalNow();

// "2026-12-25 18:00Z".
std::string UtcText(std::time_t t);
// UTC seconds from a calendar date and time taken as UTC.
std::time_t UtcSeconds(int year, int month, int day, int hour, int minute);

}  // namespace aero
