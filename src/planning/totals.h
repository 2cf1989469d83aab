// Plan totals at the foot of the flight plan: total time in hours and minutes, the
// fuel, time and range left at the destination, the descent point and the first
// leg's climb figures.
#pragma once

#include "planning/plan.h"

namespace aero {

// Runs once after every leg has been computed. Figures that cannot be computed
// are left finite (0) and marked unknown: the time and fuel totals and the fuel
// left with a leg that cannot be flown, the total distance with a leg that has
// none, the descent point and the range at the destination without a descent
// rate or without the last leg's ground speed, the endurance without a fuel flow,
// the climb figures when the first leg's altitude cannot be reached.
void ComputeTotals(Plan& plan);

// Splits a time in hours into whole hours (truncated toward zero) and minutes,
// carrying minutes that round to 60 into the hours. A negative time gives a
// negative hours and minutes pair (-0.1 h: 0 and -6).
void SplitHours(double time, double& hours, double& minutes);

}  // namespace aero
