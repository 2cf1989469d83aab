#include "planning/navigation.h"

#include <cmath>
#include <numbers>

#include "util/format.h"

namespace aero {
namespace {

constexpr double kNmPerDegree = 60;
constexpr double kPowerLossPerPercent = 0.008;  // cruise speed lost per % below 75
constexpr double kMinGroundSpeed = 0.5;         // kt: less does not show as headway

double Latitude(const Route& route, int p) { return route.RouteLatDeg[p] + route.RouteLatMin[p] / 60; }
double Longitude(const Route& route, int p) { return route.RouteLonDeg[p] + route.RouteLonMin[p] / 60; }

// A latitude the Mercator chart can hold: short of either pole.
bool OnTheChart(double lat) { return std::fabs(lat) < 90; }

// Isometric latitude of the Mercator projection, radians.
double MercatorY(double lat_rad) { return std::log(std::tan(lat_rad / 2 + std::numbers::pi / 4)); }

}  // namespace

void MarkLeg(FlightPlanState& plan, int i, LegStatus status) {
  if (plan.LegValidity[i] == LegStatus::kOk) plan.LegValidity[i] = status;
}

double LegCourseAndDistance(FlightPlanState& plan, const Route& route, int i) {
  constexpr double pi = std::numbers::pi;
  const double lat1 = Latitude(route, i), lon1 = Longitude(route, i);
  const double lat2 = Latitude(route, i + 1), lon2 = Longitude(route, i + 1);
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
    MarkLeg(plan, i, LegStatus::kNoSolution);
    plan.LegDistance[i] = 0;
    return 0;
  }
  if (dlon == 0 && dpsi == 0) {
    MarkLeg(plan, i, LegStatus::kZeroLength);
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
  plan.LegDistance[i] = d * kDegPerRad;
  if (!std::isfinite(plan.LegDistance[i]) || !std::isfinite(t)) {
    MarkLeg(plan, i, LegStatus::kNoSolution);
    plan.LegDistance[i] = 0;
    return 0;
  }
  return t;
}

void MagneticCourse(FlightPlanState& plan, const Route& route, int i, double true_course) {
  double m = route.RouteMagVar[i] + true_course;
  if (m < 0) m += 360;
  if (m >= 360) m -= 360;
  plan.LegMagCourse[i] = m + 1000;
  // "1045" -> "045"; 359.6 rounds to "360": the course is shown as rounded, never wrapped to "000".
  plan.LegCourseText[i] = FormatFixed(plan.LegMagCourse[i], 0, 0).substr(1, 3);
}

WindSolution WindTriangle(const FlightPlanState& plan, int i, double true_course, int tas) {
  if (tas <= 0) return {};
  const double blows_to = (plan.LegWindDir[i] + 180) / kDegPerRad;
  const double a = blows_to - true_course / kDegPerRad;
  const double crosswind = plan.LegWindSpeed[i] * std::sin(a);
  const double tailwind = plan.LegWindSpeed[i] * std::cos(a);
  const double s = -crosswind / tas;
  // A crosswind equal to the airspeed leaves no solution; rounding of the sine
  // must not turn it into a heading 90 degrees off with a crawl of headway.
  if (std::fabs(s) >= 1 - 1e-9) return {};
  const double wca_rad = std::asin(s);
  const double ground_speed = tas * std::cos(wca_rad) + tailwind;
  if (!(ground_speed >= kMinGroundSpeed)) return {};
  return {ground_speed, wca_rad * kDegPerRad, true};
}

void LegGroundSpeeds(FlightPlanState& plan, int i, double true_course) {
  const WindSolution climb = WindTriangle(plan, i, true_course, plan.PlanClimbSpeed);
  const WindSolution cruise = WindTriangle(plan, i, true_course, plan.PlanCruiseSpeed);
  // Only a leg that climbs flies at the climb airspeed: a level or lower leg whose
  // climb triangle has no solution climbs for no time over no distance.
  const bool climbs = plan.LegDensityAlt[i] > plan.LegDensityAlt[i - 1];
  if (!cruise.valid) {
    MarkLeg(plan, i, LegStatus::kNoWindSolution);
  } else if (!climb.valid && climbs) {
    MarkLeg(plan, i, LegStatus::kNoClimbWindSolution);
  }
  plan.LegClimbGs[i] = climb.ground_speed;
  const double power_factor = 1 - (75 - plan.CruisePower) * kPowerLossPerPercent;
  plan.LegCruiseGs[i] = RoundHalfAway(power_factor * cruise.ground_speed, 0);
  plan.LegWca[i] = static_cast<int>(RoundHalfAway(cruise.wca, 0));
  plan.LegWcaSign[i] = plan.LegWca[i] > 0 ? "+" : "";
}

bool ViolatesHemisphericRule(double magnetic_course, double altitude) {
  const long thousands = static_cast<long>(RoundHalfAway(altitude * 0.1, 0)) / 100;
  const bool even = thousands % 2 == 0;
  if (magnetic_course >= 0 && magnetic_course <= 179.5) return even;
  if (magnetic_course >= 179.6 && magnetic_course <= 359.5) return !even;
  return false;
}

}  // namespace aero
