/*
 * Turns a record, the typed weights and the fuel into gross weight, moment, centre of gravity and
 * verdicts, and prepares the figures for a chart of the envelope. ComputeLoading produces the
 * summary; PointsOf derives the takeoff and zero-fuel points from it, and RangeFor sizes the axes
 * around them. The forward limit comes from CgEnvelope::ForwardAt in both the summary and the
 * points, so they agree. Nothing here keeps state between calls.
 */
#include "weightbalance/wb_calc.h"

#include <algorithm>
#include <cmath>

namespace aero {

namespace {

// Sums of a dozen products carry rounding errors of the order of 1e-12; a loading
// brought to exactly the maximum gross weight by the fuel adjustment, or a CG on a
// limit, must count as within, never as "overweight by 0.0".
constexpr double kWeightTolerance = 1e-6;  // lbs
constexpr double kArmTolerance = 1e-9;     // in

}  // namespace

int AbsentStations(const WbRecord& rec) {
  int absent = 0;
  for (const OptionalStation& st : kOptionalStations) absent += StationPresent(rec, st) ? 0 : 1;
  return absent;
}

double ForwardCgLimit(const WbRecord& rec, double weight) { return EnvelopeOf(rec).ForwardAt(weight); }

double CgEnvelope::ForwardAt(double weight) const {
  const double knee = knee_weight, gross = max_gross;
  const double fwd = forward_limit, gross_fwd = gross_forward_limit;
  // These tests come first so that the division below never meets a zero length. With limits 35
  // and 39, knee 2000 and gross 2400, a weight of 2200 gives 35 + 200 / 400 * 4 = 37.
  if (knee == 0 || gross_fwd == 0 || weight < knee) return fwd;
  if (gross == knee) return gross_fwd;
  return fwd + (weight - knee) / (gross - knee) * (gross_fwd - fwd);
}

bool CgEnvelope::Contains(double weight, double cg) const {
  return max_gross - weight >= -kWeightTolerance && ForwardAt(weight) - kArmTolerance <= cg &&
         cg <= rear_limit + kArmTolerance;
}

CgEnvelope EnvelopeOf(const WbRecord& rec) {
  return {rec.CgForwardLimit, rec.GrossCgForwardLimit, rec.CgKneeWeight, rec.MaxGrossWeight, rec.CgRearLimit};
}

LoadingPoints PointsOf(const WbRecord& rec, const LoadingSummary& summary) {
  const CgEnvelope envelope = EnvelopeOf(rec);
  auto point = [&](double weight, double moment) {
    CgPoint p;
    p.weight = weight;
    // The test for 0 comes first, so no division by zero takes place; an undefined point gets cg 0
    // and is never within.
    p.defined = weight != 0 && std::isfinite(moment / weight);
    p.cg = p.defined ? moment / weight : 0;
    p.within = p.defined && envelope.Contains(weight, p.cg);
    return p;
  };
  // The fuel moment must be taken out with the same arm that ComputeLoading put in. 2400 lbs with
  // a moment of 96000 balances at 40; without 300 lbs of fuel at arm 54 it is 79800 / 2100 = 38.
  // Each point is judged against the forward limit at its own weight.
  return {point(summary.gross_weight, summary.moment),
          point(summary.gross_weight - summary.fuel_weight, summary.moment - summary.fuel_weight * rec.FuelArm)};
}

LoadingSummary ComputeLoading(const WbRecord& rec, const WbLoading& load, double fuel_gallons) {
  LoadingSummary s;
  s.fuel_weight = fuel_gallons * FuelPoundsPerGallon;
  s.oil_weight = load.OilQuarts * OilPoundsPerQuart;
  s.gross_weight = s.fuel_weight + rec.EmptyWeight + s.oil_weight + load.PilotWeight;
  s.moment = rec.EmptyWeightArm * rec.EmptyWeight + s.fuel_weight * rec.FuelArm + s.oil_weight * rec.OilArm +
             rec.PilotArm * load.PilotWeight;
  for (const OptionalStation& st : kOptionalStations) {
    // A weight left over for an absent station counts neither in the gross weight nor in the
    // moment.
    if (!StationPresent(rec, st)) continue;
    s.gross_weight += load.*st.weight;
    s.moment += rec.*st.arm * load.*st.weight;
  }
  s.cg_defined = s.gross_weight != 0 && std::isfinite(s.moment / s.gross_weight);
  s.cg = s.cg_defined ? s.moment / s.gross_weight : 0;
  s.fwd_limit = ForwardCgLimit(rec, s.gross_weight);
  s.rear_limit = rec.CgRearLimit;
  s.within_weight = rec.MaxGrossWeight - s.gross_weight >= -kWeightTolerance;
  // Independent of within_weight: an overweight loading can still have its CG within limits,
  // whereas Contains asks for both.
  s.within_cg = s.cg_defined && s.fwd_limit - kArmTolerance <= s.cg && s.cg <= s.rear_limit + kArmTolerance;
  return s;
}

double FuelForMaxGross(double fuel_gallons, double gross_weight, double max_gross) {
  // 50 gallons at 2420 lbs with a maximum of 2300 gives 50 - 120 / 6 = 30.
  double fuel = fuel_gallons - (gross_weight - max_gross) / FuelPoundsPerGallon;
  return fuel <= 0 ? 0 : fuel;
}

double TickStep(double span, int marks) {
  // Needs a positive span and mark count for the logarithm. A span of 1200 with 5 marks gives raw
  // 240 and power 100; 100 and 200 are too small, so the step is 500.
  const double raw = span / marks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10 * power;
}

EnvelopeRange RangeFor(const CgEnvelope& env, const LoadingPoints& points) {
  // A gross forward limit of 0 means a constant limit, so it must not pull the axis down to 0.
  double cg_low = std::min(env.forward_limit, env.gross_forward_limit > 0 ? env.gross_forward_limit : env.forward_limit);
  double cg_high = env.rear_limit;
  double w_low = env.knee_weight > 0 ? env.knee_weight : env.max_gross * 0.7;
  double w_high = env.max_gross;
  for (const CgPoint* p : {&points.takeoff, &points.zero_fuel}) {
    if (!p->defined) continue;
    cg_low = std::min(cg_low, p->cg);
    cg_high = std::max(cg_high, p->cg);
    w_low = std::min(w_low, p->weight);
    w_high = std::max(w_high, p->weight);
  }
  EnvelopeRange range;
  range.cg_min = std::floor(cg_low - 1);
  range.cg_max = std::ceil(cg_high + 1);
  // The margin goes on before rounding: 1650 lbs gives a lower end of 1500, and 2300 an upper end
  // of 2400.
  range.weight_min = std::floor((w_low - 100) / 100) * 100;
  range.weight_max = std::ceil((w_high + 100) / 100) * 100;
  // Keeps both spans positive even when the limits are unset or reversed, as TickStep needs.
  if (range.cg_max - range.cg_min < 2) range.cg_max = range.cg_min + 2;
  if (range.weight_max - range.weight_min < 200) range.weight_max = range.weight_min + 200;
  return range;
}

}  // namespace aero
