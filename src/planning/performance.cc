#include "planning/performance.h"

#include <algorithm>
#include <cmath>

#include "planning/atmosphere.h"
#include "planning/navigation.h"
#include "planning/totals.h"
#include "util/format.h"

namespace aero {
namespace {

constexpr int kClimbSteps = 10;
constexpr double kJetClimbLossPer1000 = 0.004;
constexpr double kTurboPowerLimit = 20000;  // ft of density altitude

// Working values of one leg; only LegDensityAlt[i] outlives it for the next leg.
struct LegWork {
  double hp = 0, hc = 0;          // density altitude of climb start and cruise, 1000 ft
  double penalty = 0;             // kt
  double sigma_s = 0, sigma_c = 0;  // power fractions at hp and hc
  double k = 0;                   // climb fuel fraction
  double tc = 0;                  // cruise time, h
};

// Time (h) to change density altitude by `dh` ft with the rate falling linearly
// from `start` to `top` ft/min; each tenth of the change is timed at the rate at
// its upper end. The caller makes sure every rate of the steps is positive.
double ClimbTime(double dh, double start, double top) {
  const double step_change = (start - top) * 0.1;
  double rate = start;
  double minutes = 0;
  for (int step = 0; step < kClimbSteps; ++step) {
    rate -= step_change;
    minutes += dh * 0.1 / rate;
  }
  return minutes / 60;
}

// A leg that cannot be flown keeps finite zeros in its time and fuel results.
void ClearLegPerformance(FlightPlanState& plan, int i) {
  plan.LegClimbTime[i] = plan.LegClimbDist[i] = 0;
  plan.LegGroundSpeed[i] = plan.LegEte[i] = 0;
  plan.LegEteHours[i] = plan.LegEteMinutes[i] = 0;
  plan.LegFuel[i] = plan.LegFixedFuel[i];
}

// A leg that cannot be computed at all shows no figure: course, distance, speeds,
// climb rates, times and fuel are all cleared, and the next leg climbs on from the
// altitude reached before it.
void ClearLeg(FlightPlanState& plan, int i) {
  ClearLegPerformance(plan, i);
  plan.LegDistance[i] = 0;
  plan.LegMagCourse[i] = 0;
  plan.LegCourseText[i].clear();
  plan.LegWca[i] = 0;
  plan.LegWcaSign[i].clear();
  plan.LegClimbGs[i] = plan.LegCruiseGs[i] = 0;
  plan.LegClimbRateStart[i] = plan.LegClimbRateTop[i] = plan.LegClimbGph[i] = 0;
  plan.LegDensityAlt[i] = plan.LegDensityAlt[i - 1];
}

// The climb, cruise, time and fuel of a leg that has a course, a wind solution
// and a climb that can reach its altitude. Returns false when the cruise has no ground
// speed, with nothing of the leg's times and fuel set.
bool FlyLeg(FlightPlanState& plan, int i, LegWork& w) {
  const double da_prev = plan.LegDensityAlt[i - 1];
  const double da = plan.LegDensityAlt[i];
  const double dh = da - da_prev;
  const double cruise_speed = plan.LegCruiseGs[i] - w.penalty;
  if (cruise_speed <= 0) return false;

  const double climb_time = dh == 0 ? 0 : ClimbTime(dh, plan.LegClimbRateStart[i], plan.LegClimbRateTop[i]);
  const double climb_dist = plan.LegClimbGs[i] * climb_time;
  w.tc = (plan.LegDistance[i] - climb_dist) / cruise_speed;
  const double total_time = climb_time + w.tc;
  const bool climb_beyond_leg = climb_dist > plan.LegDistance[i];
  const bool lower_leg = da < da_prev;

  double ground_speed = total_time != 0 ? plan.LegDistance[i] / total_time : 0;
  if (climb_beyond_leg) ground_speed = plan.LegClimbGs[i];
  if (lower_leg) ground_speed = plan.LegCruiseGs[i];  // the penalty does not apply
  if (!(ground_speed > 0)) return false;

  const double power = plan.CruisePower * 0.01;
  double f = w.sigma_c;
  if (power < w.sigma_c) {
    const double climb_share = total_time != 0 ? climb_time / total_time : 0;
    f = climb_share * w.k + (1 - climb_share) * power;
  }
  if (IsTurbocharged(plan.PlanEngineKind) && da < kTurboPowerLimit && w.sigma_s == f) f = power;

  const double climb_fuel = climb_time * w.k * plan.PlanClimbGph;
  const double cruise_fuel = f * plan.PlanClimbGph * w.tc;
  const double ete = plan.LegDistance[i] / ground_speed;
  double fuel = plan.LegFixedFuel[i] + climb_fuel + cruise_fuel;
  if (climb_beyond_leg) {
    // Only part of the climb is flown: the leg ends at the altitude reached by
    // then, and the fuel is that of a leg flown wholly in the climb.
    plan.LegDensityAlt[i] = da_prev + (ete / climb_time) * dh;
    const double g = (w.sigma_s - f) * 100 / climb_dist;
    const double sigma_end = w.sigma_s - g * plan.LegDistance[i] * 0.01;
    fuel = plan.LegFixedFuel[i] + ete * ((sigma_end + w.sigma_s) / 2 * plan.PlanClimbGph);
  }
  plan.LegClimbTime[i] = climb_time;
  plan.LegClimbDist[i] = climb_dist;
  plan.LegGroundSpeed[i] = ground_speed;
  plan.LegEte[i] = ete;
  plan.LegFuel[i] = fuel;
  return true;
}

void SplitEte(FlightPlanState& plan, int i) {
  SplitHours(plan.LegEte[i], plan.LegEteHours[i], plan.LegEteMinutes[i]);
}

bool LegResultsFinite(const FlightPlanState& p, int i) {
  for (double v : {p.LegDensityAlt[i], p.LegClimbTime[i], p.LegClimbDist[i], p.LegGroundSpeed[i], p.LegEte[i],
                   p.LegFuel[i], p.LegClimbRateStart[i], p.LegClimbRateTop[i], p.LegClimbGph[i], p.LegDistance[i],
                   p.LegClimbGs[i], p.LegCruiseGs[i], p.LegMagCourse[i], p.LegEteHours[i], p.LegEteMinutes[i]}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

double AltitudePenalty(const std::string& engine_kind, double hc) {
  if (IsJet(engine_kind)) return std::fabs(45 - hc) * 2;
  if (IsTurbocharged(engine_kind)) return std::fabs(20 - hc);
  return std::fabs(8 - hc);
}

bool LegFlyable(const FlightPlanState& plan, int i) {
  return plan.LegValidity[i] == LegStatus::kOk || plan.LegValidity[i] == LegStatus::kZeroLength;
}

bool PlanFlyable(const FlightPlanState& plan, const Route& route) {
  for (int i = 1; i < route.RouteCount; ++i) {
    if (!LegFlyable(plan, i)) return false;
  }
  return true;
}

void ComputeLeg(FlightPlanState& plan, const Route& route, int i) {
  plan.LegValidity[i] = LegStatus::kOk;
  LegWork w;
  const double true_course = LegCourseAndDistance(plan, route, i);
  plan.LegDensityAlt[i] = DensityAltitude(plan, plan.LegAltitude[i]);
  w.hc = plan.LegDensityAlt[i] * 0.001;
  w.hp = plan.LegDensityAlt[i - 1] * 0.001;
  LegGroundSpeeds(plan, i, true_course);
  w.penalty = AltitudePenalty(plan.PlanEngineKind, w.hc);
  if (HasClimbPerformance(plan)) {
    plan.LegClimbRateStart[i] = plan.PlanClimbRate - plan.ClimbRateLoss * w.hp;
    plan.LegClimbRateTop[i] = plan.PlanClimbRate - plan.ClimbRateLoss * w.hc;
  } else {
    // An aircraft that cannot climb has no line of climb rates to read: 0 ft/min
    // everywhere, or its own rate where that is already negative.
    plan.LegClimbRateStart[i] = plan.LegClimbRateTop[i] = std::min(plan.PlanClimbRate, 0.0);
  }
  w.sigma_s = PowerAvailable(w.hp);
  w.sigma_c = PowerAvailable(w.hc);
  w.k = IsJet(plan.PlanEngineKind) ? 1 - kJetClimbLossPer1000 * w.hc : (w.sigma_s + w.sigma_c) / 2;
  plan.LegClimbGph[i] = w.k * plan.PlanClimbGph;

  // The climb line reaches zero at the absolute ceiling. A leg that cruises at or
  // above that ceiling, or whose climb or descent would pass through a rate of
  // zero, cannot be flown: timing it at the climb ground speed would rest on a
  // climb time integrated through rates at or below zero, which is no figure at all.
  const bool changes_altitude = plan.LegDensityAlt[i] != plan.LegDensityAlt[i - 1];
  if (!HasClimbPerformance(plan) || plan.LegClimbRateTop[i] <= 0 ||
      (changes_altitude && plan.LegClimbRateStart[i] <= 0)) {
    MarkLeg(plan, i, LegStatus::kAboveCeiling);
  }

  if (plan.LegValidity[i] != LegStatus::kNoSolution) MagneticCourse(plan, route, i, true_course);

  if (plan.LegValidity[i] == LegStatus::kZeroLength) {
    // Nothing to fly: no time, no altitude gained; a climb goes on in the next leg.
    ClearLegPerformance(plan, i);
    plan.LegDensityAlt[i] = plan.LegDensityAlt[i - 1];
  } else if (plan.LegValidity[i] == LegStatus::kNoSolution) {
    ClearLeg(plan, i);
  } else if (plan.LegValidity[i] != LegStatus::kOk) {
    ClearLegPerformance(plan, i);
  } else if (!FlyLeg(plan, i, w)) {
    MarkLeg(plan, i, LegStatus::kNoGroundSpeed);
    ClearLegPerformance(plan, i);
  }
  SplitEte(plan, i);
  // Whatever the inputs, no figure that reaches the totals or the screen may be
  // infinite or no number.
  if (!LegResultsFinite(plan, i)) {
    plan.LegValidity[i] = LegStatus::kNoSolution;
    ClearLeg(plan, i);
  }
  plan.PlanDistance += plan.LegDistance[i];
  plan.PlanFuelUsed += plan.LegFuel[i];
  plan.PlanTime += plan.LegEte[i];

  if (plan.LegWindSpeed[i] > 29) plan.WindsAlert = true;
  if (plan.LegAltitude[i] >= 12500) plan.OxygenAlert = true;
}

void ComputePlan(FlightPlanState& plan, const Route& route) {
  plan.OxygenAlert = plan.WindsAlert = false;
  plan.PlanDistance = plan.PlanFuelUsed = plan.PlanTime = 0;
  ComputeDeparture(plan, route);
  for (int i = 1; i < route.RouteCount; ++i) ComputeLeg(plan, route, i);
  ComputeTotals(plan, route);
}

}  // namespace aero
