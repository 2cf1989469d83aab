// Departure conditions and the two atmosphere rules of the performance model:
// density altitude from altitude and the day's temperature deviation, and the
// fraction of sea-level power an engine still gives at a density altitude. The
// figures approximate an aircraft's book performance from its loaded weight.
#pragma once

#include "planning/plan.h"
#include "planning/state.h"

namespace aero {

// Copies the aircraft and the inputs into `plan` and sets its departure figures,
// in this order: StandardTemp, the weight-corrected PlanClimbRate and PlanCeiling
// (only when a gross weight is known; otherwise the state's figures), the
// AbsoluteCeiling, ClimbRateLoss, the DeparturePressureAlt and
// DepartureDensityAlt (from the report's altimeter setting when the state has
// one) and the takeoff distances of the day. An aircraft that cannot climb
// (HasClimbPerformance false) gets ClimbRateLoss 0; its legs are then marked
// kAboveCeiling by the leg computation, with climb rates of 0 (or its own
// negative rate).
// plan.points must hold the route.
void ComputeDeparture(const FlightPlanState& in, Plan& plan);

// Start, taxi and takeoff fuel, charged to the first leg (gal).
double FixedFuel(const Plan& plan);

// Rate of climb (ft/min) at a density altitude of h thousand ft: falling
// linearly from PlanClimbRate at sea level to zero at the AbsoluteCeiling; for an
// aircraft that cannot climb, 0 (or its own negative rate) everywhere.
double ClimbRateAt(const Plan& plan, double h);

// Standard-atmosphere temperature (degrees F) at `elevation` ft.
double StandardTemperature(double elevation);

// Pressure altitude (ft) of a field of `elevation` ft under an altimeter
// setting of `altimeter_inhg`: elevation + (29.92 - setting) x 1000.
double PressureAltitude(double elevation, double altimeter_inhg);

// Density altitude (ft) of `altitude` (ft) with the departure airport's deviation
// from the standard temperature; no lapse to the cruise altitude is applied.
double DensityAltitude(const Plan& plan, double altitude);

// Fraction of sea-level power available at density altitude h (thousands of ft):
// 1 at sea level, about 0.85 at 5, 0.71 at 10, 0.47 at 20.
double PowerAvailable(double h);

// False when the aircraft as loaded cannot climb at all: no positive sea-level
// rate of climb, a service ceiling at or below sea level (absolute ceiling 100 ft
// or less), or an absolute ceiling at or below the departure's density altitude.
// Needs the AbsoluteCeiling and DepartureDensityAlt of ComputeDeparture.
bool HasClimbPerformance(const Plan& plan);

}  // namespace aero
