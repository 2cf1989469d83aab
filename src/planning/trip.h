// Trip totals: the Hobbs time, distance, fuel and expenses of the plans flown one
// after another without going back to the main menu. Each plan counts once: a
// plan shown again after a change is first taken out, then added anew, and only
// what was added is ever taken out, so no total goes negative.
#pragma once

#include "planning/plan.h"
#include "planning/state.h"

namespace aero {

// Counts the computed plan in the trip totals: its Hobbs time (time enroute plus
// kHobbsAllowance), distance, fuel and both expenses. A plan already counted is
// taken out first. A plan with a leg that cannot be flown has no total time or
// fuel: it is not added, PlanInTrip stays false and false is returned.
bool AddPlanToTrip(FlightPlanState& state, const Plan& plan);

// Takes the current plan out of the trip totals again, with the figures it was
// added with. Does nothing when the plan is not counted.
void RemovePlanFromTrip(FlightPlanState& state);

// The current plan stays in the trip for good (a following routing begins): the
// next removal concerns the next plan only.
void KeepPlanInTrip(FlightPlanState& state);

}  // namespace aero
