// The flight plan screen: draws a computed plan's header, one row per leg, the
// totals and what remains at the destination, the takeoff, climb and descent
// figures, and the alert banners of row 24. It only renders the Plan value.
#pragma once

#include <ctime>
#include <filesystem>

#include "console/console.h"
#include "planning/plan.h"

namespace aero {

// Shows `plan`. With ten legs or more the takeoff figures go to a page of their
// own, after a key.
void ShowFlightPlan(Console& con, const Plan& plan);
// The takeoff, climb and descent figures on rows L+12 to L+14 (nine legs or fewer).
void ShowTakeoffBox(Console& con, const Plan& plan);
// The same figures on a page of their own (ten legs or more).
void ShowTakeoffPage(Console& con, const Plan& plan);
// The banners of row 24.
void CheckAlerts(Console& con, const Plan& plan);

// The key that opens the runway page from the plan screen, and the footer that
// names it after the usual prompt.
inline constexpr char kRunwaysKey = 'r';
inline constexpr const char* kPlanScreenFooter = "Press any key to continue....  'r' runways";

// Waits on the plan screen (or the takeoff page after it) with that footer: the
// runway key shows the runway page over the files of `data_dir`, and the screen
// comes back as it was; any other key is returned (27 for Esc, 0 for a function
// or cursor key).
char AwaitPlanScreenKey(Console& con, const std::filesystem::path& data_dir, const Plan& plan, std::time_t now_utc);

// Banner of a plan with a leg that cannot be flown as planned, on row 24.
inline constexpr int kNotFlyableColumn = 50;
inline constexpr const char* kNotFlyableBanner = "LEG NOT FLYABLE";

}  // namespace aero
