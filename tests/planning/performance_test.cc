#include "planning/performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fixtures/plans.h"
#include "planning/atmosphere.h"
#include "planning/totals.h"

namespace aero {
namespace {

using fixtures::RoutePoint;

// Three points due north on the meridian 111 W at sea level: a first leg of
// `first_nm`, then one of 50 nm.
Route MeridianRoute(int first_nm = 50) {
  return fixtures::MakeRoute({{"P1", "", 33, 0, 111, 0, 0, 0}, {"P2", "", 33, double(first_nm), 111, 0, 0, 0},
                              {"P3", "", 33 + (first_nm + 50) / 60, double((first_nm + 50) % 60), 111, 0, 0, 0}});
}

// A Skyhawk from sea level on a standard day, calm, at `power` percent.
FlightPlanState CalmPlan(const Route& route, double alt1, double alt2, double power = 75) {
  FlightPlanState plan = fixtures::ReadyPlan(route, fixtures::kSkyhawk, {alt1, 0, 0, 40, power, 500});
  plan.LegAltitude[2] = alt2;
  return plan;
}

// Reference values below were worked through the model's steps by hand (in a
// separate script) for the Skyhawk: 700 ft/min, ceiling 14200 ft, 10.5 gal/h.
TEST(ComputeLeg, ClimbThatDoesNotEndWithinItsLegGoesOnInTheNext) {
  const Route route = MeridianRoute(10);
  FlightPlanState plan = CalmPlan(route, 9500, 9500);
  ComputePlan(plan, route);

  EXPECT_NEAR(plan.LegClimbTime[1], 0.395044, 1e-6);
  EXPECT_NEAR(plan.LegClimbDist[1], 29.6283, 1e-4);
  EXPECT_EQ(plan.LegGroundSpeed[1], plan.LegClimbGs[1]);  // climbing all the way
  EXPECT_NEAR(plan.LegEte[1], 10.0 / 75, 1e-9);
  EXPECT_NEAR(plan.LegDensityAlt[1], 3206.39, 0.01);  // reached after 10 nm, by time
  EXPECT_NEAR(plan.LegFuel[1], 2.80415, 1e-5);

  // The second leg climbs on from the altitude reached.
  EXPECT_NEAR(plan.LegClimbRateStart[2], 700 - 700 / 14.3 * 3.20639, 0.01);
  EXPECT_NEAR(plan.LegClimbTime[2], 0.298294, 1e-6);
  EXPECT_NEAR(plan.LegGroundSpeed[2], 92.29997, 1e-4);
  EXPECT_NEAR(plan.LegFuel[2], 4.38289, 1e-5);
  EXPECT_EQ(plan.LegValidity[1], LegStatus::kOk);
  EXPECT_EQ(plan.LegValidity[2], LegStatus::kOk);
}

TEST(ComputeLeg, LevelLegFliesAtCruiseSpeedLessPenalty) {
  const Route route = MeridianRoute();
  FlightPlanState plan = CalmPlan(route, 9500, 9500, 65);
  ComputePlan(plan, route);
  // 9.5 thousand ft: penalty 1.5 kt; 65 % is below the 72 % available, so f = 0.65.
  EXPECT_EQ(plan.LegClimbTime[2], 0);
  EXPECT_EQ(plan.LegClimbDist[2], 0);
  EXPECT_EQ(plan.LegCruiseGs[2], 106);
  EXPECT_NEAR(plan.LegGroundSpeed[2], 104.5, 1e-9);
  EXPECT_NEAR(plan.LegFuel[2], 0.65 * 10.5 * 50 / 104.5, 1e-9);
  EXPECT_EQ(plan.LegFixedFuel[2], 0);
}

TEST(ComputeLeg, LowerLegDropsThePenaltyAndCountsANegativeClimbTime) {
  const Route route = MeridianRoute();
  FlightPlanState plan = CalmPlan(route, 9500, 5500);
  ComputePlan(plan, route);
  EXPECT_NEAR(plan.LegGroundSpeed[1], 87.0276, 1e-4);
  EXPECT_NEAR(plan.LegFuel[1], 6.39919, 1e-5);
  EXPECT_EQ(plan.LegGroundSpeed[2], plan.LegCruiseGs[2]);
  EXPECT_NEAR(plan.LegClimbTime[2], -0.200065, 1e-6);
  EXPECT_NEAR(plan.LegFuel[2], 2.83205, 1e-5);
  EXPECT_NEAR(plan.PlanTime, 0.574530 + 0.434783, 1e-6);
}

TEST(ComputeLeg, FixedFuelGoesOnTheFirstLegOnly) {
  const Route route = MeridianRoute();
  FlightPlanState plan = CalmPlan(route, 9500, 9500);
  ComputePlan(plan, route);
  EXPECT_NEAR(plan.LegFixedFuel[1], 0.14 * 10.5, 1e-12);
  EXPECT_NEAR(plan.PlanFuelUsed, plan.LegFuel[1] + plan.LegFuel[2], 1e-12);
  EXPECT_NEAR(plan.PlanDistance, 100, 1e-6);
}

TEST(AltitudePenalty, ZeroAtEachEngineKindsBestAltitude) {
  struct Case {
    const char* kind;
    double hc, penalty;
  } cases[] = {
      {"  N", 8, 0}, {"  N", 11.5, 3.5}, {"  X", 11.5, 3.5}, {"  Y", 11.5, 8.5},
      {"  y", 20, 0}, {"  J", 11.5, 67}, {"  j", 45, 0},   {"  N", 2, 6},
  };
  for (const auto& c : cases) EXPECT_NEAR(AltitudePenalty(c.kind, c.hc), c.penalty, 1e-12) << c.kind << c.hc;
}

TEST(ComputeLeg, TurbochargedLevelLegBelow20000GetsTheSetPower) {
  const Route route = MeridianRoute();
  FlightPlanState plan = fixtures::ReadyPlan(route, fixtures::kTurboArrow, {12000, 0, 0, 72, 75, 500});
  ComputePlan(plan, route);
  // Level second leg at 12000 ft: 75 % is more than the 65 % the altitude allows,
  // yet the turbocharger keeps it.
  ASSERT_GT(0.75, PowerAvailable(12));
  const double expected_fuel = 0.75 * 16 * plan.LegEte[2];
  EXPECT_NEAR(plan.LegFuel[2], expected_fuel, 1e-9);
  // A normally aspirated engine gets only what the altitude allows.
  FlightPlanState na = plan;
  na.PlanEngineKind = "  N";
  ComputePlan(na, route);
  EXPECT_NEAR(na.LegFuel[2], PowerAvailable(12) * 16 * na.LegEte[2], 1e-9);
}

// Every real result of a computed plan, for the finiteness sweep.
std::vector<double> AllFigures(const FlightPlanState& p, int legs) {
  std::vector<double> v = {p.StandardTemp,  p.AbsoluteCeiling, p.ClimbRateLoss,   p.TakeoffRoll,    p.TakeoffFiftyFoot,
                           p.PlanDistance,  p.PlanFuelUsed,    p.PlanTime,        p.PlanHours,      p.PlanMinutes,
                           p.FuelRemaining, p.Endurance,       p.ReserveHours,    p.ReserveMinutes, p.ReserveRange,
                           p.DescentDistance, p.ClimbMinutes,  p.LegDensityAlt[0]};
  for (int i = 1; i <= legs; ++i) {
    for (double x : {p.LegDensityAlt[i], p.LegDistance[i], p.LegMagCourse[i], p.LegClimbGs[i], p.LegCruiseGs[i],
                     p.LegClimbRateStart[i], p.LegClimbRateTop[i], p.LegClimbTime[i], p.LegClimbDist[i],
                     p.LegClimbGph[i], p.LegGroundSpeed[i], p.LegEte[i], p.LegEteHours[i], p.LegEteMinutes[i],
                     p.LegFuel[i]}) {
      v.push_back(x);
    }
  }
  return v;
}

struct UnflyableCase {
  const char* why;
  void (*setup)(FlightPlanState&, Route&);
  int leg;
  LegStatus status;
};

const UnflyableCase kUnflyable[] = {
    {"cruise above the ceiling", [](FlightPlanState& p, Route&) { p.LegAltitude[1] = 20000; }, 1,
     LegStatus::kAboveCeiling},
    {"second leg above the ceiling", [](FlightPlanState& p, Route&) { p.LegAltitude[2] = 15000; }, 2,
     LegStatus::kAboveCeiling},
    {"no ceiling above sea level",
     [](FlightPlanState& p, Route&) { p.BaseCeiling = p.PlanCeiling = -100; }, 1, LegStatus::kAboveCeiling},
    {"no rate of climb", [](FlightPlanState& p, Route&) { p.BaseClimbRate = p.PlanClimbRate = 0; }, 1,
     LegStatus::kAboveCeiling},
    {"climb speed 0", [](FlightPlanState& p, Route&) { p.PlanClimbSpeed = 0; }, 1, LegStatus::kNoClimbWindSolution},
    {"cruise speed 0", [](FlightPlanState& p, Route&) { p.PlanCruiseSpeed = 0; }, 1, LegStatus::kNoWindSolution},
    {"crosswind above the climb speed",
     [](FlightPlanState& p, Route&) { p.LegWindDir[2] = 90, p.LegWindSpeed[2] = 80; }, 2,
     LegStatus::kNoClimbWindSolution},
    {"headwind above the climb speed",
     [](FlightPlanState& p, Route&) { p.LegWindDir[2] = 360, p.LegWindSpeed[2] = 80; }, 2,
     LegStatus::kNoClimbWindSolution},
    {"crosswind above the cruise speed",
     [](FlightPlanState& p, Route&) { p.LegWindDir[2] = 90, p.LegWindSpeed[2] = 80, p.PlanCruiseSpeed = 78; }, 2,
     LegStatus::kNoWindSolution},
    {"slow jet down low: penalty above the cruise speed",
     [](FlightPlanState& p, Route&) { p.PlanEngineKind = "  J", p.PlanCruiseSpeed = 60; }, 1, LegStatus::kNoGroundSpeed},
};

TEST(ComputeLeg, LegThatCannotBeFlownCarriesItsReasonAndFiniteZeros) {
  for (const auto& c : kUnflyable) {
    Route route = MeridianRoute(10);
    FlightPlanState plan = CalmPlan(route, 9500, 9500);
    c.setup(plan, route);
    ComputePlan(plan, route);
    EXPECT_EQ(plan.LegValidity[c.leg], c.status) << c.why;
    EXPECT_FALSE(PlanFlyable(plan, route)) << c.why;
    EXPECT_EQ(plan.LegEte[c.leg], 0) << c.why;
    EXPECT_EQ(plan.LegGroundSpeed[c.leg], 0) << c.why;
    EXPECT_EQ(plan.LegFuel[c.leg], plan.LegFixedFuel[c.leg]) << c.why;
    for (double x : AllFigures(plan, 2)) ASSERT_TRUE(std::isfinite(x)) << c.why;
  }
}

TEST(ComputeLeg, FirstLegAboveTheCeilingHasNoClimbFigures) {
  const Route route = MeridianRoute();
  FlightPlanState plan = CalmPlan(route, 20000, 9500);
  ComputePlan(plan, route);
  EXPECT_LT(plan.LegClimbRateTop[1], 0);
  EXPECT_EQ(plan.ClimbMinutes, kNotAvailable);
  EXPECT_EQ(plan.LegClimbDist[1], kNotAvailable);
}

TEST(ComputeLeg, CoincidentPointsFlyNothingAndTheClimbGoesOn) {
  const Route route = fixtures::MakeRoute({fixtures::kPhoenix, fixtures::kPhoenix, fixtures::kFlagstaff});
  FlightPlanState plan = fixtures::ReadyPlan(route);
  ComputePlan(plan, route);
  EXPECT_EQ(plan.LegValidity[1], LegStatus::kZeroLength);
  EXPECT_TRUE(PlanFlyable(plan, route));
  EXPECT_EQ(plan.LegEte[1], 0);
  EXPECT_EQ(plan.LegFuel[1], plan.LegFixedFuel[1]);
  EXPECT_EQ(plan.LegDensityAlt[1], plan.LegDensityAlt[0]);
  EXPECT_EQ(plan.LegClimbRateStart[2], plan.LegClimbRateStart[1]);  // climb starts at the airport
  EXPECT_GT(plan.LegClimbTime[2], 0);
  EXPECT_EQ(plan.LegValidity[2], LegStatus::kOk);
}

// Positions at or beyond the pole are off the Mercator chart: 90 / 57.295778 is
// 1.5707963705, past pi/2 = 1.5707963268, so tan(phi/2 + pi/4) is negative and its
// logarithm no number. Such a leg is cleared and adds nothing but its fixed fuel.
// Hand-worked: 33 N to 34 N on one meridian is 1 degree of latitude, 60.0 nm;
// 89 N to 89 59.9' N is 59.9' of latitude, 59.9 nm due north.
TEST(ComputeLeg, LegTouchingThePoleIsClearedAndAddsNothing) {
  struct Case {
    RoutePoint a, b, c;
    int bad_leg;        // 0: every leg flyable
    double distance;    // PlanDistance, nm
    const char* why;
  } cases[] = {
      {{"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, {"N", "", 90, 0, 111, 0, 0, 0}, 2, 60.0,
       "to the pole"},
      {{"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, {"N", "", 90, 59.9, 111, 0, 0, 0}, 2, 60.0,
       "beyond the pole, as the minutes field allows"},
      {{"N", "", 90, 0, 111, 0, 0, 0}, {"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, 1, 60.0,
       "from the pole"},
      {{"N", "", 90, 30, 100, 0, 0, 0}, {"M", "", 90, 30, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, 1, 0,
       "along a parallel beyond the pole, then from it"},
      {{"A", "", 88, 0, 111, 0, 0, 0}, {"B", "", 89, 0, 111, 0, 0, 0}, {"C", "", 89, 59.9, 111, 0, 0, 0}, 0,
       60.0 + 59.9, "just short of the pole"},
  };
  for (const auto& c : cases) {
    const Route route = fixtures::MakeRoute({c.a, c.b, c.c});
    FlightPlanState plan = CalmPlan(route, 3000, 3000);
    ComputePlan(plan, route);
    EXPECT_NEAR(plan.PlanDistance, c.distance, 1e-6) << c.why;
    EXPECT_EQ(PlanFlyable(plan, route), c.bad_leg == 0) << c.why;
    for (double x : AllFigures(plan, 2)) ASSERT_TRUE(std::isfinite(x)) << c.why;
    if (c.bad_leg == 0) {
      EXPECT_EQ(plan.LegCourseText[2], "000") << c.why;
      continue;
    }
    const int i = c.bad_leg;
    EXPECT_EQ(plan.LegValidity[i], LegStatus::kNoSolution) << c.why;
    for (double x : {plan.LegDistance[i], plan.LegMagCourse[i], plan.LegClimbGs[i], plan.LegCruiseGs[i],
                     plan.LegClimbRateStart[i], plan.LegClimbRateTop[i], plan.LegClimbTime[i],
                     plan.LegGroundSpeed[i], plan.LegEte[i]}) {
      EXPECT_EQ(x, 0) << c.why;
    }
    // A first leg has its climb distance marked not available for the takeoff box.
    EXPECT_EQ(plan.LegClimbDist[i], i == 1 ? kNotAvailable : 0) << c.why;
    EXPECT_EQ(plan.LegCourseText[i], "") << c.why;
    EXPECT_EQ(plan.LegWca[i], 0) << c.why;
    EXPECT_EQ(plan.LegFuel[i], plan.LegFixedFuel[i]) << c.why;
    // The next leg climbs on from the altitude reached before the cleared one.
    EXPECT_EQ(plan.LegDensityAlt[i], plan.LegDensityAlt[i - 1]) << c.why;
  }
}

// A climb airspeed that cannot cope with the wind matters only on a leg that
// climbs. Aircraft: climb 70 kt, cruise 160 kt, 700 ft/min, ceiling 14200 ft,
// 12 gal/h at full power, at 65 %; sea level, standard day, so density altitude
// is altitude. Leg 1 climbs calm to 5200 ft (about 11 nm of its 60); leg 2, due
// north for 1 degree of latitude (60 nm), meets a wind of 80 kt.
// Hand-worked for leg 2:
// - level at 5200, wind 360/80: cruise 160 - 80 = 80 kt, 0.92 * 80 = 73.6 -> 74,
//   penalty |8 - 5.2| = 2.8, 71.2 kt; 60 / 71.2 = 0.842697 h; 65 % is below the
//   84.1 % available, so 0.65 * 12 * 0.842697 = 6.573034 gal.
// - level at 5200, wind 270/80: W = asin(-80 / 160) = -30, 160 cos 30 = 138.564,
//   0.92 * 138.564 = 127.48 -> 127, 124.2 kt; 60 / 124.2 = 0.483092 h;
//   0.65 * 12 * 0.483092 = 3.768116 gal.
// - lower, at 3200, wind 360/80: a lower leg flies at the cruise ground speed, 74
//   kt, 60 / 74 = 0.810811 h; climb distance 0 (no climb speed), climb time
//   -0.066973 h through the rates 445.5 to 543.4 ft/min; cruise time
//   60 / (74 - 4.8) = 0.867052 h; climb share q = -0.066973 / 0.800079,
//   f = q * 0.870819 + (1 - q) * 0.65 = 0.631516; fuel
//   -0.066973 * 0.870819 * 12 + 0.631516 * 12 * 0.867052 = 5.870827 gal.
// - climbing to 7200, wind 360/80: the climb has no headway: not flyable.
TEST(ComputeLeg, ClimbAirspeedAgainstTheWindMattersOnlyOnALegThatClimbs) {
  struct Case {
    double altitude;
    int wind_dir;
    bool flyable;
    double ground_speed, ete, fuel;
    int wca;
    const char* why;
  } cases[] = {
      {5200, 360, true, 71.2, 0.842697, 6.573034, 0, "level, headwind above the climb speed"},
      {5200, 270, true, 124.2, 0.483092, 3.768116, -30, "level, crosswind above the climb speed"},
      {3200, 360, true, 74, 0.810811, 5.870827, 0, "lower, headwind above the climb speed"},
      {7200, 360, false, 0, 0, 0, 0, "climbing, headwind above the climb speed"},
  };
  const fixtures::AircraftProfile fast = {"Fast", 700, 70, 12, 160, 9, 14200, "  N", 60, 0, 0};
  const Route route = fixtures::MakeRoute(
      {{"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, {"C", "", 35, 0, 111, 0, 0, 0}});
  for (const auto& c : cases) {
    FlightPlanState plan = fixtures::ReadyPlan(route, fast, {5200, 0, 0, 60, 65, 500});
    plan.LegAltitude[2] = c.altitude;
    plan.LegWindDir[2] = c.wind_dir;
    plan.LegWindSpeed[2] = 80;
    ComputePlan(plan, route);
    ASSERT_EQ(plan.LegValidity[1], LegStatus::kOk) << c.why;
    EXPECT_EQ(PlanFlyable(plan, route), c.flyable) << c.why;
    EXPECT_EQ(plan.LegValidity[2], c.flyable ? LegStatus::kOk : LegStatus::kNoClimbWindSolution) << c.why;
    EXPECT_NEAR(plan.LegGroundSpeed[2], c.ground_speed, 1e-9) << c.why;
    EXPECT_NEAR(plan.LegEte[2], c.ete, 1e-6) << c.why;
    EXPECT_NEAR(plan.LegFuel[2], c.fuel, 1e-6) << c.why;
    EXPECT_EQ(plan.LegClimbDist[2], 0) << c.why;
    EXPECT_EQ(plan.LegWca[2], c.wca) << c.why;
  }
}

// A leg whose climb would end at or above the ceiling of zero climb is refused,
// not flown at the climb ground speed: the climb time there would be integrated
// through rates at or below zero. Aircraft: 1000 ft/min, service ceiling 9900 ft,
// so the rate falls by 100 ft/min per 1000 ft to 0 at 10000 ft; climb 100 kt,
// calm, sea level on a standard day; legs of 60 nm due north.
// Hand-worked climb to 9000 ft: rates 1000 -> 100, ten steps of 90 ft/min, each
// tenth (900 ft) timed at its upper rate: 900 * (1/910 + 1/820 + 1/730 + 1/640 +
// 1/550 + 1/460 + 1/370 + 1/280 + 1/190 + 1/100) = 27.702144 min = 0.461702 h,
// 46.1702 nm at 100 kt. To 9900 ft: steps of 99 ft/min down to 10 ft/min,
// 990 * (1/901 + ... + 1/10) = 125.846276 min = 2.097438 h: 209.74 nm, longer
// than the leg, which ends climbing at 100 kt.
TEST(ComputeLeg, LegAtOrAboveTheCeilingOfZeroClimbIsRefused) {
  struct Case {
    double alt1, alt2;
    bool leg1, leg2;        // flyable
    double climb_time1;     // h, when leg 1 is flyable
    double climb_minutes;   // ClimbMinutes of the takeoff box
    const char* why;
  } cases[] = {
      {9000, 9000, true, true, 0.461702, 27.702144, "below the ceiling, then level"},
      {9900, 9900, true, true, 2.097438, 125.846276, "a hair below: a long climb, carried on"},
      {10000, 10000, false, false, 0, kNotAvailable, "at the ceiling of zero climb"},
      {12000, 12000, false, false, 0, kNotAvailable, "above it, level"},
      {12000, 9000, false, false, 0, kNotAvailable, "descending from above it passes rate zero"},
      {9000, 8000, true, true, 0.461702, 27.702144, "descending below it"},
      {9000, 10500, true, false, 0.461702, 27.702144, "second leg above it"},
  };
  const fixtures::AircraftProfile low = {"Low", 1000, 100, 10, 120, 8, 9900, "  N", 60, 0, 0};
  const Route route = fixtures::MakeRoute(
      {{"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, {"C", "", 35, 0, 111, 0, 0, 0}});
  for (const auto& c : cases) {
    FlightPlanState plan = fixtures::ReadyPlan(route, low, {c.alt1, 0, 0, 60, 75, 500});
    plan.LegAltitude[2] = c.alt2;
    ComputePlan(plan, route);
    EXPECT_EQ(LegFlyable(plan, 1), c.leg1) << c.why;
    EXPECT_EQ(LegFlyable(plan, 2), c.leg2) << c.why;
    EXPECT_EQ(plan.LegValidity[1], c.leg1 ? LegStatus::kOk : LegStatus::kAboveCeiling) << c.why;
    EXPECT_EQ(plan.LegValidity[2], c.leg2 ? LegStatus::kOk : LegStatus::kAboveCeiling) << c.why;
    EXPECT_NEAR(plan.LegClimbTime[1], c.climb_time1, 1e-6) << c.why;
    EXPECT_NEAR(plan.ClimbMinutes, c.climb_minutes, 1e-6) << c.why;
    for (int i = 1; i <= 2; ++i) {
      if (LegFlyable(plan, i)) continue;
      EXPECT_EQ(plan.LegEte[i], 0) << c.why;
      EXPECT_EQ(plan.LegGroundSpeed[i], 0) << c.why;
    }
  }
}

// An aircraft whose ceiling leaves it no climb where it is "cannot climb": legs
// refused, climb rates 0 (or its own negative rate), climb figures not available.
// Skyhawk, 700 ft/min, maximum gross 2400 lbs.
// Hand-worked: typed ceiling 100 ft, 53 lbs over gross: 100 - 53 * 3.75 = -98.75,
// absolute ceiling 1.25 ft, a loss of 700 / 0.00125 = 560000 ft/min per 1000 ft,
// and -7 million ft/min at 13.9 thousand ft if it were read. Ceiling 1100 ft from
// 1135 ft at standard temperature: absolute 1200 ft above the airport's 1135 ft
// density altitude, so it still climbs there, at 700 - 700 / 1.2 * 1.135 = 37.92
// ft/min, and its leg at 9500 ft is refused at 700 - 700 / 1.2 * 9.5 = -4841.67.
TEST(ComputeDeparture, CeilingTooLowToClimbMeansCannotClimb) {
  struct Case {
    double ceiling, climb_rate;
    double gross;     // lbs, 0 = no loading
    int elevation;    // ft, standard day
    bool climbs;
    double takeoff_rate, top_rate;
    const char* why;
  } cases[] = {
      {-100, 700, 0, 0, false, 0, 0, "absolute ceiling exactly 0"},
      {100, 700, 2453, 1135, false, 0, 0, "absolute ceiling 1.25 ft"},
      {0, 700, 0, 0, false, 0, 0, "service ceiling at sea level"},
      {1000, 700, 0, 1135, false, 0, 0, "absolute ceiling below the airport"},
      {1100, 700, 0, 1135, true, 37.916667, -4841.666667, "absolute ceiling just above the airport"},
      {14200, 0, 2500, 0, false, -60, -60, "100 lbs over a gross of no climb"},
  };
  for (const auto& c : cases) {
    const Route route = fixtures::MakeRoute({{"A", "", 33, 0, 111, 0, 0, c.elevation}, {"B", "", 34, 0, 111, 0, 0, 0}});
    FlightPlanState plan = fixtures::ReadyPlan(route);
    plan.BaseCeiling = plan.PlanCeiling = c.ceiling;
    plan.BaseClimbRate = plan.PlanClimbRate = c.climb_rate;
    plan.LoadedMaxGross = 2400;
    plan.LoadedGrossWeight = c.gross;
    ComputePlan(plan, route);
    EXPECT_EQ(HasClimbPerformance(plan), c.climbs) << c.why;
    EXPECT_EQ(plan.LegValidity[1], LegStatus::kAboveCeiling) << c.why;
    EXPECT_NEAR(plan.LegClimbRateStart[1], c.takeoff_rate, 1e-6) << c.why;
    EXPECT_NEAR(plan.LegClimbRateTop[1], c.top_rate, 1e-6) << c.why;
    EXPECT_EQ(plan.ClimbMinutes, kNotAvailable) << c.why;
    EXPECT_EQ(plan.LegClimbDist[1], kNotAvailable) << c.why;
    if (!c.climbs) {
      EXPECT_EQ(plan.ClimbRateLoss, 0) << c.why;
    }
  }
}

TEST(ComputePlan, EveryFigureIsFiniteForEveryInputTheFieldsAccept) {
  // Random plans over the field ranges, with the values at the ends of the ranges
  // (zeros above all) drawn often.
  std::mt19937 rng(4);
  auto pick = [&rng](double lo, double hi) {
    std::uniform_int_distribution<int> edge(0, 5);
    const int e = edge(rng);
    if (e == 0) return lo;
    if (e == 1) return hi;
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  const auto& tour = fixtures::ArizonaTour();
  for (int n = 0; n < 3000; ++n) {
    const int count = 2 + n % 12;
    std::vector<RoutePoint> points(tour.begin(), tour.begin() + count);
    if (n % 7 == 0) points[1] = points[0];  // a repeated waypoint
    if (n % 4 == 0) {
      // Anywhere the position fields reach, up to 90 59.9' N, the pole drawn often.
      RoutePoint& p = points[static_cast<std::size_t>(n / 4) % points.size()];
      p.lat_deg = static_cast<int>(pick(0, 90));
      p.lat_min = std::round(pick(0, 59.9) * 10) / 10;
      p.lon_deg = static_cast<int>(pick(0, 180));
      p.lon_min = std::round(pick(0, 59.9) * 10) / 10;
    }
    const Route route = fixtures::MakeRoute(points);
    FlightPlanState plan = fixtures::ReadyPlan(route);
    plan.PlanClimbRate = plan.BaseClimbRate = pick(0, 9999);
    plan.PlanClimbSpeed = static_cast<int>(pick(0, 999));
    plan.PlanCruiseSpeed = static_cast<int>(pick(0, 999));
    plan.PlanClimbGph = pick(0, 99);
    plan.PlanCeiling = plan.BaseCeiling = pick(-100, 60000);
    plan.PlanEngineKind = n % 3 == 0 ? "  J" : n % 3 == 1 ? "  Y" : "  N";
    plan.DepartureTemp = pick(-60, 120);
    plan.FuelOnBoard = pick(0, 5000);
    plan.CruisePower = pick(45, 75);
    plan.DescentRate = pick(0, 9999);
    if (n % 5 == 0) {
      plan.LoadedMaxGross = 2400;
      plan.LoadedGrossWeight = pick(1, 9000);
    }
    for (int i = 1; i < count; ++i) {
      plan.LegAltitude[i] = pick(-200, 60000);
      plan.LegWindDir[i] = static_cast<int>(pick(0, 360));
      plan.LegWindSpeed[i] = static_cast<int>(pick(0, 80));
    }
    ComputePlan(plan, route);
    for (double x : AllFigures(plan, count - 1)) ASSERT_TRUE(std::isfinite(x)) << "plan " << n;
    double distance = 0;
    for (int i = 1; i < count; ++i) distance += plan.LegDistance[i];
    ASSERT_EQ(plan.PlanDistance, distance) << "plan " << n;  // a cleared leg adds no distance
    for (int i = 1; i < count; ++i) {
      if (plan.LegValidity[i] == LegStatus::kOk) {
        ASSERT_GT(plan.LegGroundSpeed[i], 0) << "plan " << n << " leg " << i;
      }
    }
  }
}

TEST(ComputePlan, AlertsForWindsAboveTwentyNineKnotsAndOxygenFrom12500Feet) {
  struct Case {
    int wind;
    double altitude;
    bool winds, oxygen;
  } cases[] = {{29, 12499, false, false}, {30, 12500, true, true}, {80, 9500, true, false}};
  for (const auto& c : cases) {
    const Route route = fixtures::TourRoute(3);
    FlightPlanState plan = fixtures::ReadyPlan(route, fixtures::kTurboArrow);
    plan.LegWindSpeed[2] = c.wind;
    plan.LegAltitude[2] = c.altitude;
    plan.WindsAlert = plan.OxygenAlert = true;  // a previous plan's flags do not survive
    ComputePlan(plan, route);
    EXPECT_EQ(plan.WindsAlert, c.winds) << c.wind;
    EXPECT_EQ(plan.OxygenAlert, c.oxygen) << c.altitude;
  }
}

}  // namespace
}  // namespace aero
