// ResetPlan: what a new plan starts from, and what it keeps of the last one.
#include "planning/state.h"

#include <gtest/gtest.h>

#include "fixtures/plans.h"

namespace aero {
namespace {

// Exact comparison with zero is right here because a reset assigns zeros rather than subtracting
// back to them. It takes the plan state itself as well as the share kept in PlanInTripTotals.
bool NoTrip(const TripTotals& t) {
  return t.TripHobbsTime == 0 && t.TripDistance == 0 && t.TripFuelUsed == 0 && t.TripAircraftExpense == 0 &&
         t.TripFuelExpense == 0;
}

TEST(ResetPlan, PutsBackTheInputsAndTheTripAndKeepsTheAircraftTheLoadingAndTheFuelDefault) {
  FlightPlanState p;
  fixtures::ChooseAircraft(p, fixtures::kTurboArrow);
  p.SelectedAircraft = 3;
  p.FuelLoad = 55;
  p.LoadedGrossWeight = 2650;
  p.LoadedCg = 88.1;
  p.LoadedRegistration = "N4321A";
  // Fills every slot, leg 1 with 1000, 10 and 1, so a reset that cleared only some of the legs
  // would fail.
  for (int k = 0; k < kMaxRoutePoints; ++k) p.LegInputs[k] = {1000.0 * (k + 1), 10 * (k + 1), k + 1};
  // Each input differs from its expected value after the reset, such as power 55 against 75, so a
  // field left untouched shows up.
  p.DepartureTemp = 95;
  p.FuelOnBoard = 48;
  p.CruisePower = 55;
  p.DescentRate = 700;
  p.HourlyRate = 145;
  p.FuelPrice = 6.5;
  p.TripHobbsTime = 2.5;
  p.TripDistance = 300;
  p.TripFuelUsed = 30;
  p.TripAircraftExpense = 362.5;
  p.TripFuelExpense = 195;
  p.PlanInTripTotals = {1, 2, 3, 4, 5};
  p.PlanInTrip = true;

  ResetPlan(p);

  for (const LegInput& leg : p.LegInputs) {
    EXPECT_EQ(leg.LegAltitude, 0);
    EXPECT_EQ(leg.LegWindDir, 0);
    EXPECT_EQ(leg.LegWindSpeed, 0);
  }
  EXPECT_EQ(p.DepartureTemp, 0);
  EXPECT_EQ(p.FuelOnBoard, 0);
  EXPECT_EQ(p.CruisePower, 75);
  EXPECT_EQ(p.DescentRate, 500);
  EXPECT_EQ(p.HourlyRate, 0);
  EXPECT_EQ(p.FuelPrice, 0);
  EXPECT_TRUE(NoTrip(p)) << "the trip totals";
  EXPECT_TRUE(NoTrip(p.PlanInTripTotals)) << "what the plan added to them";
  EXPECT_FALSE(p.PlanInTrip);

  // From here on the values must survive: FuelLoad stays 55 although FuelOnBoard went from 48 to
  // 0.
  EXPECT_EQ(p.PlanAircraftName, "Turbo Arrow");
  EXPECT_EQ(p.PlanCruiseSpeed, 150);
  EXPECT_EQ(p.PlanEngineKind, "  Y");
  EXPECT_EQ(p.SelectedAircraft, 3);
  EXPECT_EQ(p.FuelLoad, 55);
  EXPECT_EQ(p.LoadedGrossWeight, 2650);
  EXPECT_EQ(p.LoadedCg, 88.1);
  EXPECT_EQ(p.LoadedRegistration, "N4321A");
}

}  // namespace
}  // namespace aero
