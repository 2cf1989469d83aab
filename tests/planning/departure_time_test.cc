// The plan's clock: the departure time carried into the plan, and the ETA of
// each checkpoint adding up with the nav log's enroute times.
#include "planning/departure_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "fixtures/plans.h"
#include "planning/performance.h"

namespace aero {
namespace {

std::time_t UtcSeconds(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = hour, tm.tm_min = minute;
  return timegm(&tm);
}

TEST(DepartureTime, EachCheckpointsEtaIsTheDepartureAndTheWholeMinutesFlownSoFar) {
  const Route route = fixtures::TourRoute(5);
  FlightPlanState in = fixtures::ReadyPlan(route);
  EXPECT_FALSE(ComputePlan(in, route).legs.back().LegEta);  // no departure time, no ETA
  in.DepartureTime = UtcSeconds(2026, 12, 24, 23, 10);
  const Plan plan = ComputePlan(in, route);
  ASSERT_EQ(plan.DepartureTime, in.DepartureTime);
  double hours = 0;
  for (const PlanLeg& leg : plan.legs) {
    hours += leg.LegEte;
    ASSERT_TRUE(leg.LegEta);
    EXPECT_EQ(*leg.LegEta, *in.DepartureTime + static_cast<std::time_t>(std::lround(hours * 60)) * 60);
  }
  // Past midnight: the date goes on.
  EXPECT_GT(*plan.legs.back().LegEta, UtcSeconds(2026, 12, 25, 0, 0));
  EXPECT_EQ(UtcClockText(*plan.legs.back().LegEta).size(), 5u);
  EXPECT_EQ(UtcDateClockText(*in.DepartureTime), "24 Dec 2026 2310Z");
  EXPECT_EQ(UtcClockText(UtcSeconds(2026, 1, 1, 7, 5)), "0705Z");
}

// A leg that cannot be flown has no time: neither it nor a later leg has an ETA.
TEST(DepartureTime, NoEtaAfterALegThatCannotBeFlown) {
  const Route route = fixtures::TourRoute(4);
  FlightPlanState in = fixtures::ReadyPlan(route);
  in.DepartureTime = UtcSeconds(2026, 12, 24, 8, 0);
  in.LegInputs[1].LegAltitude = 30000;  // above the ceiling of a C172N: cannot be reached
  const Plan plan = ComputePlan(in, route);
  ASSERT_FALSE(plan.legs[1].Flyable);
  EXPECT_TRUE(plan.legs[0].LegEta);
  EXPECT_FALSE(plan.legs[1].LegEta);
  EXPECT_FALSE(plan.legs[2].LegEta);
}

}  // namespace
}  // namespace aero
