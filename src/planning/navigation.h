// Leg navigation on a Mercator chart: rhumb-line (constant course) true course and
// distance on a sphere of 60 nm per degree of latitude, the magnetic course, and the
// wind triangle that gives the wind correction angle and the ground speeds.
// Northwestern hemisphere: latitudes north and longitudes west are positive.
#pragma once

#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// Degrees per radian, used both ways so that a course converted there and back
// keeps the figures the program has always shown.
inline constexpr double kDegPerRad = 57.295778;

// True course of leg i (degrees, 0 <= T < 360) from route point i to i + 1; sets
// LegDistance[i] (nm). Two points at the same position have no course: the leg is
// marked kZeroLength, its distance is 0 and the course returned is 0. A point at or
// beyond the pole (latitude 90 or more) is off the Mercator chart: the leg is
// marked kNoSolution, with distance and course 0.
double LegCourseAndDistance(FlightPlanState& plan, const Route& route, int i);

// Sets LegMagCourse[i] (magnetic course + 1000) and LegCourseText[i] (three digits)
// from the true course and the variation of the leg's first point (west positive).
void MagneticCourse(FlightPlanState& plan, const Route& route, int i, double true_course);

// One solution of the wind triangle. `valid` is false when no heading makes good
// the course with headway: airspeed 0, crosswind at least the airspeed, or a
// ground speed below half a knot; then both numbers are 0.
struct WindSolution {
  double ground_speed = 0;  // kt
  double wca = 0;           // degrees, negative = heading left of the course
  bool valid = false;
};

// Standard wind triangle for leg i's wind at true airspeed `tas` (kt):
// W = arcsin(-crosswind / tas), ground speed = tas * cos W + tailwind.
WindSolution WindTriangle(const FlightPlanState& plan, int i, double true_course, int tas);

// Sets LegClimbGs[i], LegCruiseGs[i] (at CruisePower, whole knots), LegWca[i] and
// LegWcaSign[i] from the cruise solution; LegDensityAlt[i - 1] and [i] must be set.
// A leg whose cruise solution fails is marked kNoWindSolution (no angle: 0); a leg
// that climbs (its density altitude above the one reached before) and whose climb
// alone fails is marked kNoClimbWindSolution and keeps the cruise's angle. A level
// or lower leg does not need the climb solution. A failed speed is 0.
void LegGroundSpeeds(FlightPlanState& plan, int i, double true_course);

// The hemispheric cruising altitude rule, tested on the magnetic course: eastbound
// (0..179.5) at an even thousand or westbound (179.6..359.5) at an odd thousand,
// the thousands taken after rounding the altitude to the nearest 10 ft. Courses
// just above 179.5 or above 359.5 are never a violation.
bool ViolatesHemisphericRule(double magnetic_course, double altitude);

// Marks leg i with `status` unless an earlier fault of the same computation marked it.
void MarkLeg(FlightPlanState& plan, int i, LegStatus status);

}  // namespace aero
