// The "Warning Messages and Trip Totals" screen shown after a plan: boxes for the
// fuel reserve, oxygen, the hemispheric cruising altitude rule and strong winds,
// then the running totals of the trip.
#pragma once

#include "console/console.h"
#include "planning/plan.h"
#include "planning/state.h"

namespace aero {

// Draws the whole screen from the computed plan and the trip totals and returns;
// the caller waits for a key.
void ShowWarningsAndTotals(Console& con, const Plan& plan, const TripTotals& trip);

}  // namespace aero
