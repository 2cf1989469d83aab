// The nav log's rows of a plan: headings that add up in the whole degrees they
// print, the legs split at the top of climb and the top of descent into rows
// that add up to the leg, what remains after each row and where it stops being
// known, and the first point reached below the reserve.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/plans.h"
#include "planning/performance.h"
#include "planning/plan.h"
#include "util/format.h"

namespace aero {
namespace {

PlanLeg Leg(double true_course, double mag_var, int wca, double distance, double ete, double fuel) {
  PlanLeg leg;
  leg.LegTrueCourse = true_course;
  leg.LegMagVar = mag_var;
  leg.LegWca = wca;
  leg.LegDistance = distance;
  leg.LegEte = ete;
  leg.LegFuel = fuel;
  leg.LegGroundSpeed = leg.LegCruiseGs = ete > 0 ? distance / ete : 0;
  return leg;
}

Plan HandPlan(std::vector<PlanLeg> legs) {
  Plan plan;
  plan.points.resize(legs.size() + 1);
  for (std::size_t n = 0; n < plan.points.size(); ++n) plan.points[n].RouteId = "P" + std::to_string(n);
  plan.legs = std::move(legs);
  for (const PlanLeg& leg : plan.legs) plan.PlanDistance += leg.LegDistance;
  plan.Flyable = true;
  return plan;
}

// TH = TC + WCA and MH = TH + Var (west) on the figures as printed, never each
// rounded on its own; north is 360.
TEST(NavLogRows, HeadingsAddUpInTheirPrintedDegrees) {
  struct Case {
    double tc, var;
    int wca;
    int tc_shown, th, var_shown, mh;
    const char* why;
  } cases[] = {
      {133.4, -9.6, 0, 133, 133, -10, 123, "course and variation rounded first: 123.8 would print 124"},
      {355, 10, 10, 355, 5, 10, 15, "the heading passes north"},
      {0.4, 10.4, -1, 360, 359, 10, 9, "a course of north is 360, and back across it"},
      {359.6, -9.6, 0, 360, 360, -10, 350, "rounded up to north"},
      {10, 10.4, -10, 10, 360, 10, 10, "a heading of north is 360"},
      {20, -20.2, 0, 20, 20, -20, 360, "a magnetic heading of north is 360"},
      {180, 0.4, -3, 180, 177, 0, 177, "a variation that prints as 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Plan plan = HandPlan({Leg(c.tc, c.var, c.wca, 10, 0.1, 1)});
    DecideNavLogFigures(plan);
    ASSERT_EQ(plan.NavLog.size(), 1u);
    const NavLogRow& row = plan.NavLog[0];
    EXPECT_EQ(row.TrueCourse, c.tc_shown);
    EXPECT_EQ(row.TrueHeading, c.th);
    EXPECT_EQ(row.MagVar, c.var_shown);
    EXPECT_EQ(row.MagHeading, c.mh);
  }
}

// The five-leg tour (KPHX to KPGA) climbing from 1135 ft to 9500 on its first leg,
// then 8500, 10500 and 10500: a top of climb on leg 1 and on leg 3, none on the
// lower leg 2 or the level leg 4, and a top of descent on the last.
TEST(NavLogRows, LegsSplitAtTheTopOfClimbAndOfDescentAddUpToTheLeg) {
  const Route route = fixtures::TourRoute(5);
  FlightPlanState in = fixtures::ReadyPlan(route);
  in.LegInputs[1].LegAltitude = 8500;
  in.LegInputs[2].LegAltitude = in.LegInputs[3].LegAltitude = 10500;
  const Plan plan = ComputePlan(in, route);
  ASSERT_TRUE(plan.Flyable);
  ASSERT_TRUE(plan.DescentKnown);
  ASSERT_GT(plan.DescentDistance, 0);
  ASSERT_LT(plan.DescentDistance, plan.legs[3].LegDistance);

  std::vector<std::string> names;
  for (const NavLogRow& row : plan.NavLog) names.push_back(row.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"TOC", "KPRC", "KIGM", "TOC", "KGCN", "TOD", "KPGA"}));

