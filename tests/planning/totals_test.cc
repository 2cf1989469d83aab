#include "planning/totals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "fixtures/plans.h"
#include "planning/atmosphere.h"
#include "planning/performance.h"
#include "planning/plan.h"
#include "planning/plan_text.h"
#include "util/format.h"

namespace aero {
namespace {

// A one-leg plan with its totals set by hand, so ComputeTotals is tested alone.
struct TotalsFixture {
  Plan plan;
  TotalsFixture() {
    plan.points = fixtures::PhoenixFlagstaff().points;
    plan.legs.resize(1);
    plan.legs[0].LegAltitude = 9500;
    plan.legs[0].LegCruiseGs = 120;
    plan.legs[0].LegClimbRateTop = 300;
    plan.legs[0].LegClimbTime = 0.25;
    plan.PlanClimbGph = 12;
    plan.CruisePower = 65;
    plan.DescentRate = 500;
  }
};

// Minutes keep their fraction unless they would round to 60. 2.9999 h leaves 59.994 minutes, which
// becomes 3 h 0 min and not 2+60, while 0.9916 h leaves 59.496, which stays and prints as 59.
TEST(ComputeTotals, TimeSplitCarriesMinutesThatRoundTo60) {
  struct Case {
    double time, hours, minutes;
    const char* shown;
  } cases[] = {{2.9999, 3, 0, "  3+00"},
               {2.5, 2, 30, "  2+30"},
               {1.0 + 5.0 / 60, 1, 5, "  1+05"},
               {0.9916, 0, 59.496, "  0+59"}};
  for (const auto& c : cases) {
    TotalsFixture f;
    f.plan.PlanTime = c.time;
    ComputeTotals(f.plan);
    EXPECT_EQ(f.plan.PlanHours, c.hours) << c.time;
    EXPECT_NEAR(f.plan.PlanMinutes, c.minutes, 1e-9) << c.time;
    EXPECT_EQ(FormatPlanTime(f.plan.PlanHours, f.plan.PlanMinutes), c.shown) << c.time;
  }
}

TEST(ComputeTotals, FuelEnduranceAndRangeAtDestination) {
  TotalsFixture f;
  f.plan.FuelOnBoard = 40;
  f.plan.PlanFuelUsed = 31;
  ComputeTotals(f.plan);
  EXPECT_DOUBLE_EQ(f.plan.FuelRemaining, 9);
  EXPECT_NEAR(f.plan.Endurance, 9 / 7.8, 1e-12);  // 1.1538 h
  EXPECT_EQ(f.plan.ReserveHours, 1);
  EXPECT_NEAR(f.plan.ReserveMinutes, 9.23, 0.01);
  // 9 gal at 7.8 gal/h last 1.1538 h, which at the leg's cruise ground speed of 120 kt is about
  // 138.5 nm.
  EXPECT_NEAR(f.plan.ReserveRange, 120 * 9 / 7.8, 1e-9);
  EXPECT_TRUE(f.plan.ReserveKnown);
}

// The fuel required adds up as printed: a trip of 13.24 gal prints 13.2 and a
// 30-minute reserve at 7.28 gal/h (3.64) prints 3.6; their sum prints 16.8, not
// the 16.9 that 16.88 would round to.
TEST(ComputeTotals, FuelRequiredIsTheSumOfItsPrintedParts) {
  TotalsFixture f;
  f.plan.FuelOnBoard = 40;
  f.plan.PlanFuelUsed = 13.24;
  f.plan.CruisePower = 100;
  f.plan.PlanClimbGph = 7.28;
  ComputeTotals(f.plan);
  EXPECT_NEAR(f.plan.ReserveFuel, 3.64, 1e-9);
  EXPECT_EQ(FormatFixed(f.plan.FuelRequired, 0, 1), "16.8");
}

TEST(ComputeTotals, ReserveTimeRoundsAndGoesNegativeWhenFuelRunsOut) {
  struct Case {
    double endurance;
    const char* shown;
  } cases[] = {
      {0.5, "  0+30"}, {0.6, "  0+36"}, {0.75, "  0+45"}, {0.4999, "  0+30"},
      {0.9999, "  1+00"}, {-0.1, " -0+06"}, {-1.25, " -1+15"}, {-0.9999, " -1+00"},
  };
  for (const auto& c : cases) {
    TotalsFixture f;
    // No fuel used is set, so the fuel on board is also what remains, and a negative amount stands
    // for running dry on the way. The sign is printed before the hours even when they are zero:
    // -0.1 h is 6 minutes short, shown as -0+06.
    f.plan.FuelOnBoard = c.endurance * 7.8;  // 7.8 gal/h at 65 % of 12 gal/h
    ComputeTotals(f.plan);
    EXPECT_NEAR(f.plan.Endurance, c.endurance, 1e-12);
    EXPECT_EQ(FormatPlanTime(f.plan.ReserveHours, f.plan.ReserveMinutes), c.shown) << c.endurance;
  }
}

TEST(ComputeTotals, DescentPointBeforeTheDestination) {
  TotalsFixture f;
  f.plan.points[1].RouteElev = 1000;
  f.plan.legs[0].LegAltitude = 5000;
  ComputeTotals(f.plan);
  EXPECT_NEAR(f.plan.DescentDistance, 12.8, 1e-9);  // (5000 - 1800) / 500 / 60 * 120
  f.plan.legs[0].LegAltitude = 1500;
  ComputeTotals(f.plan);
  EXPECT_NEAR(f.plan.DescentDistance, -1.2, 1e-9);  // pattern above the cruise: shown as computed
}

TEST(ComputeTotals, FiguresWithoutADivisorAreZeroAndReportedUnknown) {
  TotalsFixture f;
  f.plan.DescentRate = 0;
  f.plan.PlanClimbGph = 0;
  f.plan.FuelOnBoard = 30;
  ComputeTotals(f.plan);
  EXPECT_FALSE(f.plan.DescentKnown);
  EXPECT_EQ(f.plan.DescentDistance, 0);
  EXPECT_FALSE(f.plan.ReserveKnown);
  // Fuel remaining is a plain subtraction with no divisor, so it stays known while the reserve
  // time and range do not.
  EXPECT_TRUE(f.plan.FuelRemainingKnown);
  EXPECT_EQ(f.plan.Endurance, 0);
  EXPECT_EQ(f.plan.ReserveRange, 0);
}

TEST(ComputeTotals, ClimbFiguresOfTheFirstLeg) {
  TotalsFixture f;
  ComputeTotals(f.plan);
  EXPECT_DOUBLE_EQ(f.plan.ClimbMinutes, 15);
  EXPECT_TRUE(f.plan.ClimbKnown);
  f.plan.legs[0].LegClimbRateTop = 0;
  ComputeTotals(f.plan);
  EXPECT_FALSE(f.plan.ClimbKnown);
  f.plan.legs[0].LegClimbRateTop = 300;
  f.plan.legs[0].Flyable = false;
  ComputeTotals(f.plan);
  EXPECT_FALSE(f.plan.ClimbKnown);
  EXPECT_FALSE(f.plan.TotalsKnown);
}

TEST(PlanText, TimesAndWinds) {
  EXPECT_EQ(FormatPlanTime(1, 5), "  1+05");
  EXPECT_EQ(FormatPlanTime(12, 59.4), " 12+59");
  EXPECT_EQ(FormatPlanTime(0, 0), "  0+00");
  EXPECT_EQ(FormatWind(270, 15), "270/15");
  EXPECT_EQ(FormatWind(5, 8), "005/08");
  EXPECT_EQ(FormatWind(360, 80), "360/80");
}

TEST(PlanText, ThousandsAreSeparatedByCommas) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{12500, "12,500"}, {9500, "9,500"}, {500, "500"}, {0, "0"}, {999.5, "1,000"},
               {1234567, "1,234,567"}, {-12500, "-12,500"}, {-500, "-500"}};
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

// The destination's pattern altitude as typed with its waypoint, or, when none
// was typed, 800 ft above the field rounded to the nearest 100 ft, halves up.
TEST(DecideAlerts, DestinationPatternAltitudeTypedOrEstimated) {
  const struct {
    int elevation;
    const char* tpa;
    bool typed;
    double estimate;
  } cases[] = {{2643, "     ", false, 3400}, {1230, "", false, 2000},     {1249, "  ", false, 2000},
               {1250, "     ", false, 2100}, {4316, " 5300", true, 5100}, {0, "1000", true, 800}};
  for (const auto& c : cases) {
    TotalsFixture f;
    f.plan.points.back().RouteElev = c.elevation;
    f.plan.points.back().RouteTpa = c.tpa;
    DecideAlerts(f.plan);
    EXPECT_EQ(f.plan.DestinationTpaTyped, c.typed) << c.elevation << " '" << c.tpa << "'";
    EXPECT_EQ(f.plan.DestinationTpaEstimate, c.estimate) << c.elevation << " '" << c.tpa << "'";
  }
}

// The first four numbers are inputs, the rest expected results. Temperatures are in Fahrenheit,
// and takeoff_factor multiplies both the roll and the 50 ft distance of the profile.
struct DepartureCase {
  int elevation;
  double temp, gross, max_gross;
  double std_temp, density_alt, climb_rate, ceiling, takeoff_factor;
  const char* why;
};

TEST(ComputeDeparture, StandardTemperatureDensityAltitudeAndWeight) {
  // Profile: 700 ft/min, ceiling 14200 ft, roll 865 ft, 50 ft 1525 ft.
  const DepartureCase cases[] = {
      {0, 59, 0, 0, 59, 0, 700, 14200, 1, "sea level standard day"},
      {5000, 85, 0, 0, 41.5, 5000 + 43.5 * 63.3, 700, 14200, std::exp(7.75355 * 0.110597), "hot and high"},
      {0, 59, 2300, 2400, 59, 0, 760, 14575, 0.918403, "100 lbs light"},
      {0, 59, 2500, 2400, 59, 0, 640, 13825, 1.085069, "100 lbs heavy"},
      {0, 59, 0, 2400, 59, 0, 700, 14200, 1, "gross weight discarded"},
  };
  for (const auto& c : cases) {
    const Route route = fixtures::MakeRoute({{"A", "", 33, 0, 111, 0, 0, c.elevation}, fixtures::kFlagstaff});
    FlightPlanState plan;
    fixtures::ChooseAircraft(plan, fixtures::kSkyhawk);
    plan.DepartureTemp = c.temp;
    plan.LoadedGrossWeight = c.gross;
    plan.LoadedMaxGross = c.max_gross;
    Plan r;
    r.points = route.points;
    ComputeDeparture(plan, r);
    EXPECT_NEAR(r.StandardTemp, c.std_temp, 1e-9) << c.why;
    EXPECT_NEAR(r.DepartureDensityAlt, c.density_alt, 1e-6) << c.why;
    EXPECT_NEAR(r.PlanClimbRate, c.climb_rate, 1e-9) << c.why;
    EXPECT_NEAR(r.PlanCeiling, c.ceiling, 1e-9) << c.why;
    EXPECT_NEAR(r.AbsoluteCeiling, c.ceiling + 100, 1e-9) << c.why;
    EXPECT_NEAR(r.ClimbRateLoss, c.climb_rate / ((c.ceiling + 100) * 0.001), 1e-9) << c.why;
    EXPECT_NEAR(r.TakeoffRoll, 865 * c.takeoff_factor, 0.01) << c.why;
    EXPECT_NEAR(r.TakeoffFiftyFoot, 1525 * c.takeoff_factor, 0.01) << c.why;
    EXPECT_TRUE(r.TakeoffKnown) << c.why;
    EXPECT_NEAR(FixedFuel(r), 0.14 * 10.5, 1e-12) << c.why;
  }
}

TEST(ComputeDeparture, WithoutAGrossWeightTheLastCorrectedFiguresStay) {
  const Route route = fixtures::PhoenixFlagstaff();
  FlightPlanState plan;
  fixtures::ChooseAircraft(plan, fixtures::kSkyhawk);
  plan.LoadedGrossWeight = 2300, plan.LoadedMaxGross = 2400;
  const Plan loaded = ComputePlan(plan, route);
  EXPECT_EQ(loaded.PlanClimbRate, 760);
  EXPECT_EQ(loaded.PlanCeiling, 14575);
  // The planning dialog keeps them for the next plan.
  plan.PlanClimbRate = loaded.PlanClimbRate;
  plan.PlanCeiling = loaded.PlanCeiling;
  // Left at 2300, the weight correction would be applied again to figures that already contain it.
  plan.LoadedGrossWeight = 0;  // "continue routing without refueling"
  const Plan next = ComputePlan(plan, route);
  EXPECT_EQ(next.PlanClimbRate, 760);
  EXPECT_EQ(next.PlanCeiling, 14575);
}

TEST(ComputeDeparture, NoCeilingAboveSeaLevelLeavesAFiniteClimbLoss) {
  const Route route = fixtures::PhoenixFlagstaff();
  FlightPlanState plan;
  fixtures::ChooseAircraft(plan, fixtures::kSkyhawk);
  plan.PlanCeiling = -100;
  Plan r;
  r.points = route.points;
  ComputeDeparture(plan, r);
  EXPECT_EQ(r.AbsoluteCeiling, 0);
  EXPECT_EQ(r.ClimbRateLoss, 0);
  EXPECT_FALSE(HasClimbPerformance(r));
}

// Sedona (4830 ft) on a 68 F day under the altimeter settings a report may
// give. Worked by hand: pressure altitude = 4830 + (29.92 - setting) x 1000;
// standard temperature there = 59 - PA x 0.0035; density altitude =
// PA + (68 - standard) x 63.3.
//   none, 29.92: PA 4830, standard 42.095, DA 4830 + 25.905 x 63.3 = 6469.7865
//   30.42:       PA 4330, standard 43.845, DA 4330 + 24.155 x 63.3 = 5859.0115
//   29.42:       PA 5330, standard 40.345, DA 5330 + 27.655 x 63.3 = 7080.5615
// The takeoff distances are the book's x e^(DA x 0.000110597).
TEST(ComputeDeparture, TheReportsAltimeterSettingGivesThePressureAndDensityAltitude) {
  const struct {
    std::optional<double> setting;
    double pressure_alt, density_alt;
  } cases[] = {
      {std::nullopt, 4830, 6469.7865},
      {29.92, 4830, 6469.7865},
      {30.42, 4330, 5859.0115},
      {29.42, 5330, 7080.5615},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? FormatFixed(*c.setting, 0, 2) : "no setting");
    FlightPlanState plan;
    fixtures::ChooseAircraft(plan, fixtures::kSkyhawk);
    plan.DepartureTemp = 68;
    plan.DepartureAltimeter = c.setting;
    Plan r;
    r.points = fixtures::MakeRoute({fixtures::kSedona, fixtures::kFlagstaff}).points;
    ComputeDeparture(plan, r);
    EXPECT_NEAR(r.StandardTemp, 42.095, 1e-9);  // the elevation's, whatever the setting
    EXPECT_NEAR(r.DeparturePressureAlt, c.pressure_alt, 1e-9);
    EXPECT_NEAR(r.DepartureDensityAlt, c.density_alt, 1e-6);
    EXPECT_NEAR(r.TakeoffRoll, 865 * std::exp(c.density_alt * 0.000110597), 1e-6);
    EXPECT_NEAR(r.TakeoffFiftyFoot, 1525 * std::exp(c.density_alt * 0.000110597), 1e-6);
  }
}

