// The nav log's own figures of a plan: headings from the course and the WCA as
// shown, across north, and what remains and is flown after each leg.
#include <gtest/gtest.h>

#include "planning/plan.h"

namespace aero {
namespace {

PlanLeg Leg(double true_course, double mag_course, int wca, double distance, double ete, double fuel) {
  PlanLeg leg;
  leg.LegTrueCourse = true_course;
  leg.LegMagCourse = mag_course;
  leg.LegWca = wca;
  leg.LegDistance = distance;
  leg.LegEte = ete;
  leg.LegFuel = fuel;
  return leg;
}

TEST(NavLogFigures, HeadingsAreTheCourseAndTheShownWcaAcrossNorth) {
  struct Case {
    double tc, mc;
    int wca;
    const char *tc_text, *th, *mh;
  };
  const Case cases[] = {
      {355, 5, 10, "355", "005", "015"},     // the heading passes north
      {0.4, 10.4, -1, "000", "359", "009"},  // and back
      {359.6, 9.6, 0, "360", "360", "010"},  // rounded as the screen rounds its course
      {180, 170, 0, "180", "180", "170"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tc);
    Plan plan;
    plan.legs = {Leg(c.tc, c.mc, c.wca, 10, 0.1, 1)};
    plan.PlanDistance = 10;
    DecideNavLogFigures(plan);
    EXPECT_EQ(plan.legs[0].LegTrueCourseText, c.tc_text);
    EXPECT_EQ(plan.legs[0].LegTrueHeadingText, c.th);
    EXPECT_EQ(plan.legs[0].LegMagHeadingText, c.mh);
  }
}

TEST(NavLogFigures, WhatRemainsAfterEachLegAndWhereItStopsBeingKnown) {
  Plan plan;
  plan.FuelOnBoard = 40;
  plan.legs = {Leg(90, 80, 0, 50, 0.5, 5), Leg(90, 80, 0, 30, 0.25, 3), Leg(90, 80, 0, 20, 0, 0),
               Leg(90, 80, 0, 40, 0.4, 4)};
  plan.legs[2].Flyable = false;  // a leg that cannot be flown: no time, no fuel
  plan.PlanDistance = 140;
  DecideNavLogFigures(plan);
  const double remaining[] = {90, 60, 40, 0};
  const double fuel_left[] = {35, 32, 32, 28};
  const bool known[] = {true, true, false, false};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(plan.legs[i].LegDistRemaining, remaining[i]);
    EXPECT_DOUBLE_EQ(plan.legs[i].LegFuelRemaining, fuel_left[i]);
    EXPECT_EQ(plan.legs[i].AccumKnown, known[i]);
  }
  EXPECT_DOUBLE_EQ(plan.legs[1].LegEteAccumHours, 0);
  EXPECT_DOUBLE_EQ(plan.legs[1].LegEteAccumMinutes, 45);
  EXPECT_FALSE(plan.legs[2].LegTrueHeadingText.empty()) << "its course and heading stay known";
}

}  // namespace
}  // namespace aero
