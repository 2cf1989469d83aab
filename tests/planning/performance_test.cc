#include "planning/performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fixtures/plans.h"
#include "planning/atmosphere.h"
#include "planning/totals.h"

namespace aero {
namespace {

using fixtures::Airport;

// Three points due north on the meridian 111 W at sea level: a first leg of
// `first_nm`, then one of 50 nm.
Route MeridianRoute(int first_nm = 50) {
  return fixtures::MakeRoute({{"P1", "", 33, 0, 111, 0, 0, 0}, {"P2", "", 33, double(first_nm), 111, 0, 0, 0},
                              {"P3", "", 33 + (first_nm + 50) / 60, double((first_nm + 50) % 60), 111, 0, 0, 0}});
}

// A Skyhawk from sea level on a standard day, calm, at `power` percent.
FlightPlanState CalmPlan(const Route& route, double alt1, double alt2, double power = 75) {
  FlightPlanState plan = fixtures::ReadyPlan(route, fixtures::kSkyhawk, {alt1, 0, 0, 40, power, 500});
  plan.LegInputs[1].LegAltitude = alt2;
  return plan;
}

// Reference values below were worked through the model's steps by hand (in a
// separate script) for the Skyhawk: 700 ft/min, ceiling 14200 ft, 10.5 gal/h.
TEST(ComputeLeg, ClimbThatDoesNotEndWithinItsLegGoesOnInTheNext) {
  const Route route = MeridianRoute(10);
  FlightPlanState plan = CalmPlan(route, 9500, 9500);
  const Plan r = ComputePlan(plan, route);

  EXPECT_NEAR(r.legs[0].LegClimbTime, 0.395044, 1e-6);
  EXPECT_NEAR(r.legs[0].LegClimbDist, 29.6283, 1e-4);
  EXPECT_EQ(r.legs[0].LegGroundSpeed, r.legs[0].LegClimbGs);  // climbing all the way
  EXPECT_NEAR(r.legs[0].LegEte, 10.0 / 75, 1e-9);
  EXPECT_NEAR(r.legs[0].LegDensityAlt, 3206.39, 0.01);  // reached after 10 nm, by time
  EXPECT_NEAR(r.legs[0].LegFuel, 2.80415, 1e-5);

  // The second leg climbs on from the altitude reached.
  EXPECT_NEAR(r.legs[1].LegClimbRateStart, 700 - 700 / 14.3 * 3.20639, 0.01);
  EXPECT_NEAR(r.legs[1].LegClimbTime, 0.298294, 1e-6);
  // Its cruise at 115 - 1.5 = 113.5 -> 114 kt.
  EXPECT_EQ(r.legs[1].LegTas, 114);
  EXPECT_NEAR(r.legs[1].LegGroundSpeed, 92.48224, 1e-4);
  EXPECT_NEAR(r.legs[1].LegFuel, 4.37481, 1e-5);
  EXPECT_EQ(r.legs[0].Status, LegStatus::kOk);
  EXPECT_EQ(r.legs[1].Status, LegStatus::kOk);
}

TEST(ComputeLeg, LevelLegFliesAtCruiseSpeedLessPenalty) {
  const Route route = MeridianRoute();
  FlightPlanState plan = CalmPlan(route, 9500, 9500, 65);
  const Plan r = ComputePlan(plan, route);
  // 9.5 thousand ft: penalty 1.5 kt, so 0.92 * 115 - 1.5 = 104.3 -> 104 kt; 65 %
  // is below the 72 % available, so f = 0.65.
  EXPECT_EQ(r.legs[1].LegClimbTime, 0);
  EXPECT_EQ(r.legs[1].LegClimbDist, 0);
  EXPECT_EQ(r.legs[1].LegTas, 104);
  EXPECT_EQ(r.legs[1].LegCruiseGs, 104);
  EXPECT_NEAR(r.legs[1].LegGroundSpeed, 104, 1e-9);
  EXPECT_NEAR(r.legs[1].LegFuel, 0.65 * 10.5 * 50 / 104, 1e-9);
  EXPECT_EQ(r.legs[1].LegFixedFuel, 0);
}

// A leg lower than the altitude reached so far has no climb: climb time and
// distance 0, flown and fuelled as a level leg at its own altitude, its altitude
// penalty included. So is a first leg below the departure's density altitude.
// Legs due north on 111 W, calm, distances in whole minutes of latitude.
// Hand-worked, with sigma(h) = 1 - (3.2 - 0.028 h) h / 100 and f = the set power
// where it is below sigma at the leg's altitude, else sigma:
// - C172 at 65 %, 9500 then 3500 ft over 30 nm from sea level: airspeed 0.92 *
//   115 - 4.5 = 101.3 -> 101 kt; 30 / 101 = 0.297030 h; sigma(3.5) = 0.89143,
//   f = 0.65: 0.65 * 10.5 * 0.297030 = 2.027228 gal.
// - Citation at 75 %, 25000 then 10000 ft over 30 nm: 350 - 2 * 35 = 280 kt,
//   0.107143 h; sigma(10) = 0.708 < 0.75, f = 0.708: 0.708 * 180 * 0.107143 =
//   13.654286 gal.
// - C172 at 75 % from 3000 ft on a standard day, first leg at 2500 ft over 60 nm:
//   115 - 5.5 = 109.5 -> 110 kt, 0.545455 h; sigma(2.5) = 0.92175, f = 0.75; fuel
//   1.47 (start and taxi) + 0.75 * 10.5 * 0.545455 = 5.765455 gal.
// - Citation at 75 % from 5000 ft at 100 F (58.5 F above standard: density
//   altitude 8703 ft), first leg at 4000 ft (7703 ft) over 60 nm: 350 - 2 *
//   37.297 = 275.4 -> 275 kt, 0.218182 h; sigma(7.703) = 0.770117, f = 0.75;
//   25.2 + 0.75 * 180 * 0.218182 = 54.654545 gal.
TEST(ComputeLeg, LowerLegHasNoClimbAndIsFlownAsCruiseAtItsOwnAltitude) {
  struct Case {
    const fixtures::AircraftProfile* aircraft;
    int elevation;
    double temp, power, alt1, alt2;
    int first_min, second_min;  // minutes of latitude of the two legs
    int leg;                    // the lower leg, counted from 0
    double ground_speed, ete, fuel;
    const char* why;
  } cases[] = {
      {&fixtures::kSkyhawk, 0, 59, 65, 9500, 3500, 50, 30, 1, 101, 0.297030, 2.027228, "C172 descending"},
      {&fixtures::kCitation, 0, 59, 75, 25000, 10000, 50, 30, 1, 280, 0.107143, 13.654286, "jet descending"},
      {&fixtures::kSkyhawk, 3000, 48.5, 75, 2500, 2500, 60, 30, 0, 110, 0.545455, 5.765455,
       "C172 first leg below the airport"},
      {&fixtures::kCitation, 5000, 100, 75, 4000, 4000, 60, 30, 0, 275, 0.218182, 54.654545,
       "jet first leg below the departure's density altitude"},
  };
  for (const auto& c : cases) {
    const int second = c.first_min + c.second_min;
    const Route route = fixtures::MakeRoute({{"P1", "", 33, 0, 111, 0, 0, c.elevation},
                                             {"P2", "", 33 + c.first_min / 60, double(c.first_min % 60), 111, 0, 0, 0},
                                             {"P3", "", 33 + second / 60, double(second % 60), 111, 0, 0, 0}});
    FlightPlanState plan = fixtures::ReadyPlan(route, *c.aircraft, {c.alt1, 0, 0, 1000, c.power, 500});
    plan.LegInputs[1].LegAltitude = c.alt2;
    plan.DepartureTemp = c.temp;
    const Plan r = ComputePlan(plan, route);
    const PlanLeg& leg = r.legs[c.leg];
    ASSERT_EQ(leg.Status, LegStatus::kOk) << c.why;
    EXPECT_EQ(leg.LegClimbTime, 0) << c.why;
    EXPECT_EQ(leg.LegClimbDist, 0) << c.why;
    EXPECT_NEAR(leg.LegGroundSpeed, c.ground_speed, 1e-9) << c.why;
    EXPECT_NEAR(leg.LegEte, c.ete, 1e-6) << c.why;
    EXPECT_NEAR(leg.LegFuel, c.fuel, 1e-6) << c.why;
    EXPECT_TRUE(r.ClimbKnown) << c.why;
    if (c.leg == 0) {
      EXPECT_EQ(r.ClimbMinutes, 0) << c.why;
      EXPECT_EQ(r.ClimbDistance, 0) << c.why;
    }
  }
}

// A lower leg costs what the same leg flown level costs, never less: KPHX-KFLG
// higher than, or at, the altitude of KFLG-KABQ.
TEST(ComputeLeg, ALowerLegNeverCostsLessThanTheSameLegFlownLevel) {
  const fixtures::Airport albuquerque = {"KABQ", "Albuquerque", 35, 2.4, 106, 36.5, -8.7, 5355};
  const Route route = fixtures::MakeRoute({fixtures::kPhoenix, fixtures::kFlagstaff, albuquerque});
  struct Case {
    const fixtures::AircraftProfile* aircraft;
    double altitude, higher;
  } cases[] = {{&fixtures::kCitation, 9000, 15000}, {&fixtures::kSkyhawk, 4000, 9500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aircraft->name);
    FlightPlanState in = fixtures::ReadyPlan(route, *c.aircraft, {c.altitude, 270, 15, 1000, 75, 500});
    const Plan level = ComputePlan(in, route);
    in.LegInputs[0].LegAltitude = c.higher;
    const Plan lower = ComputePlan(in, route);
    ASSERT_EQ(lower.legs[1].Status, LegStatus::kOk);
    ASSERT_EQ(lower.legs[1].LegClimbTime, 0);
    EXPECT_NEAR(lower.legs[1].LegEte, level.legs[1].LegEte, 1e-12);
    EXPECT_NEAR(lower.legs[1].LegFuel, level.legs[1].LegFuel, 1e-12);
    EXPECT_EQ(lower.legs[1].LegGroundSpeed, level.legs[1].LegGroundSpeed);
  }
}

// The climb rates of the takeoff box depend on the density altitudes only: the
// departure's and the first leg's. C172 from 3000 ft, standard day: 700 ft/min
// falling by 700 / 14.3 per 1000 ft: 553.1 at 3000 ft and 577.6 at 2500 ft.
TEST(ComputePlan, TakeoffClimbRatesAreThoseOfTheDensityAltitudes) {
  const Route route = fixtures::MakeRoute({{"P1", "", 33, 0, 111, 0, 0, 3000}, {"P2", "", 34, 0, 111, 0, 0, 0}});
  FlightPlanState plan = fixtures::ReadyPlan(route, fixtures::kSkyhawk, {2500, 0, 0, 40, 75, 500});
  struct Case {
    int lat_deg;  // of the destination
    bool flyable;
  } cases[] = {{34, true}, {90, false}};  // a destination at the pole cannot be computed
  for (const auto& c : cases) {
    Route to = route;
    to.points[1].RouteLatDeg = c.lat_deg;
    const Plan r = ComputePlan(plan, to);
    EXPECT_EQ(r.Flyable, c.flyable) << c.lat_deg;
    EXPECT_NEAR(r.TakeoffClimbRate, 553.146853, 1e-6) << c.lat_deg;
    EXPECT_NEAR(r.FirstLegClimbRate, 577.622378, 1e-6) << c.lat_deg;
  }
}

TEST(ComputeLeg, FixedFuelGoesOnTheFirstLegOnly) {
  const Route route = MeridianRoute();
  FlightPlanState plan = CalmPlan(route, 9500, 9500);
  const Plan r = ComputePlan(plan, route);
  EXPECT_NEAR(r.legs[0].LegFixedFuel, 0.14 * 10.5, 1e-12);
  EXPECT_NEAR(r.PlanFuelUsed, r.legs[0].LegFuel + r.legs[1].LegFuel, 1e-12);
  EXPECT_NEAR(r.PlanDistance, 100, 1e-6);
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
  const Plan r = ComputePlan(plan, route);
  // Level second leg at 12000 ft: 75 % is more than the 65 % the altitude allows,
  // yet the turbocharger keeps it.
  ASSERT_GT(0.75, PowerAvailable(12));
  const double expected_fuel = 0.75 * 16 * r.legs[1].LegEte;
  EXPECT_NEAR(r.legs[1].LegFuel, expected_fuel, 1e-9);
  // A normally aspirated engine gets only what the altitude allows.
  FlightPlanState na = plan;
  na.PlanEngineKind = "  N";
  const Plan r_na = ComputePlan(na, route);
  EXPECT_NEAR(r_na.legs[1].LegFuel, PowerAvailable(12) * 16 * r_na.legs[1].LegEte, 1e-9);
}

// Every real result of a computed plan, for the finiteness sweep.
std::vector<double> AllFigures(const Plan& p) {
  std::vector<double> v = {p.StandardTemp,     p.AbsoluteCeiling,   p.ClimbRateLoss,   p.TakeoffRoll,
                           p.TakeoffFiftyFoot, p.PlanDistance,      p.PlanFuelUsed,    p.PlanTime,
                           p.PlanHours,        p.PlanMinutes,       p.FuelRemaining,   p.Endurance,
                           p.ReserveHours,     p.ReserveMinutes,    p.ReserveRange,    p.DescentDistance,
                           p.ClimbMinutes,     p.ClimbDistance,     p.TakeoffClimbRate, p.FirstLegClimbRate,
                           p.DepartureDensityAlt, p.HobbsTime,      p.PlanAircraftExpense, p.PlanFuelExpense};
  for (const PlanLeg& l : p.legs) {
    for (double x : {l.LegDensityAlt, l.LegDistance, l.LegMagCourse, l.LegClimbGs, l.LegCruiseGs,
                     l.LegClimbRateStart, l.LegClimbRateTop, l.LegClimbTime, l.LegClimbDist, l.LegClimbGph,
                     l.LegGroundSpeed, l.LegEte, l.LegEteHours, l.LegEteMinutes, l.LegFuel, l.LegFuelFlow}) {
      v.push_back(x);
    }
  }
  return v;
}

void SecondLegWind(FlightPlanState& p, int dir, int speed) {
  p.LegInputs[1].LegWindDir = dir;
  p.LegInputs[1].LegWindSpeed = speed;
}

struct UnflyableCase {
  const char* why;
  void (*setup)(FlightPlanState&, Route&);
  int leg;  // counted from 0
  LegStatus status;
};

const UnflyableCase kUnflyable[] = {
    {"cruise above the ceiling", [](FlightPlanState& p, Route&) { p.LegInputs[0].LegAltitude = 20000; }, 0,
     LegStatus::kAboveCeiling},
    {"second leg above the ceiling", [](FlightPlanState& p, Route&) { p.LegInputs[1].LegAltitude = 15000; }, 1,
     LegStatus::kAboveCeiling},
    {"no ceiling above sea level",
     [](FlightPlanState& p, Route&) { p.BaseCeiling = p.PlanCeiling = -100; }, 0, LegStatus::kAboveCeiling},
    {"no rate of climb", [](FlightPlanState& p, Route&) { p.BaseClimbRate = p.PlanClimbRate = 0; }, 0,
     LegStatus::kAboveCeiling},
    {"climb speed 0", [](FlightPlanState& p, Route&) { p.PlanClimbSpeed = 0; }, 0, LegStatus::kNoClimbWindSolution},
    {"cruise speed 0", [](FlightPlanState& p, Route&) { p.PlanCruiseSpeed = 0; }, 0, LegStatus::kNoWindSolution},
    {"crosswind above the climb speed", [](FlightPlanState& p, Route&) { SecondLegWind(p, 90, 80); }, 1,
     LegStatus::kNoClimbWindSolution},
    {"headwind above the climb speed", [](FlightPlanState& p, Route&) { SecondLegWind(p, 360, 80); }, 1,
     LegStatus::kNoClimbWindSolution},
    {"crosswind above the cruise speed",
     [](FlightPlanState& p, Route&) { SecondLegWind(p, 90, 80), p.PlanCruiseSpeed = 78; }, 1,
     LegStatus::kNoWindSolution},
    {"slow jet down low: penalty above the cruise speed",
     [](FlightPlanState& p, Route&) { p.PlanEngineKind = "  J", p.PlanCruiseSpeed = 60; }, 0,
     LegStatus::kNoGroundSpeed},
};

TEST(ComputeLeg, LegThatCannotBeFlownCarriesItsReasonAndFiniteZeros) {
  for (const auto& c : kUnflyable) {
    Route route = MeridianRoute(10);
    FlightPlanState plan = CalmPlan(route, 9500, 9500);
    c.setup(plan, route);
    const Plan r = ComputePlan(plan, route);
    const PlanLeg& leg = r.legs[c.leg];
    EXPECT_EQ(leg.Status, c.status) << c.why;
    EXPECT_FALSE(r.Flyable) << c.why;
    EXPECT_EQ(leg.LegEte, 0) << c.why;
    EXPECT_EQ(leg.LegGroundSpeed, 0) << c.why;
    EXPECT_EQ(leg.LegFuel, leg.LegFixedFuel) << c.why;
    for (double x : AllFigures(r)) ASSERT_TRUE(std::isfinite(x)) << c.why;
  }
}

TEST(ComputeLeg, FirstLegAboveTheCeilingHasNoClimbFigures) {
  const Route route = MeridianRoute();
  FlightPlanState plan = CalmPlan(route, 20000, 9500);
  const Plan r = ComputePlan(plan, route);
  EXPECT_LT(r.legs[0].LegClimbRateTop, 0);
  EXPECT_FALSE(r.ClimbKnown);
}

TEST(ComputeLeg, CoincidentPointsFlyNothingAndTheClimbGoesOn) {
  const Route route = fixtures::MakeRoute({fixtures::kPhoenix, fixtures::kPhoenix, fixtures::kFlagstaff});
  FlightPlanState plan = fixtures::ReadyPlan(route);
  const Plan r = ComputePlan(plan, route);
  EXPECT_EQ(r.legs[0].Status, LegStatus::kZeroLength);
  EXPECT_TRUE(r.Flyable);
  EXPECT_EQ(r.legs[0].LegEte, 0);
  EXPECT_EQ(r.legs[0].LegFuel, r.legs[0].LegFixedFuel);
  EXPECT_EQ(r.legs[0].LegDensityAlt, r.DepartureDensityAlt);
  EXPECT_EQ(r.legs[1].LegClimbRateStart, r.legs[0].LegClimbRateStart);  // climb starts at the airport
  EXPECT_GT(r.legs[1].LegClimbTime, 0);
  EXPECT_EQ(r.legs[1].Status, LegStatus::kOk);
}

// Positions at or beyond the pole are off the Mercator chart: 90 / 57.295778 is
// 1.5707963705, past pi/2 = 1.5707963268, so tan(phi/2 + pi/4) is negative and its
// logarithm no number. Such a leg is cleared and adds nothing but its fixed fuel.
// Hand-worked: 33 N to 34 N on one meridian is 1 degree of latitude, 60.0 nm;
// 89 N to 89 59.9' N is 59.9' of latitude, 59.9 nm due north.
TEST(ComputeLeg, LegTouchingThePoleIsClearedAndAddsNothing) {
  struct Case {
    Airport a, b, c;
    int bad_leg;        // counted from 0; -1: every leg flyable
    double distance;    // PlanDistance, nm
    const char* why;
  } cases[] = {
      {{"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, {"N", "", 90, 0, 111, 0, 0, 0}, 1, 60.0,
       "to the pole"},
      {{"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, {"N", "", 90, 59.9, 111, 0, 0, 0}, 1, 60.0,
       "beyond the pole, as the minutes field allows"},
      {{"N", "", 90, 0, 111, 0, 0, 0}, {"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, 0, 60.0,
       "from the pole"},
      {{"N", "", 90, 30, 100, 0, 0, 0}, {"M", "", 90, 30, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, 0, 0,
       "along a parallel beyond the pole, then from it"},
      {{"A", "", 88, 0, 111, 0, 0, 0}, {"B", "", 89, 0, 111, 0, 0, 0}, {"C", "", 89, 59.9, 111, 0, 0, 0}, -1,
       60.0 + 59.9, "just short of the pole"},
  };
  for (const auto& c : cases) {
    const Route route = fixtures::MakeRoute({c.a, c.b, c.c});
    FlightPlanState plan = CalmPlan(route, 3000, 3000);
    const Plan r = ComputePlan(plan, route);
    EXPECT_NEAR(r.PlanDistance, c.distance, 1e-6) << c.why;
    EXPECT_EQ(r.Flyable, c.bad_leg < 0) << c.why;
    for (double x : AllFigures(r)) ASSERT_TRUE(std::isfinite(x)) << c.why;
    if (c.bad_leg < 0) {
      EXPECT_EQ(r.legs[1].LegCourseText, "000") << c.why;
      continue;
    }
    const int k = c.bad_leg;
    const PlanLeg& leg = r.legs[k];
    EXPECT_EQ(leg.Status, LegStatus::kNoSolution) << c.why;
    for (double x : {leg.LegDistance, leg.LegMagCourse, leg.LegClimbGs, leg.LegCruiseGs, leg.LegClimbRateStart,
                     leg.LegClimbRateTop, leg.LegClimbTime, leg.LegGroundSpeed, leg.LegEte}) {
      EXPECT_EQ(x, 0) << c.why;
    }
    EXPECT_EQ(leg.LegClimbDist, 0) << c.why;
    // A first leg has no climb figures for the takeoff box.
    if (k == 0) {
      EXPECT_FALSE(r.ClimbKnown) << c.why;
    }
    EXPECT_EQ(leg.LegCourseText, "") << c.why;
    EXPECT_EQ(leg.LegWca, 0) << c.why;
    EXPECT_EQ(leg.LegFuel, leg.LegFixedFuel) << c.why;
    // The next leg climbs on from the altitude reached before the cleared one.
    EXPECT_EQ(leg.LegDensityAlt, k == 0 ? r.DepartureDensityAlt : r.legs[k - 1].LegDensityAlt) << c.why;
  }
}

// A climb airspeed that cannot cope with the wind matters only on a leg that
// climbs. Aircraft: climb 70 kt, cruise 160 kt, 700 ft/min, ceiling 14200 ft,
// 12 gal/h at full power, at 65 %; sea level, standard day, so density altitude
// is altitude. Leg 1 climbs calm to 5200 ft (about 11 nm of its 60); leg 2, due
// north for 1 degree of latitude (60 nm), meets a wind of 80 kt.
// Hand-worked for leg 2:
// - level at 5200, wind 360/80: airspeed 0.92 * 160 less the penalty |8 - 5.2| =
//   2.8: 144.4 -> 144 kt, 64 kt over the ground; 60 / 64 = 0.9375 h; 65 % is
//   below the 84.1 % available, so 0.65 * 12 * 0.9375 = 7.3125 gal.
// - level at 5200, wind 270/80: W = asin(-80 / 144) = -33.75 -> -34, 144 cos 33.75
//   = 119.73 -> 120 kt; 60 / 120 = 0.5 h; 0.65 * 12 * 0.5 = 3.9 gal.
// - lower, at 3200, wind 360/80: a lower leg is a level leg at its own altitude,
//   penalty 4.8: 147.2 - 4.8 = 142.4 -> 142 kt, 62 kt over the ground, 60 / 62 =
//   0.967742 h; 65 % is below the 90.0 % available there, so 0.65 * 12 *
//   0.967742 = 7.548387 gal.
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
      {5200, 360, true, 64, 0.9375, 7.3125, 0, "level, headwind above the climb speed"},
      {5200, 270, true, 120, 0.5, 3.9, -34, "level, crosswind above the climb speed"},
      {3200, 360, true, 62, 0.967742, 7.548387, 0, "lower, headwind above the climb speed"},
      {7200, 360, false, 0, 0, 0, 0, "climbing, headwind above the climb speed"},
  };
  const fixtures::AircraftProfile fast = {"Fast", 700, 70, 12, 160, 9, 14200, "  N", 60, 0, 0};
  const Route route = fixtures::MakeRoute(
      {{"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, {"C", "", 35, 0, 111, 0, 0, 0}});
  for (const auto& c : cases) {
    FlightPlanState plan = fixtures::ReadyPlan(route, fast, {5200, 0, 0, 60, 65, 500});
    plan.LegInputs[1].LegAltitude = c.altitude;
    plan.LegInputs[1].LegWindDir = c.wind_dir;
    plan.LegInputs[1].LegWindSpeed = 80;
    const Plan r = ComputePlan(plan, route);
    ASSERT_EQ(r.legs[0].Status, LegStatus::kOk) << c.why;
    EXPECT_EQ(r.Flyable, c.flyable) << c.why;
    EXPECT_EQ(r.legs[1].Status, c.flyable ? LegStatus::kOk : LegStatus::kNoClimbWindSolution) << c.why;
    EXPECT_NEAR(r.legs[1].LegGroundSpeed, c.ground_speed, 1e-9) << c.why;
    EXPECT_NEAR(r.legs[1].LegEte, c.ete, 1e-6) << c.why;
    EXPECT_NEAR(r.legs[1].LegFuel, c.fuel, 1e-6) << c.why;
    EXPECT_EQ(r.legs[1].LegClimbDist, 0) << c.why;
    EXPECT_EQ(r.legs[1].LegWca, c.wca) << c.why;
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
    double climb_minutes;   // ClimbMinutes of the takeoff box, -1 = not available
    const char* why;
  } cases[] = {
      {9000, 9000, true, true, 0.461702, 27.702144, "below the ceiling, then level"},
      {9900, 9900, true, true, 2.097438, 125.846276, "a hair below: a long climb, carried on"},
      {10000, 10000, false, false, 0, -1, "at the ceiling of zero climb"},
      {12000, 12000, false, false, 0, -1, "above it, level"},
      // A lower leg has no climb: it is a cruise at its own altitude, which the
      // aircraft can hold.
      {12000, 9000, false, true, 0, -1, "descending from above it to below it"},
      {9000, 8000, true, true, 0.461702, 27.702144, "descending below it"},
      {9000, 10500, true, false, 0.461702, 27.702144, "second leg above it"},
  };
  const fixtures::AircraftProfile low = {"Low", 1000, 100, 10, 120, 8, 9900, "  N", 60, 0, 0};
  const Route route = fixtures::MakeRoute(
      {{"A", "", 33, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, {"C", "", 35, 0, 111, 0, 0, 0}});
  for (const auto& c : cases) {
    FlightPlanState plan = fixtures::ReadyPlan(route, low, {c.alt1, 0, 0, 60, 75, 500});
    plan.LegInputs[1].LegAltitude = c.alt2;
    const Plan r = ComputePlan(plan, route);
    EXPECT_EQ(r.legs[0].Flyable, c.leg1) << c.why;
    EXPECT_EQ(r.legs[1].Flyable, c.leg2) << c.why;
    EXPECT_EQ(r.legs[0].Status, c.leg1 ? LegStatus::kOk : LegStatus::kAboveCeiling) << c.why;
    EXPECT_EQ(r.legs[1].Status, c.leg2 ? LegStatus::kOk : LegStatus::kAboveCeiling) << c.why;
    EXPECT_NEAR(r.legs[0].LegClimbTime, c.climb_time1, 1e-6) << c.why;
    EXPECT_EQ(r.ClimbKnown, c.climb_minutes >= 0) << c.why;
    if (r.ClimbKnown) {
      EXPECT_NEAR(r.ClimbMinutes, c.climb_minutes, 1e-6) << c.why;
    }
    for (const PlanLeg& leg : r.legs) {
      if (leg.Flyable) continue;
      EXPECT_EQ(leg.LegEte, 0) << c.why;
      EXPECT_EQ(leg.LegGroundSpeed, 0) << c.why;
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
    const Plan r = ComputePlan(plan, route);
    EXPECT_EQ(HasClimbPerformance(r), c.climbs) << c.why;
    EXPECT_EQ(r.legs[0].Status, LegStatus::kAboveCeiling) << c.why;
    EXPECT_NEAR(r.legs[0].LegClimbRateStart, c.takeoff_rate, 1e-6) << c.why;
    EXPECT_NEAR(r.legs[0].LegClimbRateTop, c.top_rate, 1e-6) << c.why;
    EXPECT_FALSE(r.ClimbKnown) << c.why;
    if (!c.climbs) {
      EXPECT_EQ(r.ClimbRateLoss, 0) << c.why;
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
    std::vector<Airport> points(tour.begin(), tour.begin() + count);
    if (n % 7 == 0) points[1] = points[0];  // a repeated waypoint
    if (n % 4 == 0) {
      // Anywhere the position fields reach, up to 90 59.9' N, the pole drawn often.
      Airport& p = points[static_cast<std::size_t>(n / 4) % points.size()];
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
    for (int k = 0; k + 1 < count; ++k) {
      LegInput& leg = plan.LegInputs[k];
      leg.LegAltitude = pick(-200, 60000);
      leg.LegWindDir = static_cast<int>(pick(0, 360));
      leg.LegWindSpeed = static_cast<int>(pick(0, 80));
    }
    const Plan r = ComputePlan(plan, route);
    for (double x : AllFigures(r)) ASSERT_TRUE(std::isfinite(x)) << "plan " << n;
    double distance = 0;
    for (const PlanLeg& leg : r.legs) distance += leg.LegDistance;
    ASSERT_EQ(r.PlanDistance, distance) << "plan " << n;  // a cleared leg adds no distance
    for (const PlanLeg& leg : r.legs) {
      if (leg.Status == LegStatus::kOk) {
        ASSERT_GT(leg.LegGroundSpeed, 0) << "plan " << n << " leg " << leg.Name;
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
    plan.LegInputs[1].LegWindSpeed = c.wind;
    plan.LegInputs[1].LegAltitude = c.altitude;
    const Plan r = ComputePlan(plan, route);
    EXPECT_EQ(r.WindsAlert, c.winds) << c.wind;
    EXPECT_EQ(r.OxygenAlert, c.oxygen) << c.altitude;
  }
}

}  // namespace
}  // namespace aero
