// The "Warning Messages and Trip Totals" screen shown after a plan: boxes for the
// fuel reserve, oxygen, the hemispheric cruising altitude rule and strong winds,
// then the running totals of the trip.
#pragma once

#include "console/console.h"
#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// Draws the whole screen from the computed plan and returns; the caller waits for
// a key. Makes its own hemispheric check, which sets AltitudeAlert again.
void ShowWarningsAndTotals(Console& con, FlightPlanState& plan, const Route& route);

}  // namespace aero
