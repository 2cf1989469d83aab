#include "planning/performance.h"

#include <algorithm>
#include <cmath>

#include "planning/atmosphere.h"
#include "planning/departure_time.h"
#include "planning/navigation.h"
#include "planning/totals.h"
#include "util/format.h"

namespace aero {
namespace {

constexpr int kClimbSteps = 10;
constexpr double kJetClimbLossPer1000 = 0.004;
constexpr double kTurboPowerLimit = 20000;  // ft of density altitude

// Working values of one leg; only its LegDensityAlt outlives it for the next leg.
struct LegWork {
  double da_before = 0;           // density altitude reached before the leg, ft
  double hp = 0, hc = 0;          // density altitude of climb start and cruise, 1000 ft
  double penalty = 0;             // kt
  double sigma_s = 0, sigma_c = 0;  // power fractions at hp and hc
  double k = 0;                   // climb fuel fraction
  double tc = 0;                  // cruise time, h
  bool lower = false;             // below the altitude reached so far: no climb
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
void ClearLegPerformance(PlanLeg& leg) {
  leg.LegClimbTime = leg.LegClimbDist = 0;
  leg.LegClimbFuel = leg.LegCruiseFuel = 0;
  leg.LegGroundSpeed = leg.LegEte = 0;
  leg.LegEteHours = leg.LegEteMinutes = 0;
  leg.LegFuel = leg.LegFixedFuel;
}

// A leg that cannot be computed at all shows no figure: course, distance, speeds,
// climb rates, times and fuel are all cleared, and the next leg climbs on from the
// altitude reached before it.
void ClearLeg(PlanLeg& leg, double da_before) {
  ClearLegPerformance(leg);
  leg.LegDistance = 0;
  leg.LegMagCourse = 0;
  leg.LegCourseText.clear();
  leg.LegWca = leg.LegClimbWca = 0;
  leg.LegWcaSign.clear();
  leg.LegClimbGs = leg.LegCruiseGs = 0;
  leg.LegTas = 0;
  leg.LegClimbRateStart = leg.LegClimbRateTop = leg.LegClimbGph = 0;
  leg.LegDensityAlt = da_before;
}

// The climb, cruise, time and fuel of a leg that has a course, a wind solution
// and a climb that can reach its altitude. Returns false when the leg has no
// ground speed, with nothing of the leg's times and fuel set. A lower leg has no
// climb: it is timed and fuelled as a level leg at its own altitude, so it never
// costs less than one.
bool FlyLeg(const Plan& plan, PlanLeg& leg, LegWork& w) {
  const double da = leg.LegDensityAlt;
  const double dh = w.lower ? 0 : da - w.da_before;
  // The altitude penalty is in the airspeed the cruise ground speed comes from.
  const double cruise_speed = leg.LegCruiseGs;
  if (cruise_speed <= 0) return false;

  const double climb_time = dh == 0 ? 0 : ClimbTime(dh, leg.LegClimbRateStart, leg.LegClimbRateTop);
  const double climb_dist = leg.LegClimbGs * climb_time;
  w.tc = (leg.LegDistance - climb_dist) / cruise_speed;
  const double total_time = climb_time + w.tc;
  const bool climb_beyond_leg = climb_dist > leg.LegDistance;

  double ground_speed = total_time != 0 ? leg.LegDistance / total_time : 0;
  if (climb_beyond_leg) ground_speed = leg.LegClimbGs;
  if (!(ground_speed > 0)) return false;

  const double power = plan.CruisePower * 0.01;
  double f = w.sigma_c;
  if (power < w.sigma_c) {
    const double climb_share = total_time != 0 ? climb_time / total_time : 0;
    f = climb_share * w.k + (1 - climb_share) * power;
  }
  if (IsTurbocharged(plan.PlanEngineKind) && da < kTurboPowerLimit && w.sigma_s == f) f = power;

  double climb_fuel = climb_time * w.k * plan.PlanClimbGph;
  double cruise_fuel = f * plan.PlanClimbGph * w.tc;
  const double ete = leg.LegDistance / ground_speed;
  if (climb_beyond_leg) {
    // Only part of the climb is flown: the leg ends at the altitude reached by
    // then, and the fuel is that of a leg flown wholly in the climb.
    leg.LegDensityAlt = w.da_before + (ete / climb_time) * dh;
    const double g = (w.sigma_s - f) * 100 / climb_dist;
    const double sigma_end = w.sigma_s - g * leg.LegDistance * 0.01;
    climb_fuel = ete * ((sigma_end + w.sigma_s) / 2 * plan.PlanClimbGph);
    cruise_fuel = 0;
  }
  leg.LegClimbTime = climb_time;
  leg.LegClimbDist = climb_dist;
  leg.LegGroundSpeed = ground_speed;
  leg.LegEte = ete;
  leg.LegClimbFuel = climb_fuel;
  leg.LegCruiseFuel = cruise_fuel;
  leg.LegFuel = leg.LegFixedFuel + climb_fuel + cruise_fuel;
  return true;
}

bool LegResultsFinite(const PlanLeg& l) {
  for (double v : {l.LegDensityAlt, l.LegClimbTime, l.LegClimbDist, l.LegGroundSpeed, l.LegEte, l.LegFuel,
                   l.LegClimbRateStart, l.LegClimbRateTop, l.LegClimbGph, l.LegDistance, l.LegClimbGs,
                   l.LegCruiseGs, l.LegMagCourse, l.LegEteHours, l.LegEteMinutes}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The climb rates, power and fuel fractions of the leg; marks it kAboveCeiling
// when the climb line cannot carry it to its altitude.
void ClimbFigures(const Plan& plan, PlanLeg& leg, LegWork& w) {
  leg.LegClimbRateStart = ClimbRateAt(plan, w.hp);
  leg.LegClimbRateTop = ClimbRateAt(plan, w.hc);
  w.sigma_s = PowerAvailable(w.hp);
  w.sigma_c = PowerAvailable(w.hc);
  w.k = IsJet(plan.PlanEngineKind) ? 1 - kJetClimbLossPer1000 * w.hc : (w.sigma_s + w.sigma_c) / 2;
  leg.LegClimbGph = w.k * plan.PlanClimbGph;
  // The climb line reaches zero at the absolute ceiling. A leg that cruises at or
  // above that ceiling, or whose climb would pass through a rate of zero, cannot
  // be flown: timing it at the climb ground speed would rest on a climb time
  // integrated through rates at or below zero, which is no figure at all.
  const bool climbs = w.hc != w.hp;
  if (!HasClimbPerformance(plan) || leg.LegClimbRateTop <= 0 || (climbs && leg.LegClimbRateStart <= 0)) {
    MarkLeg(leg, LegStatus::kAboveCeiling);
  }
}

}  // namespace

double AltitudePenalty(const std::string& engine_kind, double hc) {
  if (IsJet(engine_kind)) return std::fabs(45 - hc) * 2;
  if (IsTurbocharged(engine_kind)) return std::fabs(20 - hc);
  return std::fabs(8 - hc);
}

void ComputeLeg(const FlightPlanState& in, Plan& plan, std::size_t k) {
  PlanLeg& leg = plan.legs[k];
  const RoutePoint& from = plan.points[k];
  const RoutePoint& to = plan.points[k + 1];
  leg.Status = LegStatus::kOk;
  leg.Name = from.RouteId + "-" + to.RouteId;
  static_cast<LegInput&>(leg) = in.LegInputs.at(k);
  leg.LegFixedFuel = k == 0 ? FixedFuel(plan) : 0;

  LegWork w;
  // The legs climb in the altitudes the pilot reads, from the field's elevation
  // with the day's temperature deviation: a report's altimeter setting moves the
  // field and the cruise alike, so it changes the takeoff but not the climb.
  // Without one this is DepartureDensityAlt.
  w.da_before = k == 0 ? DensityAltitude(plan, plan.Departure().RouteElev) : plan.legs[k - 1].LegDensityAlt;
  const double true_course = LegCourseAndDistance(from, to, leg);
  leg.LegTrueCourse = true_course;
  leg.LegMagVar = from.RouteMagVar;
  leg.LegDensityAlt = DensityAltitude(plan, leg.LegAltitude);
  w.lower = leg.LegDensityAlt < w.da_before;
  w.hc = leg.LegDensityAlt * 0.001;
  w.hp = w.lower ? w.hc : w.da_before * 0.001;  // a lower leg starts no climb
  w.penalty = AltitudePenalty(plan.PlanEngineKind, w.hc);
  // The wind triangle is solved on the true course in whole degrees, as the nav
  // log prints it and a pilot measures it, so that a pilot's computer gives the
  // WCA and the ground speed back from the printed figures.
  LegGroundSpeeds(in, leg, w.da_before, RoundHalfAway(true_course, 0), w.penalty);
  ClimbFigures(plan, leg, w);

  if (leg.Status != LegStatus::kNoSolution) MagneticCourse(leg, from.RouteMagVar, true_course);

  if (leg.Status == LegStatus::kZeroLength) {
    // Nothing to fly: no time, no altitude gained; a climb goes on in the next leg.
    // Without a course there is no wind triangle, and so no ground speed.
    ClearLegPerformance(leg);
    leg.LegDensityAlt = w.da_before;
    leg.LegClimbGs = leg.LegCruiseGs = 0;
    leg.LegWca = leg.LegClimbWca = 0;
    leg.LegWcaSign.clear();
  } else if (leg.Status == LegStatus::kNoSolution) {
    ClearLeg(leg, w.da_before);
  } else if (leg.Status != LegStatus::kOk) {
    ClearLegPerformance(leg);
  } else if (!FlyLeg(plan, leg, w)) {
    MarkLeg(leg, LegStatus::kNoGroundSpeed);
    ClearLegPerformance(leg);
  }
  SplitHours(leg.LegEte, leg.LegEteHours, leg.LegEteMinutes);
  // Whatever the inputs, no figure that reaches the totals or the screen may be
  // infinite or no number.
  if (!LegResultsFinite(leg)) {
    leg.Status = LegStatus::kNoSolution;
    ClearLeg(leg, w.da_before);
  }
  DecideShownFigures(leg);
  plan.PlanDistance += leg.LegDistance;
  plan.PlanFuelUsed += leg.LegFuel;
  plan.PlanTime += leg.LegEte;
}

Plan ComputePlan(const FlightPlanState& in, const Route& route) {
  Plan plan;
  plan.points = route.points;
  plan.legs.resize(plan.points.size() > 1 ? plan.points.size() - 1 : 0);
  if (plan.points.empty()) return plan;
  ComputeDeparture(in, plan);
  for (std::size_t k = 0; k < plan.legs.size(); ++k) ComputeLeg(in, plan, k);
  ComputeTotals(plan);
  DecideAlerts(plan);
  DecideNavLogFigures(plan);
  DecideEtas(plan);
  return plan;
}

}  // namespace aero
