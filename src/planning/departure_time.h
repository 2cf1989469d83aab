// The plan's clock: the departure time the pilot gave (UTC) and the time over
// each checkpoint, as the nav log shows them.
#pragma once

#include <ctime>
#include <string>

#include "planning/plan.h"

namespace aero {

// The ETA of every leg from the departure time and the nav log's enroute times
// so far. ComputePlan ends with it.
void DecideEtas(Plan& plan);

// "1430Z".
std::string UtcClockText(std::time_t t);
// "5 Jan 2026 1430Z".
std::string UtcDateClockText(std::time_t t);

}  // namespace aero
