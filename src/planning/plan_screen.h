// The flight plan screen: computes the plan and draws its header, one row per leg,
// the totals and what remains at the destination, the takeoff, climb and descent
// figures, and the alert banners of row 24.
#pragma once

#include "app/program.h"

namespace aero {

// Computes and shows the plan of prog.plan over prog.route. With ten legs or more
// the takeoff figures go to a page of their own, after a key.
void ShowFlightPlan(Program& prog);
// The takeoff, climb and descent figures on rows L+12 to L+14 (nine legs or fewer).
void ShowTakeoffBox(Program& prog);
// The same figures on a page of their own (ten legs or more).
void ShowTakeoffPage(Program& prog);
// The banners of row 24; sets AltitudeAlert.
void CheckAlerts(Program& prog);

// Banner of a plan with a leg that cannot be flown as planned, on row 24.
inline constexpr int kNotFlyableColumn = 50;
inline constexpr const char* kNotFlyableBanner = "LEG NOT FLYABLE";

}  // namespace aero
