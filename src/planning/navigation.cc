#include "planning/navigation.h"

#include <cmath>
#include <numbers>

#include "planning/plan_text.h"
#include "util/format.h"

namespace aero {
namespace {

constexpr double kNmPerDegree = 60;
constexpr double kPowerLossPerPercent = 0.008;  // share of the cruise speed lost per % below 75
constexpr double kMinGroundSpeed = 0.5;         // kt: less does not show as headway

// A latitude the Mercator chart can hold: short of either pole.
bool OnTheChart(double lat) { return std::fabs(lat) < 90; }

// Isometric latitude of the Mercator projection, radians.
double MercatorY(double lat_rad) { return std::log(std::tan(lat_rad / 2 + std::numbers::pi / 4)); }

}  // namespace

void MarkLeg(PlanLeg& leg, LegStatus status) {
  if (leg.Status == LegStatus::kOk) leg.Status = status;
}

double LegCourseAndDistance(const RoutePoint& from, const RoutePoint& to, PlanLeg& leg) {
  constexpr double pi = std::numbers::pi;
  const double lat1 = Latitude(from), lon1 = Longitude(from);
  const double lat2 = Latitude(to), lon2 = Longitude(to);
  const double lat1r = lat1 / kDegPerRad, lat2r = lat2 / kDegPerRad;
  const double dlon = lon1 - lon2;  // positive when the leg goes east
  const double dpsi = MercatorY(lat2r) - MercatorY(lat1r);

  // Legs along a meridian or a parallel get their course in whole degrees: pi
  // radians times 57.295778 would be 179.999995, and an arctangent of -0 would
  // turn due south into due north.
  double t = 0;  // degrees
  double d = 0;  // distance in radians of arc, times 60
  // At the pole the Mercator latitude is infinite, and 90 / 57.295778 lies just
  // beyond pi/2, where the tangent turns negative and its logarithm is no number.
  if (!OnTheChart(lat1) || !OnTheChart(lat2) || !std::isfinite(dpsi) || !std::isfinite(dlon)) {
    MarkLeg(leg, LegStatus::kNoSolution);
    leg.LegDistance = 0;
    return 0;
  }
  if (dlon == 0 && dpsi == 0) {
    MarkLeg(leg, LegStatus::kZeroLength);
  } else if (dlon == 0) {
    t = dpsi > 0 ? 0 : 180;
    d = std::fabs(lat2r - lat1r) * kNmPerDegree;
  } else if (dpsi == 0) {
    t = dlon > 0 ? 90 : 270;
    d = std::fabs(std::cos(lat1r) * (lon2 / kDegPerRad - lon1 / kDegPerRad)) * kNmPerDegree;
  } else {
    double course = std::atan((pi * dlon) / (180 * dpsi));  // radians
    if (dlon < 0) course += pi;
    d = std::fabs((lat2r - lat1r) / std::cos(course)) * kNmPerDegree;
    t = course * kDegPerRad;
    if (lat1 > lat2 && lon1 > lon2) t += 180;  // south-east
    if (lat1 < lat2 && lon1 < lon2) t += 180;  // north-west
  }
  leg.LegDistance = d * kDegPerRad;
  if (!std::isfinite(leg.LegDistance) || !std::isfinite(t)) {
    MarkLeg(leg, LegStatus::kNoSolution);
    leg.LegDistance = 0;
    return 0;
  }
  return t;
}

void MagneticCourse(PlanLeg& leg, double mag_var, double true_course) {
  double m = mag_var + true_course;
  if (m < 0) m += 360;
  if (m >= 360) m -= 360;
  leg.LegMagCourse = m;
  leg.LegCourseText = ThreeDigitCourse(m);
}

WindSolution WindTriangle(const PlanLeg& leg, double true_course, int tas) {
  if (tas <= 0) return {};
  const double blows_to = (leg.LegWindDir + 180) / kDegPerRad;
  const double a = blows_to - true_course / kDegPerRad;
  const double crosswind = leg.LegWindSpeed * std::sin(a);
  const double tailwind = leg.LegWindSpeed * std::cos(a);
  const double s = -crosswind / tas;
  // A crosswind equal to the airspeed leaves no solution; rounding of the sine
  // must not turn it into a heading 90 degrees off with a crawl of headway.
  if (std::fabs(s) >= 1 - 1e-9) return {};
  const double wca_rad = std::asin(s);
  const double ground_speed = tas * std::cos(wca_rad) + tailwind;
  if (!(ground_speed >= kMinGroundSpeed)) return {};
  return {ground_speed, wca_rad * kDegPerRad, true};
}

void LegGroundSpeeds(const FlightPlanState& in, PlanLeg& leg, double density_alt_before, double true_course,
                     double penalty) {
  // The power and the altitude change the speed through the air, not the wind:
  // the airspeed is corrected first and then meets the wind.
  const double power_factor = 1 - (75 - in.CruisePower) * kPowerLossPerPercent;
  leg.LegTas = in.PlanCruiseSpeed > 0 ? static_cast<int>(RoundHalfAway(power_factor * in.PlanCruiseSpeed - penalty, 0))
                                      : 0;
  const WindSolution climb = WindTriangle(leg, true_course, in.PlanClimbSpeed);
  const WindSolution cruise = WindTriangle(leg, true_course, leg.LegTas);
  // Only a leg that climbs flies at the climb airspeed: a level or lower leg whose
  // climb triangle has no solution climbs for no time over no distance.
  const bool climbs = leg.LegDensityAlt > density_alt_before;
  if (in.PlanCruiseSpeed > 0 && leg.LegTas <= 0) {
    MarkLeg(leg, LegStatus::kNoGroundSpeed);
  } else if (!cruise.valid) {
    MarkLeg(leg, LegStatus::kNoWindSolution);
  } else if (!climb.valid && climbs) {
    MarkLeg(leg, LegStatus::kNoClimbWindSolution);
  }
  leg.LegClimbGs = climb.ground_speed;
  leg.LegClimbWca = static_cast<int>(RoundHalfAway(climb.wca, 0));
  leg.LegCruiseGs = RoundHalfAway(cruise.ground_speed, 0);
  leg.LegWca = static_cast<int>(RoundHalfAway(cruise.wca, 0));
  leg.LegWcaSign = leg.LegWca > 0 ? "+" : "";
}

}  // namespace aero
