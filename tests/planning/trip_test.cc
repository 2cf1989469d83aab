#include "planning/trip.h"

#include <gtest/gtest.h>

#include "fixtures/plans.h"
#include "planning/performance.h"

namespace aero {
namespace {

// A computed plan over Phoenix - Flagstaff with costs, ready to count.
struct Trip {
  Route route = fixtures::PhoenixFlagstaff();
  FlightPlanState state = fixtures::ReadyPlan(route);
  Plan plan;
  Trip() {
    state.HourlyRate = 120;
    state.FuelPrice = 6.5;
    plan = ComputePlan(state, route);
  }
};

TEST(TripTotals, APlanAddsItsTimeWithTheHobbsAllowanceDistanceFuelAndExpenses) {
  Trip t;
  const Plan& p = t.plan;
  const FlightPlanState& s = t.state;
  ASSERT_GT(p.PlanTime, 0);
  ASSERT_TRUE(AddPlanToTrip(t.state, p));
  EXPECT_DOUBLE_EQ(p.HobbsTime, p.PlanTime + 0.3);
  EXPECT_DOUBLE_EQ(p.PlanAircraftExpense, (p.PlanTime + 0.3) * 120);
  EXPECT_DOUBLE_EQ(s.TripHobbsTime, p.PlanTime + 0.3);
  EXPECT_DOUBLE_EQ(s.TripDistance, p.PlanDistance);
  EXPECT_DOUBLE_EQ(s.TripFuelUsed, p.PlanFuelUsed);
  EXPECT_DOUBLE_EQ(s.TripAircraftExpense, p.PlanAircraftExpense);
  EXPECT_DOUBLE_EQ(s.TripFuelExpense, 6.5 * p.PlanFuelUsed);
}

TEST(TripTotals, APlanShownAgainCountsOnceAndARemovalTakesOutOnlyWhatWasAdded) {
  Trip t;
  FlightPlanState& s = t.state;
  AddPlanToTrip(s, t.plan);
  AddPlanToTrip(s, t.plan);  // shown again without a removal in between
  EXPECT_DOUBLE_EQ(s.TripHobbsTime, t.plan.PlanTime + 0.3);
  RemovePlanFromTrip(s);
  RemovePlanFromTrip(s);  // a second removal of the same plan
  for (double total : {s.TripHobbsTime, s.TripDistance, s.TripFuelUsed, s.TripAircraftExpense, s.TripFuelExpense}) {
    EXPECT_EQ(total, 0);
  }
}

TEST(TripTotals, APlanKeptInTheTripStaysWhenTheNextOneIsRemoved) {
  Trip t;
  FlightPlanState& s = t.state;
  AddPlanToTrip(s, t.plan);
  const double first_hobbs = s.TripHobbsTime, first_fuel = s.TripFuelUsed;
  KeepPlanInTrip(s);
  RemovePlanFromTrip(s);  // nothing of the next plan has been added yet
  EXPECT_DOUBLE_EQ(s.TripHobbsTime, first_hobbs);
  AddPlanToTrip(s, t.plan);
  EXPECT_DOUBLE_EQ(s.TripHobbsTime, 2 * first_hobbs);
  EXPECT_DOUBLE_EQ(s.TripFuelUsed, 2 * first_fuel);
}

TEST(TripTotals, APlanWithALegThatCannotBeFlownIsNotCounted) {
  Trip t;
  FlightPlanState& s = t.state;
  AddPlanToTrip(s, t.plan);
  const double hobbs = s.TripHobbsTime;
  KeepPlanInTrip(s);
  // The next plan heads into 80 kt of wind at 40 kt of cruise speed.
  fixtures::AircraftProfile slow = fixtures::kSkyhawk;
  slow.cruise_speed = 40;
  fixtures::ChooseAircraft(s, slow);
  s.LegInputs[0].LegWindDir = 10;
  s.LegInputs[0].LegWindSpeed = 80;
  const Plan unflyable = ComputePlan(s, t.route);
  ASSERT_FALSE(unflyable.Flyable);
  EXPECT_FALSE(AddPlanToTrip(s, unflyable));
  EXPECT_FALSE(s.PlanInTrip);
  EXPECT_DOUBLE_EQ(s.TripHobbsTime, hobbs);
  RemovePlanFromTrip(s);  // it was never added: the trip keeps the first plan
  EXPECT_DOUBLE_EQ(s.TripHobbsTime, hobbs);
}

}  // namespace
}  // namespace aero
