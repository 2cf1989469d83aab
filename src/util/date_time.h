// A calendar date and time of day, as the terminal's clock gives it.
#pragma once

namespace aero {

struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// The local date and time of the machine.
DateTime LocalNow();

}  // namespace aero
