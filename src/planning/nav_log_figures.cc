// The figures a pilot's nav log adds to the plan screen's: true course and
// heading, magnetic heading, and what remains and what is flown at the end of
// each leg. Made once here so that the nav log page only renders them.
#include <cmath>

#include "planning/plan.h"
#include "planning/plan_text.h"
#include "planning/totals.h"

namespace aero {

void DecideNavLogFigures(Plan& plan) {
  double distance = 0, time = 0, fuel = 0;
  bool known = true;
  for (PlanLeg& leg : plan.legs) {
    leg.LegTrueCourseText = leg.HasCourse ? ThreeDigitCourse(leg.LegTrueCourse) : "";
    // The heading the pilot flies: the course corrected by the WCA as shown.
    leg.LegTrueHeadingText = leg.HasCourse && leg.HasWca ? ThreeDigitCourse(leg.LegTrueCourse + leg.LegWca) : "";
    leg.LegMagHeadingText = leg.HasCourse && leg.HasWca ? ThreeDigitCourse(leg.LegMagCourse + leg.LegWca) : "";
    distance += leg.LegDistance;
    time += leg.LegEte;
    fuel += leg.LegFuel;
    known = known && leg.Flyable;
    leg.AccumKnown = known;
    leg.LegDistRemaining = plan.PlanDistance - distance;
    if (std::fabs(leg.LegDistRemaining) < 1e-9) leg.LegDistRemaining = 0;
    leg.LegEteAccum = time;
    SplitHours(time, leg.LegEteAccumHours, leg.LegEteAccumMinutes);
    leg.LegFuelRemaining = plan.FuelOnBoard - fuel;
  }
}

}  // namespace aero
