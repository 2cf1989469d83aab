// Plan totals at the foot of the flight plan: total time in hours and minutes, the
// fuel, time and range left at the destination, the descent point and the first
// leg's climb figures.
#pragma once

#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// The climb figure that marks "not available" (first leg above the ceiling).
inline constexpr double kNotAvailable = 9999.9;

// Runs once after every leg has been computed. Figures that cannot be computed
// are left finite (0) and reported by the predicates below: the descent point
// without a descent rate, the endurance without a fuel flow.
void ComputeTotals(FlightPlanState& plan, const Route& route);

// Splits a time in hours into whole hours (truncated toward zero) and minutes,
// carrying minutes that round to 60 into the hours. A negative time gives a
// negative hours and minutes pair (-0.1 h: 0 and -6).
void SplitHours(double time, double& hours, double& minutes);

// The descent point is known: a positive descent rate and a cruise ground speed
// on the last leg.
bool DescentKnown(const FlightPlanState& plan, const Route& route);
// The fuel left at the destination is known: every leg can be flown as planned.
bool FuelRemainingKnown(const FlightPlanState& plan, const Route& route);
// Endurance, reserve time and range are known: the fuel left is known and the
// aircraft has a fuel flow at the cruise power.
bool ReserveKnown(const FlightPlanState& plan, const Route& route);

}  // namespace aero
