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
constexpr double kStandardSetting = 29.92;   // inHg

void CopyInputs(const FlightPlanState& in, Plan& plan) {
  plan.PlanAircraftName = in.PlanAircraftName;
  plan.PlanClimbRate = in.PlanClimbRate;
  plan.PlanClimbSpeed = in.PlanClimbSpeed;
  plan.PlanClimbGph = in.PlanClimbGph;
  plan.PlanCruiseSpeed = in.PlanCruiseSpeed;
  plan.PlanCruiseGph = in.PlanCruiseGph;
  plan.PlanCeiling = in.PlanCeiling;
  plan.PlanEngineKind = in.PlanEngineKind;
  plan.PlanMaxFuel = in.PlanMaxFuel;
  plan.PlanGroundRun = in.PlanGroundRun;
  plan.PlanFiftyFoot = in.PlanFiftyFoot;
  plan.DepartureTemp = in.DepartureTemp;
  plan.FuelOnBoard = in.FuelOnBoard;
  plan.CruisePower = in.CruisePower;
  plan.DescentRate = in.DescentRate;
  plan.HourlyRate = in.HourlyRate;
  plan.FuelPrice = in.FuelPrice;
  plan.DepartureTime = in.DepartureTime;
  plan.DepartureReport = in.DepartureReport;
  plan.DepartureAltimeter = in.DepartureAltimeter;
  plan.LoadedGrossWeight = in.LoadedGrossWeight;
  plan.LoadedMaxGross = in.LoadedMaxGross;
  plan.LoadedCg = in.LoadedCg;
  plan.LoadedFwdCgLimit = in.LoadedFwdCgLimit;
  plan.LoadedRearCgLimit = in.LoadedRearCgLimit;
  plan.LoadedRegistration = in.LoadedRegistration;
  plan.LoadedLowFwdCgLimit = in.LoadedLowFwdCgLimit;
  plan.LoadedGrossFwdCgLimit = in.LoadedGrossFwdCgLimit;
  plan.LoadedKneeWeight = in.LoadedKneeWeight;
  plan.LoadedZeroFuelWeight = in.LoadedZeroFuelWeight;
  plan.LoadedZeroFuelCg = in.LoadedZeroFuelCg;
  plan.LoadedZeroFuelWithin = in.LoadedZeroFuelWithin;
}

}  // namespace

double StandardTemperature(double elevation) { return kSeaLevelTemp - elevation * 0.001 * kLapsePer1000; }

double DensityAltitude(const Plan& plan, double altitude) {
  return altitude + (plan.DepartureTemp - plan.StandardTemp) * kDensityAltPerDeg;
}

double PressureAltitude(double elevation, double altimeter_inhg) {
  return elevation + (kStandardSetting - altimeter_inhg) * 1000;
}

double PowerAvailable(double h) { return 1 - (3.2 - 0.028 * h) * h * 0.01; }

bool HasClimbPerformance(const Plan& plan) {
  // The line of climb rates runs from the sea-level rate down to zero at the
  // absolute ceiling. With that ceiling at or below the departure's density
  // altitude, or a service ceiling at or below sea level, the aircraft cannot climb
  // where it is, and the line is so steep that its rates mean nothing (a ceiling a
  // foot above sea level would give millions of ft/min).
  const double lowest_ceiling = std::max(kCeilingMargin, plan.DepartureDensityAlt);
  return plan.PlanClimbRate > 0 && plan.AbsoluteCeiling > lowest_ceiling;
}

double ClimbRateAt(const Plan& plan, double h) {
  // An aircraft that cannot climb has no line of climb rates to read.
  if (!HasClimbPerformance(plan)) return std::min(plan.PlanClimbRate, 0.0);
  return plan.PlanClimbRate - plan.ClimbRateLoss * h;
}

double FixedFuel(const Plan& plan) { return 0.35 * plan.PlanClimbGph * 0.4; }

void ComputeDeparture(const FlightPlanState& in, Plan& plan) {
  CopyInputs(in, plan);
  const double elevation = plan.Departure().RouteElev;
  plan.StandardTemp = StandardTemperature(elevation);
  // Without a gross weight the figures stay as they are: the profile's after an
  // aircraft was chosen, or those of the last computation that had one.
  if (in.LoadedGrossWeight > 0) {
    const double under_max = in.LoadedMaxGross - in.LoadedGrossWeight;
    plan.PlanClimbRate = under_max * kClimbPerLb + in.BaseClimbRate;
    plan.PlanCeiling = under_max * kCeilingPerLb + in.BaseCeiling;
  }
  plan.AbsoluteCeiling = plan.PlanCeiling + kCeilingMargin;
  plan.DeparturePressureAlt = elevation;
  plan.DepartureDensityAlt = DensityAltitude(plan, elevation);
  if (in.DepartureAltimeter) {
    // The day's deviation is taken from the standard temperature at the
    // pressure altitude, as a flight computer takes it; at 29.92 this is the
    // figure above. The legs keep the altitudes the pilot reads (ComputeLeg).
    const double pa = PressureAltitude(elevation, *in.DepartureAltimeter);
    plan.DeparturePressureAlt = pa;
    plan.DepartureDensityAlt = pa + (plan.DepartureTemp - StandardTemperature(pa)) * kDensityAltPerDeg;
  }
  // The climb rate falls linearly to zero at the absolute ceiling. An aircraft that
  // cannot climb has no such line; its legs are then refused as too high.
  plan.ClimbRateLoss = HasClimbPerformance(plan) ? plan.PlanClimbRate / (plan.AbsoluteCeiling * 0.001) : 0;

  double weight_ratio = 1;  // unknown weight counts as maximum gross
  if (in.LoadedGrossWeight > 0 && in.LoadedMaxGross > 0) {
    const double r = in.LoadedGrossWeight / in.LoadedMaxGross;
    weight_ratio = r * r;
  }
  const double growth = std::exp(plan.DepartureDensityAlt * 0.001 * kTakeoffGrowth);
  plan.TakeoffRoll = growth * weight_ratio * plan.PlanGroundRun;
  plan.TakeoffFiftyFoot = growth * weight_ratio * plan.PlanFiftyFoot;
  plan.TakeoffKnown = plan.TakeoffRoll > 0 && std::isfinite(plan.TakeoffRoll) && std::isfinite(plan.TakeoffFiftyFoot);
}

}  // namespace aero
