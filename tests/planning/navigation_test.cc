#include "planning/navigation.h"

#include <gtest/gtest.h>

#include "fixtures/plans.h"
#include "planning/performance.h"

namespace aero {
namespace {

using fixtures::Airport;

struct CourseCase {
  Airport from, to;
  double course, distance;
  const char* why;
};

TEST(LegCourseAndDistance, RhumbLineInEveryQuadrant) {
  const CourseCase cases[] = {
      {{"A", "", 33, 26.0, 112, 1.0, 0, 0}, {"B", "", 35, 1.0, 111, 40.0, 0, 0}, 10.36, 96.57, "north, a little east"},
      {{"A", "", 40, 0, 100, 0, 0, 0}, {"B", "", 40, 0, 101, 0, 0, 0}, 270, 45.96, "same parallel, west"},
      {{"A", "", 40, 0, 101, 0, 0, 0}, {"B", "", 40, 0, 100, 0, 0, 0}, 90, 45.96, "same parallel, east"},
      {{"A", "", 35, 0, 111, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, 180, 60.0, "due south"},
      {{"A", "", 34, 0, 111, 0, 0, 0}, {"B", "", 35, 30, 111, 0, 0, 0}, 0, 90.0, "due north"},
      {{"A", "", 35, 1.0, 111, 40.0, 0, 0}, {"B", "", 33, 26.0, 112, 1.0, 0, 0}, 190.36, 96.57, "south-west"},
      {{"A", "", 35, 0, 112, 0, 0, 0}, {"B", "", 34, 0, 111, 0, 0, 0}, 140.51, 77.75, "south-east"},
      {{"A", "", 34, 0, 111, 0, 0, 0}, {"B", "", 35, 0, 112, 0, 0, 0}, 320.51, 77.75, "north-west"},
  };
  for (const auto& c : cases) {
    PlanLeg leg;
    const auto points = fixtures::MakeRoute({c.from, c.to}).points;
    const double t = LegCourseAndDistance(points[0], points[1], leg);
    EXPECT_NEAR(t, c.course, 0.01) << c.why;
    EXPECT_NEAR(leg.LegDistance, c.distance, 0.01) << c.why;
    EXPECT_EQ(leg.Status, LegStatus::kOk) << c.why;
  }
}

TEST(LegCourseAndDistance, DueSouthIsExactly180) {
  PlanLeg leg;
  const auto points =
      fixtures::MakeRoute({{"A", "", 36, 10.5, 111, 20.0, 0, 0}, {"B", "", 36, 10.4, 111, 20.0, 0, 0}}).points;
  EXPECT_EQ(LegCourseAndDistance(points[0], points[1], leg), 180.0);
  EXPECT_NEAR(leg.LegDistance, 0.1, 1e-9);
}

TEST(LegCourseAndDistance, CoincidentPointsAreALegOfLengthZero) {
  PlanLeg leg;
  const auto points = fixtures::MakeRoute({fixtures::kPhoenix, fixtures::kPhoenix}).points;
  EXPECT_EQ(LegCourseAndDistance(points[0], points[1], leg), 0.0);
  EXPECT_EQ(leg.LegDistance, 0.0);
  EXPECT_EQ(leg.Status, LegStatus::kZeroLength);
}

TEST(MagneticCourse, WrapsAndRoundsToThreeDigits) {
  struct Case {
    double true_course, variation, magnetic;
    const char* text;
  } cases[] = {
      {355, 10, 5, "005"},      // wraps past 360
      {5, -12, 353, "353"},     // east variation wraps below 0
      {45.3, 0, 45.3, "045"},   // leading zero
      {359.6, 0, 359.6, "360"}, // rounds up to 360, never wraps to 000
      {180, 0, 180, "180"},
  };
  for (const auto& c : cases) {
    PlanLeg leg;
    MagneticCourse(leg, c.variation, c.true_course);
    EXPECT_NEAR(leg.LegMagCourse, c.magnetic, 1e-9) << c.true_course;
    EXPECT_EQ(leg.LegCourseText, c.text) << c.true_course;
  }
}

TEST(WindTriangle, StandardSolution) {
  struct Case {
    int wind_dir, wind_speed, tas;
    double wca, ground_speed;
    const char* why;
  } cases[] = {
      {270, 20, 120, 0, 140.0, "direct tailwind"},
      {90, 20, 120, 0, 100.0, "direct headwind"},
      {360, 20, 120, -9.594, 118.322, "wind from the left"},
      {180, 20, 120, 9.594, 118.322, "wind from the right"},
      {45, 20, 120, -6.768, 105.022, "quartering headwind from the left"},
      {0, 0, 120, 0, 120.0, "calm"},
  };
  for (const auto& c : cases) {
    PlanLeg leg;
    leg.LegWindDir = c.wind_dir;
    leg.LegWindSpeed = c.wind_speed;
    const WindSolution s = WindTriangle(leg, 90, c.tas);
    ASSERT_TRUE(s.valid) << c.why;
    EXPECT_NEAR(s.wca, c.wca, 0.001) << c.why;
    EXPECT_NEAR(s.ground_speed, c.ground_speed, 0.001) << c.why;
  }
}

TEST(WindTriangle, NoSolutionWithoutHeadway) {
  struct Case {
    int wind_dir, wind_speed, tas;
    const char* why;
  } cases[] = {
      {0, 10, 0, "airspeed 0"},
      {360, 80, 60, "crosswind above the airspeed"},
      {360, 60, 60, "crosswind equal to the airspeed"},
      {90, 80, 60, "headwind above the airspeed"},
      {90, 60, 60, "headwind equal to the airspeed"},
  };
  for (const auto& c : cases) {
    PlanLeg leg;
    leg.LegWindDir = c.wind_dir;
    leg.LegWindSpeed = c.wind_speed;
    const WindSolution s = WindTriangle(leg, 90, c.tas);
    EXPECT_FALSE(s.valid) << c.why;
    EXPECT_EQ(s.ground_speed, 0.0) << c.why;
    EXPECT_EQ(s.wca, 0.0) << c.why;
  }
}

// The power and the altitude penalty correct the airspeed, in whole knots; the
// wind triangle at that airspeed gives the WCA and the cruise ground speed, so a
// pilot's computer gives them back from TC, wind and TAS. TAS 120 kt at 75 %,
// wind 20 kt, course 090. Hand-worked:
// - 65 %: 0.92 * 120 = 110.4 -> 110 kt, and the full 20 kt of tailwind: 130.
// - 45 %: 0.76 * 120 = 91.2 -> 91 kt, 111.
// - wind from 360: W = asin(-20 / 120) = -9.594 -> -10, 120 cos 9.594 = 118.32.
// - 65 % with a penalty of 3.4 kt: 110.4 - 3.4 = 107 kt, W = asin(-20 / 107) =
//   -10.77 -> -11 (the 75 % airspeed would give -10), 107 cos 10.77 = 105.12.
TEST(LegGroundSpeeds, TheWindMeetsTheAirspeedCorrectedForPowerAndAltitude) {
  struct Case {
    int wind_dir;
    double power, penalty;
    int tas;
    double cruise_gs;
    int wca;
    const char* sign;
  } cases[] = {
      {270, 75, 0, 120, 140, 0, ""},    {270, 65, 0, 110, 130, 0, ""},   {270, 45, 0, 91, 111, 0, ""},
      {360, 75, 0, 120, 118, -10, ""},  {180, 75, 0, 120, 118, 10, "+"}, {360, 65, 3.4, 107, 105, -11, ""},
  };
  for (const auto& c : cases) {
    FlightPlanState plan;
    plan.PlanClimbSpeed = 80;
    plan.PlanCruiseSpeed = 120;
    plan.CruisePower = c.power;
    PlanLeg leg;
    leg.LegWindDir = c.wind_dir;
    leg.LegWindSpeed = 20;
    LegGroundSpeeds(plan, leg, 0, 90, c.penalty);
    SCOPED_TRACE(testing::Message() << c.wind_dir << " at " << c.power << " %, penalty " << c.penalty);
    EXPECT_EQ(leg.LegTas, c.tas);
    EXPECT_EQ(leg.LegCruiseGs, c.cruise_gs);
    EXPECT_EQ(leg.LegWca, c.wca);
    EXPECT_EQ(leg.LegWcaSign, c.sign);
    EXPECT_EQ(leg.Status, LegStatus::kOk);
  }
  // A penalty that leaves no airspeed leaves no ground speed.
  FlightPlanState plan;
  plan.PlanClimbSpeed = 80;
  plan.PlanCruiseSpeed = 120;
  PlanLeg leg;
  LegGroundSpeeds(plan, leg, 0, 90, 120);
  EXPECT_EQ(leg.Status, LegStatus::kNoGroundSpeed);
}

// The wind correction angle is the cruise's: it stands when only the climb fails.
// The climb solution matters only on a leg that climbs.
TEST(LegGroundSpeeds, FailedSolutionMarksTheLegByWhichSpeedFailed) {
  struct Case {
    int climb_speed, cruise_speed;
    double density_alt;  // of the leg; the one reached before is 1000 ft
    LegStatus status;
    int wca;
  } cases[] = {
      {0, 120, 3000, LegStatus::kNoClimbWindSolution, -10},
      {0, 120, 1000, LegStatus::kOk, -10},  // level: no climb to fly
      {0, 120, 500, LegStatus::kOk, -10},   // lower
      {80, 0, 3000, LegStatus::kNoWindSolution, 0},
      {80, 0, 1000, LegStatus::kNoWindSolution, 0},
  };
  for (const auto& c : cases) {
    FlightPlanState plan;
    plan.PlanClimbSpeed = c.climb_speed;
    plan.PlanCruiseSpeed = c.cruise_speed;
    PlanLeg leg;
    leg.LegWindDir = 360;
    leg.LegWindSpeed = 20;
    leg.LegDensityAlt = c.density_alt;
    LegGroundSpeeds(plan, leg, 1000, 90, 0);
    EXPECT_EQ(leg.Status, c.status) << c.climb_speed << " to " << c.density_alt;
    EXPECT_EQ(leg.LegWca, c.wca) << c.climb_speed;
  }
}

TEST(HemisphericRule, EvenEastboundOddWestbound) {
  struct Case {
    double course, altitude;
    bool violates;
    const char* why;
  } cases[] = {
      {90, 2000, true, "east at even"},
      {90, 3000, false, "east at odd"},
      {270, 5000, true, "west at odd"},
      {270, 2000, false, "west at even"},
      {90, 4500, true, "4 thousand is even"},
      {90, 5500, false, "5 thousand is odd"},
      {270, 5500, true, "5 thousand is odd"},
      {270, 6500, false, "6 thousand is even"},
      {90, 4996, false, "rounds to 5 thousand"},
      {90, 4994, true, "stays at 4 thousand"},
      {0, 2000, true, "north counts as east"},
      {179.5, 2000, true, "last eastbound course"},
      {179.55, 2000, false, "gap between the halves"},
      {179.55, 3000, false, "gap between the halves"},
      {179.6, 3000, true, "first westbound course"},
      {359.5, 3000, true, "last westbound course"},
      {359.8, 3000, false, "above 359.5"},
      {359.8, 2000, false, "above 359.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViolatesHemisphericRule(c.course, c.altitude), c.violates) << c.course << " at " << c.altitude << ": "
                                                                         << c.why;
  }
}

}  // namespace
}  // namespace aero
