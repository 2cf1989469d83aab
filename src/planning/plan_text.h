// Texts of plan figures shared by the plan's renderers: the flight plan screen,
// the warnings, the printed form and the PDF pages.
#pragma once

#include <string>

namespace aero {

// A time as whole hours right-aligned in 3 columns, "+" and the minutes rounded to
// two digits: 1 h 5 min gives "  1+05". A negative time (fuel exhausted before the
// destination) carries its sign before the hours: -0.1 h gives " -0+06".
std::string FormatPlanTime(double hours, double minutes);

// A course or heading in degrees as three digits with leading zeros, taken round
// the compass first: 45.3 gives "045", -10 "350", and 359.6 "360" (rounded, never
// wrapped to "000").
std::string ThreeDigitCourse(double degrees);

// A wind as three-digit direction, "/" and two-digit speed: "270/15", "005/08".
std::string FormatWind(int direction, int speed);

// A whole number with commas between the thousands, as the alert texts write a
// height: 12500 gives "12,500", 9500 "9,500", 500 "500".
std::string FormatThousands(double value);

// The stand-in for a figure that cannot be computed: `width` asterisks.
std::string Unavailable(int width);

// `value` in a field of `width` columns so that the field never grows: with
// `decimals` decimals when that fits, else without decimals, else asterisks.
// 2107.3 in 5.1 gives " 2107", -1418.7 gives "-1419", 123456 gives "*****".
std::string FormatFitted(double value, int width, int decimals);

// A time of FormatPlanTime in its six columns, or "  ****" when it does not fit
// or is not known.
std::string FittedPlanTime(double hours, double minutes, bool known = true);

}  // namespace aero
