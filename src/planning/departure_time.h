// The plan's clock: the departure time the pilot gave (UTC) and the time over
// each checkpoint, as the nav log shows them.
#pragma once

#include <ctime>
#include <string>

#include "planning/plan.h"

namespace aero {

// The ETD and the flight's date of the nav log, and the ETA of each of its rows
// from the departure time and the enroute times so far; blank without a
// departure time. ComputePlan ends with it, after DecideNavLogFigures.
void DecideEtas(Plan& plan);

// "1430Z".
std::string UtcClockText(std::time_t t);
// "5 Jan 2026 1430Z".
std::string UtcDateClockText(std::time_t t);
// "5 Jan 2026".
std::string UtcDateText(std::time_t t);

}  // namespace aero
