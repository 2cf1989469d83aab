// The plan's clock: the departure time carried into the plan, and the ETA of
// each checkpoint adding up with the nav log's enroute times.
#include "planning/departure_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "fixtures/plans.h"
#include "planning/performance.h"
#include "util/date_time.h"

namespace aero {
namespace {

// Every row of the nav log, the tops of climb and descent too, has the time
// at its point: the departure time and the enroute time so far in the whole
// minutes the nav log prints beside it.
TEST(DepartureTime, EachRowsEtaIsTheDepartureAndTheWholeMinutesFlownSoFar) {
  const Route route = fixtures::TourRoute(5);
  FlightPlanState in = fixtures::ReadyPlan(route);
  const Plan none = ComputePlan(in, route);
  EXPECT_EQ(none.EtdText, "");
  for (const NavLogRow& row : none.NavLog) EXPECT_EQ(row.EtaText, "") << row.Name;

  in.DepartureTime = UtcSeconds(2026, 12, 24, 23, 10);
  const Plan plan = ComputePlan(in, route);
  ASSERT_EQ(plan.DepartureTime, in.DepartureTime);
  EXPECT_EQ(plan.EtdText, "2310Z");
  EXPECT_EQ(plan.FlightDateText, "24 Dec 2026");
  ASSERT_GT(plan.NavLog.size(), plan.legs.size());  // a top of climb and of descent among them
  double hours = 0;
  for (const NavLogRow& row : plan.NavLog) {
    SCOPED_TRACE(row.Name);
    hours += row.Ete;
    ASSERT_TRUE(row.Eta);
    const std::time_t expected = *in.DepartureTime + static_cast<std::time_t>(std::lround(hours * 60)) * 60;
    EXPECT_EQ(*row.Eta, expected);
    EXPECT_EQ(row.EtaText, UtcClockText(expected));
  }
  // Past midnight: the date goes on.
  EXPECT_GT(*plan.NavLog.back().Eta, UtcSeconds(2026, 12, 25, 0, 0));
  EXPECT_EQ(UtcDateClockText(*in.DepartureTime), "24 Dec 2026 2310Z");
  EXPECT_EQ(UtcClockText(UtcSeconds(2026, 1, 1, 7, 5)), "0705Z");
}

// A leg that cannot be flown has no time: neither its rows nor a later one has an ETA.
TEST(DepartureTime, NoEtaAfterALegThatCannotBeFlown) {
  const Route route = fixtures::TourRoute(4);
  FlightPlanState in = fixtures::ReadyPlan(route);
  in.DepartureTime = UtcSeconds(2026, 12, 24, 8, 0);
  in.LegInputs[1].LegAltitude = 30000;  // above the ceiling of a C172N: cannot be reached
  const Plan plan = ComputePlan(in, route);
  ASSERT_FALSE(plan.legs[1].Flyable);
  for (const NavLogRow& row : plan.NavLog) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Eta.has_value(), row.LegIndex == 0);
    EXPECT_EQ(row.EtaText.empty(), row.LegIndex != 0);
  }
}

}  // namespace
}  // namespace aero
