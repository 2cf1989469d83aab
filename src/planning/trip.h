// Trip totals: the Hobbs time, distance, fuel and expenses of the plans flown one
// after another without going back to the main menu. Each plan counts once: a
// plan shown again after a change is first taken out, then added anew, and only
// what was added is ever taken out, so no total goes negative.
#pragma once

#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// Hobbs time charged per plan on top of the time enroute (start, taxi, run-up).
inline constexpr double kHobbsAllowance = 0.3;  // hours

// Counts the computed plan in the trip totals: PlanAircraftExpense :=
// (PlanTime + 0.3) x HourlyRate, then Hobbs time, distance, fuel and both
// expenses added, and PlanInTrip set. A plan already counted is taken out first.
// A plan with a leg that cannot be flown has no total time or fuel: it is not
// added, PlanAircraftExpense is 0, PlanInTrip stays false and false is returned.
bool AddPlanToTrip(FlightPlanState& plan, const Route& route);

// Takes the current plan out of the trip totals again, with the figures it was
// added with (the plan has not been recomputed in between). Does nothing when the
// plan is not counted.
void RemovePlanFromTrip(FlightPlanState& plan);

// The current plan stays in the trip for good (a following routing begins): the
// next removal concerns the next plan only.
void KeepPlanInTrip(FlightPlanState& plan);

}  // namespace aero
