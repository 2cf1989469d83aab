#include "planning/plan.h"

#include "util/format.h"

namespace aero {

bool ViolatesHemisphericRule(double magnetic_course, double altitude) {
  const long thousands = static_cast<long>(RoundHalfAway(altitude * 0.1, 0)) / 100;
  const bool even = thousands % 2 == 0;
  if (magnetic_course >= 0 && magnetic_course <= 179.5) return even;
  if (magnetic_course >= 179.6 && magnetic_course <= 359.5) return !even;
  return false;
}

namespace {

FuelReserve JudgeReserve(const Plan& p) {
  if (!p.ReserveKnown) return FuelReserve::kUnknown;
  if (p.Endurance < 0) return FuelReserve::kExhausted;
  if (p.Endurance < kReserveWarningHours) return FuelReserve::kWarning;
  if (p.Endurance < kReserveCautionHours) return FuelReserve::kCaution;
  return FuelReserve::kAmple;
}

void JudgeWeightAndBalance(Plan& p) {
  p.OverGrossBy = p.LoadedGrossWeight - p.LoadedMaxGross;
  p.UnderGrossBy = p.LoadedMaxGross - p.LoadedGrossWeight;
  p.OverGross = p.LoadedGrossWeight > p.LoadedMaxGross;
  p.CgOutside = p.LoadedCg > p.LoadedRearCgLimit || p.LoadedCg < p.LoadedFwdCgLimit;
  if (p.LoadedGrossWeight <= 0) {
    p.Wb = WeightBalance::kNotCalculated;
  } else {
    p.Wb = p.OverGross || p.CgOutside ? WeightBalance::kOutsideLimits : WeightBalance::kWithinLimits;
  }
}

void DecideDestinationTpa(Plan& p) {
  if (p.points.empty()) return;
  const RoutePoint& dest = p.Destination();
  p.DestinationTpaTyped = !Trim(dest.RouteTpa).empty();
  p.DestinationTpaEstimate = RoundHalfAway((dest.RouteElev + kPatternHeight) / 100.0, 0) * 100;
}

}  // namespace

void DecideShownFigures(PlanLeg& leg) {
  leg.Flyable = leg.Status == LegStatus::kOk || leg.Status == LegStatus::kZeroLength;
  // A leg of no length has no course, and one that could not be computed has none
  // worth showing.
  leg.HasCourse = leg.Status != LegStatus::kZeroLength && leg.Status != LegStatus::kNoSolution;
  leg.HasDistance = leg.Status != LegStatus::kNoSolution;
  leg.HasWca = leg.HasCourse && leg.Status != LegStatus::kNoWindSolution;
  leg.HasGroundSpeed = leg.Flyable && leg.HasCourse;
  // The average fuel flow leaves out the start and taxi allowance; a leg with no
  // time has none.
  leg.HasFuelFlow = leg.Flyable && leg.LegEte > 0;
  leg.LegFuelFlow = leg.HasFuelFlow ? (leg.LegFuel - leg.LegFixedFuel) / leg.LegEte : 0;
}

void DecideAlerts(Plan& plan) {
  plan.Flyable = true;
  plan.AltitudeAlert = plan.WindsAlert = plan.OxygenAlert = false;
  for (PlanLeg& leg : plan.legs) {
    // A leg without a course has none to judge.
    leg.AltitudeAlert = leg.HasCourse && ViolatesHemisphericRule(leg.LegMagCourse, leg.LegAltitude);
    leg.WindsAlert = leg.LegWindSpeed >= kHighWindSpeed;
    leg.OxygenAlert = leg.LegAltitude >= kOxygenAltitude;
    plan.Flyable = plan.Flyable && leg.Flyable;
    plan.AltitudeAlert = plan.AltitudeAlert || leg.AltitudeAlert;
    plan.WindsAlert = plan.WindsAlert || leg.WindsAlert;
    plan.OxygenAlert = plan.OxygenAlert || leg.OxygenAlert;
  }
  plan.Reserve = JudgeReserve(plan);
  plan.EnduranceMinutes = plan.Endurance * 60;
  JudgeWeightAndBalance(plan);
  DecideDestinationTpa(plan);
  plan.HobbsTime = plan.PlanTime + kHobbsAllowance;
  plan.PlanAircraftExpense = plan.HobbsTime * plan.HourlyRate;
  plan.PlanFuelExpense = plan.FuelPrice * plan.PlanFuelUsed;
}

std::vector<std::string> LegNames(const Plan& plan, bool (*pick)(const PlanLeg&)) {
  std::vector<std::string> names;
  for (const PlanLeg& leg : plan.legs) {
    if (pick(leg)) names.push_back(leg.Name);
  }
  return names;
}

}  // namespace aero
