#include "planning/trip.h"

#include <gtest/gtest.h>

#include "fixtures/plans.h"
#include "planning/performance.h"

namespace aero {
namespace {

// A computed plan over Phoenix - Flagstaff with costs, ready to count.
struct Trip {
  Route route = fixtures::PhoenixFlagstaff();
  FlightPlanState plan = fixtures::ReadyPlan(route);
  Trip() {
    plan.HourlyRate = 120;
    plan.FuelPrice = 6.5;
    ComputePlan(plan, route);
  }
};

TEST(TripTotals, APlanAddsItsTimeWithTheHobbsAllowanceDistanceFuelAndExpenses) {
  Trip t;
  const FlightPlanState& p = t.plan;
  ASSERT_GT(p.PlanTime, 0);
  ASSERT_TRUE(AddPlanToTrip(t.plan, t.route));
  EXPECT_DOUBLE_EQ(p.PlanAircraftExpense, (p.PlanTime + 0.3) * 120);
  EXPECT_DOUBLE_EQ(p.TripHobbsTime, p.PlanTime + 0.3);
  EXPECT_DOUBLE_EQ(p.TripDistance, p.PlanDistance);
  EXPECT_DOUBLE_EQ(p.TripFuelUsed, p.PlanFuelUsed);
  EXPECT_DOUBLE_EQ(p.TripAircraftExpense, p.PlanAircraftExpense);
  EXPECT_DOUBLE_EQ(p.TripFuelExpense, 6.5 * p.PlanFuelUsed);
}

TEST(TripTotals, APlanShownAgainCountsOnceAndARemovalTakesOutOnlyWhatWasAdded) {
  Trip t;
  FlightPlanState& p = t.plan;
  AddPlanToTrip(p, t.route);
  AddPlanToTrip(p, t.route);  // shown again without a removal in between
  EXPECT_DOUBLE_EQ(p.TripHobbsTime, p.PlanTime + 0.3);
  RemovePlanFromTrip(p);
  RemovePlanFromTrip(p);  // a second removal of the same plan
  for (double total : {p.TripHobbsTime, p.TripDistance, p.TripFuelUsed, p.TripAircraftExpense, p.TripFuelExpense}) {
    EXPECT_EQ(total, 0);
  }
}

TEST(TripTotals, APlanKeptInTheTripStaysWhenTheNextOneIsRemoved) {
  Trip t;
  FlightPlanState& p = t.plan;
  AddPlanToTrip(p, t.route);
  const double first_hobbs = p.TripHobbsTime, first_fuel = p.TripFuelUsed;
  KeepPlanInTrip(p);
  RemovePlanFromTrip(p);  // nothing of the next plan has been added yet
  EXPECT_DOUBLE_EQ(p.TripHobbsTime, first_hobbs);
  AddPlanToTrip(p, t.route);
  EXPECT_DOUBLE_EQ(p.TripHobbsTime, 2 * first_hobbs);
  EXPECT_DOUBLE_EQ(p.TripFuelUsed, 2 * first_fuel);
}

TEST(TripTotals, APlanWithALegThatCannotBeFlownIsNotCounted) {
  Trip t;
  FlightPlanState& p = t.plan;
  AddPlanToTrip(p, t.route);
  const double hobbs = p.TripHobbsTime;
  KeepPlanInTrip(p);
  // The next plan heads into 80 kt of wind at 40 kt of cruise speed.
  fixtures::AircraftProfile slow = fixtures::kSkyhawk;
  slow.cruise_speed = 40;
  fixtures::ChooseAircraft(p, slow);
  p.LegWindDir[1] = 10;
  p.LegWindSpeed[1] = 80;
  ComputePlan(p, t.route);
  ASSERT_FALSE(PlanFlyable(p, t.route));
  EXPECT_FALSE(AddPlanToTrip(p, t.route));
  EXPECT_FALSE(p.PlanInTrip);
  EXPECT_EQ(p.PlanAircraftExpense, 0);
  EXPECT_DOUBLE_EQ(p.TripHobbsTime, hobbs);
  RemovePlanFromTrip(p);  // it was never added: the trip keeps the first plan
  EXPECT_DOUBLE_EQ(p.TripHobbsTime, hobbs);
}

}  // namespace
}  // namespace aero
