// The flight plan screen: computes the plan and draws its header, one row per leg,
// the totals and what remains at the destination, the takeoff, climb and descent
// figures, and the alert banners of row 24.
#pragma once

#include "console/console.h"
#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// Computes and shows the plan of plan over route. With ten legs or more
// the takeoff figures go to a page of their own, after a key.
void ShowFlightPlan(Console& con, FlightPlanState& plan, const Route& route);
// The takeoff, climb and descent figures on rows L+12 to L+14 (nine legs or fewer).
void ShowTakeoffBox(Console& con, FlightPlanState& plan, const Route& route);
// The same figures on a page of their own (ten legs or more).
void ShowTakeoffPage(Console& con, FlightPlanState& plan, const Route& route);
// The banners of row 24; sets AltitudeAlert.
void CheckAlerts(Console& con, FlightPlanState& plan, const Route& route);

// Banner of a plan with a leg that cannot be flown as planned, on row 24.
inline constexpr int kNotFlyableColumn = 50;
inline constexpr const char* kNotFlyableBanner = "LEG NOT FLYABLE";

}  // namespace aero
