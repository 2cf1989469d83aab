// Departure conditions and the two atmosphere rules of the performance model:
// density altitude from altitude and the day's temperature deviation, and the
// fraction of sea-level power an engine still gives at a density altitude. The
// figures approximate an aircraft's book performance from its loaded weight.
#pragma once

#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// Sets, in this order, the start, taxi and takeoff fuel LegFixedFuel[1], the
// departure elevation LegAltitude[0], StandardTemp, the weight-corrected
// PlanClimbRate and PlanCeiling (only when a gross weight is known), AbsoluteCeiling,
// ClimbRateLoss, the departure density altitude LegDensityAlt[0] and the takeoff
// distances of the day. An aircraft that cannot climb (HasClimbPerformance false)
// gets ClimbRateLoss 0; its legs are then marked kAboveCeiling by the leg
// computation, with climb rates of 0 (or its own negative rate).
void ComputeDeparture(FlightPlanState& plan, const Route& route);

// Density altitude (ft) of `altitude` (ft) with the departure airport's deviation
// from the standard temperature; no lapse to the cruise altitude is applied.
double DensityAltitude(const FlightPlanState& plan, double altitude);

// Fraction of sea-level power available at density altitude h (thousands of ft):
// 1 at sea level, about 0.85 at 5, 0.71 at 10, 0.47 at 20.
double PowerAvailable(double h);

// False when the aircraft as loaded cannot climb at all: no positive sea-level
// rate of climb, a service ceiling at or below sea level (absolute ceiling 100 ft
// or less), or an absolute ceiling at or below the departure's density altitude.
// Needs AbsoluteCeiling and LegDensityAlt[0] of ComputeDeparture.
bool HasClimbPerformance(const FlightPlanState& plan);

}  // namespace aero