// The same plan flown from Sedona with no report, and with its METAR's A2992,
// A3042 and A2942, side by side: 29.92 is the plan without a report to the
// last figure; a higher setting lowers the density altitude and shortens the
// takeoff, a lower one lengthens it. The climb to the cruise is reckoned in
// the altitudes the pilot reads, which the setting moves along with the
// field, so the legs stay as they are.
TEST(ComputePlan, WithAndWithoutTheReportsAltimeterSideBySide) {
  const Route route = fixtures::MakeRoute({fixtures::kSedona, fixtures::kFlagstaff});
  const auto flown = [&route](std::optional<double> setting) {
    FlightPlanState plan = fixtures::ReadyPlan(route);
    plan.DepartureTemp = 68;
    plan.DepartureAltimeter = setting;
    if (setting) plan.DepartureReport = "METAR KSEZ 231353Z";
    return ComputePlan(plan, route);
  };
  const Plan none = flown(std::nullopt), standard = flown(29.92), high = flown(30.42), low = flown(29.42);
  EXPECT_EQ(standard.DepartureDensityAlt, none.DepartureDensityAlt);
  EXPECT_EQ(standard.TakeoffRoll, none.TakeoffRoll);
  EXPECT_EQ(standard.TakeoffFiftyFoot, none.TakeoffFiftyFoot);
  EXPECT_EQ(standard.TakeoffClimbRate, none.TakeoffClimbRate);
  EXPECT_EQ(standard.ClimbMinutes, none.ClimbMinutes);

  EXPECT_LT(high.DepartureDensityAlt, none.DepartureDensityAlt);
  EXPECT_GT(low.DepartureDensityAlt, none.DepartureDensityAlt);
  EXPECT_LT(high.TakeoffRoll, none.TakeoffRoll);
  EXPECT_GT(low.TakeoffRoll, none.TakeoffRoll);
  EXPECT_LT(high.TakeoffFiftyFoot, none.TakeoffFiftyFoot);
  EXPECT_GT(low.TakeoffFiftyFoot, none.TakeoffFiftyFoot);
  // 1525 ft at sea level x e^(DA x 0.000110597): x 1.912 at 30.42, 2.045 with none, 2.188 at 29.42.
  EXPECT_NEAR(high.TakeoffFiftyFoot, 2915.3, 0.1);
  EXPECT_NEAR(none.TakeoffFiftyFoot, 3119.1, 0.1);
  EXPECT_NEAR(low.TakeoffFiftyFoot, 3337.0, 0.1);
  // The air is thinner where the setting is low: the takeoff climb is slower.
  EXPECT_GT(high.TakeoffClimbRate, none.TakeoffClimbRate);
  EXPECT_LT(low.TakeoffClimbRate, none.TakeoffClimbRate);
  for (const Plan* p : {&high, &low}) {
    ASSERT_EQ(p->LegCount(), 1);
    EXPECT_EQ(p->legs[0].LegClimbTime, none.legs[0].LegClimbTime);
    EXPECT_EQ(p->legs[0].LegFuel, none.legs[0].LegFuel);
    EXPECT_EQ(p->FuelRemaining, none.FuelRemaining);
  }
}

// The argument is in thousands of feet. The four points lie on 1 - 0.032x + 0.00028x², so 10 gives
// 1 - 0.32 + 0.028 = 0.708.
TEST(PowerAvailable, FallsWithDensityAltitude) {
  EXPECT_DOUBLE_EQ(PowerAvailable(0), 1);
  EXPECT_NEAR(PowerAvailable(5), 0.847, 1e-12);
  EXPECT_NEAR(PowerAvailable(10), 0.708, 1e-12);
  EXPECT_NEAR(PowerAvailable(20), 0.472, 1e-12);
}

}  // namespace
}  // namespace aero
