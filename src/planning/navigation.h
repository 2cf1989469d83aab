// Leg navigation on a Mercator chart: rhumb-line (constant course) true course and
// distance on a sphere of 60 nm per degree of latitude, the magnetic course, and the
// wind triangle that gives the wind correction angle and the ground speeds.
// Northwestern hemisphere: latitudes north and longitudes west are positive.
#pragma once

#include "planning/plan.h"
#include "planning/state.h"

namespace aero {

// Degrees per radian, used both ways so that a course converted there and back
// comes out as it went in.
inline constexpr double kDegPerRad = 57.295778;

// True course of `leg` (degrees, 0 <= T < 360) from `from` to `to`; sets its
// LegDistance (nm). Two points at the same position have no course: the leg is
// marked kZeroLength, its distance is 0 and the course returned is 0. A point at or
// beyond the pole (latitude 90 or more) is off the Mercator chart: the leg is
// marked kNoSolution, with distance and course 0.
double LegCourseAndDistance(const RoutePoint& from, const RoutePoint& to, PlanLeg& leg);

// Sets LegMagCourse (degrees, 0 <= course < 360) and LegCourseText (three digits)
// from the true course and the variation of the leg's first point (west positive).
void MagneticCourse(PlanLeg& leg, double mag_var, double true_course);

// One solution of the wind triangle. `valid` is false when no heading makes good
// the course with headway: airspeed 0, crosswind at least the airspeed, or a
// ground speed below half a knot; then both numbers are 0.
struct WindSolution {
  double ground_speed = 0;  // kt
  double wca = 0;           // degrees, negative = heading left of the course
  bool valid = false;
};

// Standard wind triangle for the leg's wind at true airspeed `tas` (kt):
// W = arcsin(-crosswind / tas), ground speed = tas * cos W + tailwind.
WindSolution WindTriangle(const PlanLeg& leg, double true_course, int tas);

// Sets LegTas, LegClimbGs, LegCruiseGs (whole knots), LegWca, LegWcaSign and
// LegClimbWca; the leg's LegDensityAlt must be set, `density_alt_before` is the
// one reached before it and `penalty` the cruise speed's altitude penalty (kt).
// The cruise is flown at LegTas: PlanCruiseSpeed scaled to CruisePower (1 less
// 0.008 per percent below 75), less the penalty, in whole knots; its wind
// triangle gives LegWca and LegCruiseGs. The climb is flown at PlanClimbSpeed.
// A leg with no cruise airspeed left after the penalty is marked kNoGroundSpeed;
// one whose cruise solution fails kNoWindSolution (no angle: 0); a leg that climbs
// (its density altitude above the one reached before) and whose climb alone
// fails is marked kNoClimbWindSolution and keeps the cruise's angle. A level or
// lower leg does not need the climb solution. A failed speed is 0.
void LegGroundSpeeds(const FlightPlanState& in, PlanLeg& leg, double density_alt_before, double true_course,
                     double penalty);

// Marks the leg with `status` unless an earlier fault of the same computation marked it.
void MarkLeg(PlanLeg& leg, LegStatus status);

}  // namespace aero
