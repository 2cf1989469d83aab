#include "planning/totals.h"

#include <cmath>

#include "planning/performance.h"
#include "util/format.h"

namespace aero {
namespace {

constexpr double kPatternHeight = 800;  // ft above the destination

double CruiseFuelFlow(const FlightPlanState& plan) { return plan.CruisePower * 0.01 * plan.PlanClimbGph; }

}  // namespace

void SplitHours(double time, double& hours, double& minutes) {
  hours = std::trunc(time);
  minutes = (time - hours) * 60;
  const double shown = RoundHalfAway(minutes, 0);
  if (shown == 60 || shown == -60) {
    hours += shown > 0 ? 1 : -1;
    minutes = 0;
  }
}

bool DescentKnown(const FlightPlanState& plan, const Route& route) {
  return plan.DescentRate > 0 && plan.LegCruiseGs[route.RouteCount - 1] > 0;
}

bool FuelRemainingKnown(const FlightPlanState& plan, const Route& route) { return PlanFlyable(plan, route); }

bool ReserveKnown(const FlightPlanState& plan, const Route& route) {
  return FuelRemainingKnown(plan, route) && CruiseFuelFlow(plan) > 0;
}

void ComputeTotals(FlightPlanState& plan, const Route& route) {
  const int last = route.RouteCount - 1;
  const int dest = route.RouteCount;
  const double cruise_gs = plan.LegCruiseGs[last];

  plan.DescentDistance = 0;
  if (DescentKnown(plan, route)) {
    const double height = plan.LegAltitude[last] - (route.RouteElev[dest] + kPatternHeight);
    plan.DescentDistance = cruise_gs * (height / plan.DescentRate / 60);
  }

  SplitHours(plan.PlanTime, plan.PlanHours, plan.PlanMinutes);
  plan.FuelRemaining = plan.FuelOnBoard - plan.PlanFuelUsed;
  const double flow = CruiseFuelFlow(plan);
  plan.Endurance = flow > 0 ? plan.FuelRemaining / flow : 0;
  SplitHours(plan.Endurance, plan.ReserveHours, plan.ReserveMinutes);
  plan.ReserveRange = cruise_gs * plan.Endurance;

  plan.ClimbMinutes = plan.LegClimbTime[1] * 60;
  if (plan.LegClimbRateTop[1] <= 0 || !LegFlyable(plan, 1)) {
    plan.ClimbMinutes = kNotAvailable;
    plan.LegClimbDist[1] = kNotAvailable;
  }
}

}  // namespace aero