  // Each leg's rows add up to the leg: distance, time and fuel.
  for (std::size_t k = 0; k < plan.legs.size(); ++k) {
    SCOPED_TRACE(plan.legs[k].Name);
    double distance = 0, ete = 0, fuel = 0;
    for (const NavLogRow& row : plan.NavLog) {
      if (row.LegIndex != k) continue;
      distance += row.Distance;
      ete += row.Ete;
      fuel += row.Fuel;
    }
    EXPECT_NEAR(distance, plan.legs[k].LegDistance, 1e-9);
    EXPECT_NEAR(ete, plan.legs[k].LegEte, 1e-9);
    EXPECT_NEAR(fuel, plan.legs[k].LegFuel, 1e-9);
  }
  // The climb at the climb airspeed to where the climb ends, the start and taxi
  // fuel in it; the rest of the leg at the cruise's.
  const NavLogRow& toc = plan.NavLog[0];
  const PlanLeg& first = plan.legs[0];
  EXPECT_EQ(toc.Kind, NavLogPoint::kTopOfClimb);
  EXPECT_TRUE(toc.Climbing);
  EXPECT_EQ(toc.Tas, plan.PlanClimbSpeed);
  EXPECT_EQ(toc.Wca, first.LegClimbWca);
  EXPECT_NEAR(toc.Distance, first.LegClimbDist, 1e-9);
  EXPECT_NEAR(toc.Ete, first.LegClimbTime, 1e-9);
  EXPECT_NEAR(toc.Fuel, first.LegFixedFuel + first.LegClimbFuel, 1e-9);
  EXPECT_EQ(plan.NavLog[1].Tas, first.LegTas);
  EXPECT_EQ(plan.NavLog[1].Wca, first.LegWca);
  EXPECT_EQ(plan.NavLog[1].GroundSpeed, first.LegCruiseGs);
  EXPECT_FALSE(plan.NavLog[2].Climbing) << "a lower leg has no climb";
  // The descent begins DescentDistance before the destination.
  const NavLogRow& tod = plan.NavLog[5];
  EXPECT_EQ(tod.Kind, NavLogPoint::kTopOfDescent);
  EXPECT_NEAR(tod.DistRemaining, plan.DescentDistance, 1e-9);
  EXPECT_NEAR(plan.NavLog[6].Distance, plan.DescentDistance, 1e-9);
  EXPECT_EQ(plan.NavLog.back().DistRemaining, 0);
  EXPECT_NEAR(plan.NavLog.back().FuelRemaining, plan.FuelRemaining, 1e-9);
  EXPECT_NEAR(plan.NavLog.back().EteAccum, plan.PlanTime, 1e-9);
}

// A leg of 10 nm still climbing at its end is one row at the climb airspeed; the
// climb ends in the next leg of 110 nm, whose descent begins about 33 nm out. A plan whose descent would begin before the departure
// has no top of descent, nor one whose point is not known.
TEST(NavLogRows, AClimbOverSeveralLegsAndNoTopOfDescentWithoutItsPoint) {
  const Route route = fixtures::MakeRoute({{"A", "", 33, 0, 111, 0, 0, 0},
                                           {"B", "", 33, 10, 111, 0, 0, 0},
                                           {"C", "", 35, 0, 111, 0, 0, 0}});
  FlightPlanState in = fixtures::ReadyPlan(route, fixtures::kSkyhawk, {9500, 0, 0, 40, 75, 500});
  Plan plan = ComputePlan(in, route);
  ASSERT_GT(plan.legs[0].LegClimbDist, plan.legs[0].LegDistance);
  std::vector<std::string> names;
  for (const NavLogRow& row : plan.NavLog) names.push_back(row.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "TOC", "TOD", "C"}));
  EXPECT_TRUE(plan.NavLog[0].Climbing);
  EXPECT_EQ(plan.NavLog[0].Tas, in.PlanClimbSpeed);
  EXPECT_NEAR(plan.NavLog[0].GroundSpeed, plan.legs[0].LegClimbGs, 1e-9);

  in.DescentRate = 50;  // 8700 ft at 50 ft/min: a descent longer than the flight
  plan = ComputePlan(in, route);
  ASSERT_GT(plan.DescentDistance, plan.PlanDistance);
  for (const NavLogRow& row : plan.NavLog) EXPECT_NE(row.Kind, NavLogPoint::kTopOfDescent);
}

