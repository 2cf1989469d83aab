// Texts of plan figures shared by the flight plan screen and the printed plan.
#pragma once

#include <string>

namespace aero {

// A time as whole hours right-aligned in 3 columns, "+" and the minutes rounded to
// two digits: 1 h 5 min gives "  1+05". A negative time (fuel exhausted before the
// destination) carries its sign before the hours: -0.1 h gives " -0+06".
std::string FormatPlanTime(double hours, double minutes);

// A wind as three-digit direction, "/" and two-digit speed: "270/15", "005/08".
std::string FormatWind(int direction, int speed);

// The stand-in for a figure that cannot be computed: `width` asterisks.
std::string Unavailable(int width);

}  // namespace aero
