#include "planning/atmosphere.h"

#include <algorithm>
#include <cmath>

namespace aero {
namespace {

constexpr double kSeaLevelTemp = 59;        // deg F
constexpr double kLapsePer1000 = 3.5;       // deg F per 1000 ft
constexpr double kDensityAltPerDeg = 63.3;  // ft per deg F above standard
constexpr double kClimbPerLb = 0.6;         // ft/min per lb below max gross
constexpr double kCeilingPerLb = 3.75;      // ft per lb below max gross
constexpr double kCeilingMargin = 100;      // service ceiling to zero climb, ft
constexpr double kTakeoffGrowth = 0.110597;  // per 1000 ft of density altitude

}  // namespace

double DensityAltitude(const FlightPlanState& plan, double altitude) {
  return altitude + (plan.DepartureTemp - plan.StandardTemp) * kDensityAltPerDeg;
}

double PowerAvailable(double h) { return 1 - (3.2 - 0.028 * h) * h * 0.01; }

bool HasClimbPerformance(const FlightPlanState& plan) {
  // The line of climb rates runs from the sea-level rate down to zero at the
  // absolute ceiling. With that ceiling at or below the departure's density
  // altitude, or a service ceiling at or below sea level, the aircraft cannot climb
  // where it is, and the line is so steep that its rates mean nothing (a ceiling a
  // foot above sea level would give millions of ft/min).
  const double lowest_ceiling = std::max(kCeilingMargin, plan.LegDensityAlt[0]);
  return plan.PlanClimbRate > 0 && plan.AbsoluteCeiling > lowest_ceiling;
}

void ComputeDeparture(FlightPlanState& plan, const Route& route) {
  const double elevation = route.RouteElev[1];
  plan.LegFixedFuel[1] = 0.35 * plan.PlanClimbGph * 0.4;
  plan.LegAltitude[0] = elevation;
  plan.StandardTemp = kSeaLevelTemp - plan.LegAltitude[0] * 0.001 * kLapsePer1000;
  // Without a gross weight the figures stay as they are: the profile's after an
  // aircraft was chosen, or those of the last computation that had one.
  if (plan.LoadedGrossWeight > 0) {
    const double under_max = plan.LoadedMaxGross - plan.LoadedGrossWeight;
    plan.PlanClimbRate = under_max * kClimbPerLb + plan.BaseClimbRate;
    plan.PlanCeiling = under_max * kCeilingPerLb + plan.BaseCeiling;
  }
  plan.AbsoluteCeiling = plan.PlanCeiling + kCeilingMargin;
  plan.LegDensityAlt[0] = DensityAltitude(plan, elevation);
  // The climb rate falls linearly to zero at the absolute ceiling. An aircraft that
  // cannot climb has no such line; its legs are then refused as too high.
  plan.ClimbRateLoss = HasClimbPerformance(plan) ? plan.PlanClimbRate / (plan.AbsoluteCeiling * 0.001) : 0;

  double weight_ratio = 1;  // unknown weight counts as maximum gross
  if (plan.LoadedGrossWeight > 0 && plan.LoadedMaxGross > 0) {
    const double r = plan.LoadedGrossWeight / plan.LoadedMaxGross;
    weight_ratio = r * r;
  }
  const double growth = std::exp(plan.LegDensityAlt[0] * 0.001 * kTakeoffGrowth);
  plan.TakeoffRoll = growth * weight_ratio * plan.PlanGroundRun;
  plan.TakeoffFiftyFoot = growth * weight_ratio * plan.PlanFiftyFoot;
}

}  // namespace aero