// Distances remaining are sums over the legs ahead: a leg without a distance
// (at the pole) makes every one before it unknown, not a partial sum. What is
// flown and left stops being known at the first leg that cannot be flown.
TEST(NavLogRows, WhatRemainsAndIsFlownStopsBeingKnownAtALegWithoutIt) {
  Plan plan = HandPlan({Leg(90, 0, 0, 50, 0.5, 5), Leg(90, 0, 0, 30, 0.25, 3), Leg(90, 0, 0, 0, 0, 0),
                        Leg(90, 0, 0, 40, 0.4, 4)});
  plan.FuelOnBoard = 40;
  plan.legs[2].Status = LegStatus::kNoSolution;
  DecideShownFigures(plan.legs[2]);
  plan.Flyable = false;
  DecideNavLogFigures(plan);
  ASSERT_EQ(plan.NavLog.size(), 4u);
  const bool remaining_known[] = {false, false, true, true};
  const bool flown_known[] = {true, true, false, false};
  const double fuel_left[] = {35, 32, 32, 28};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(plan.NavLog[n].DistRemainingKnown, remaining_known[n]);
    EXPECT_EQ(plan.NavLog[n].AccumKnown, flown_known[n]);
    EXPECT_DOUBLE_EQ(plan.NavLog[n].FuelRemaining, fuel_left[n]);
  }
  EXPECT_FALSE(plan.NavLog[2].HasDistance);
  EXPECT_DOUBLE_EQ(plan.NavLog[2].DistRemaining, 40);
  EXPECT_DOUBLE_EQ(plan.NavLog[1].EteAccumMinutes, 45);
}

// The first point reached with less than the reserve on board is marked, and
// only that one.
TEST(NavLogRows, TheFirstPointReachedBelowTheReserveIsMarked) {
  Plan plan = HandPlan({Leg(90, 0, 0, 50, 0.5, 5), Leg(90, 0, 0, 30, 0.25, 3), Leg(90, 0, 0, 40, 0.4, 4)});
  plan.FuelOnBoard = 12;
  plan.ReserveFuel = 3.9;  // 30 minutes at 7.8 gal/h
  plan.ReserveFuelKnown = true;
  DecideNavLogFigures(plan);
  ASSERT_EQ(plan.NavLog.size(), 3u);
  // 7, 4 and 0 gal left: below 3.9 only at the last.
  EXPECT_FALSE(plan.NavLog[0].BelowReserve);
  EXPECT_FALSE(plan.NavLog[1].BelowReserve);
  EXPECT_TRUE(plan.NavLog[2].BelowReserve);
  plan.FuelOnBoard = 9;  // 4, 1, -3: the second, and not the third as well
  DecideNavLogFigures(plan);
  EXPECT_FALSE(plan.NavLog[0].BelowReserve);
  EXPECT_TRUE(plan.NavLog[1].BelowReserve);
  EXPECT_FALSE(plan.NavLog[2].BelowReserve);
}

// Times of 6.7, 19.8 and 57.9 minutes: each rounded on its own they print 0+07,
// 0+20 and 0+58, which add up to 1+25 while the running time prints 1+24. Each
// row prints the step between two rounded running times, so the printed rows add
// up to the printed running time at every row.
TEST(NavLogRows, PrintedTimesAddUpToThePrintedRunningTime) {
  Plan plan = HandPlan({Leg(90, 0, 0, 10, 6.7 / 60, 1), Leg(90, 0, 0, 30, 19.8 / 60, 2),
                        Leg(90, 0, 0, 80, 57.9 / 60, 5)});
  DecideNavLogFigures(plan);
  ASSERT_EQ(plan.NavLog.size(), 3u);
  double sum = 0;
  for (const NavLogRow& row : plan.NavLog) {
    sum += row.EteHours * 60 + RoundHalfAway(row.EteMinutes, 0);
    EXPECT_EQ(sum, row.EteAccumHours * 60 + RoundHalfAway(row.EteAccumMinutes, 0));
  }
  EXPECT_EQ(sum, 84) << "6.7 + 19.8 + 57.9 = 84.4 minutes";
}

}  // namespace
}  // namespace aero
