#include "planning/totals.h"

#include <algorithm>
#include <cmath>

#include "planning/atmosphere.h"
#include "util/format.h"

namespace aero {
namespace {

void ClimbTotals(Plan& plan) {
  const PlanLeg& first = plan.legs.front();
  // The rates at the departure and at the first leg's altitude depend on the
  // density altitudes alone, whatever becomes of the leg.
  plan.TakeoffClimbRate = ClimbRateAt(plan, plan.DepartureDensityAlt * 0.001);
  plan.FirstLegClimbRate = ClimbRateAt(plan, DensityAltitude(plan, first.LegAltitude) * 0.001);
  plan.ClimbKnown = first.Flyable && first.LegClimbRateTop > 0;
  plan.ClimbMinutes = plan.ClimbKnown ? first.LegClimbTime * 60 : 0;
  plan.ClimbDistance = plan.ClimbKnown ? first.LegClimbDist : 0;
}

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

void ComputeTotals(Plan& plan) {
  if (plan.legs.empty()) return;
  const PlanLeg& last = plan.legs.back();
  // The descent and the range are flown at the last leg's cruise ground speed:
  // a last leg without a ground speed (no course, or not flyable) leaves both
  // unknown rather than worked out on a made-up one.
  const bool last_gs_known = last.HasGroundSpeed && last.LegCruiseGs > 0;
  const double cruise_gs = last_gs_known ? last.LegCruiseGs : 0;

  plan.DescentKnown = plan.DescentRate > 0 && last_gs_known;
  plan.DescentDistance = 0;
  if (plan.DescentKnown) {
    const double height = last.LegAltitude - (plan.Destination().RouteElev + kPatternHeight);
    plan.DescentDistance = cruise_gs * (height / plan.DescentRate / 60);
  }

  plan.TotalsKnown = std::all_of(plan.legs.begin(), plan.legs.end(), [](const PlanLeg& l) { return l.Flyable; });
  plan.DistanceKnown =
      std::all_of(plan.legs.begin(), plan.legs.end(), [](const PlanLeg& l) { return l.HasDistance; });
  SplitHours(plan.PlanTime, plan.PlanHours, plan.PlanMinutes);
  plan.FuelRemaining = plan.FuelOnBoard - plan.PlanFuelUsed;
  plan.FuelRemainingKnown = plan.TotalsKnown;
  const double flow = plan.CruisePower * 0.01 * plan.PlanClimbGph;
  plan.ReserveKnown = plan.FuelRemainingKnown && flow > 0;
  plan.Endurance = flow > 0 ? plan.FuelRemaining / flow : 0;
  SplitHours(plan.Endurance, plan.ReserveHours, plan.ReserveMinutes);
  plan.RangeKnown = plan.ReserveKnown && last_gs_known;
  plan.ReserveRange = cruise_gs * plan.Endurance;
  plan.ReserveFuel = flow * plan.ReserveFuelMinutes / 60;
  // As printed: the trip and the reserve to a tenth each, and their sum.
  plan.FuelRequired = RoundHalfAway(plan.PlanFuelUsed, 1) + RoundHalfAway(plan.ReserveFuel, 1);
  plan.ReserveFuelKnown = flow > 0;
  plan.FuelRequiredKnown = plan.TotalsKnown && plan.ReserveFuelKnown;
  ClimbTotals(plan);
}

}  // namespace aero
