// The runway page opened from the plan screen of a whole planning dialog on the
// sample data: what it shows at each end, and the plan screen given back cell
// for cell.
#include <gtest/gtest.h>

#include <string>

#include "console/colors.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "planning_dialog/runway_page_flow.h"
#include "support/screen_expect.h"
#include "util/format.h"

namespace aero::testing {
namespace {

TEST_F(RunwayPageFlow, TheKeyOfTheFooterOpensThePageAndAnyKeyGivesThePlanBackCellForCell) {
  Run("r" "{F3}");
  const std::size_t page = ScreenTitled("Departure and Destination Runways");
  ASSERT_GT(page, 0u);
  // The function key's scan code is read on the page too.
  const std::size_t back = page + 2;
  ASSERT_LT(back + 1, screens_.size());
  ASSERT_EQ(screens_[page + 1].RowText(1), screens_[page].RowText(1));
  const ScreenBuffer &before = screens_[page - 1], &after = screens_[back];
  ASSERT_EQ(before.TextAt(2, 5, 9), "Waypoints");

  ExpectTextAt(before, 26, 25, "Press any key to continue....  'r' runways", kYellow);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(after.At(col, row).ch, before.At(col, row).ch) << col << "," << row;
      ASSERT_EQ(after.AttrAt(col, row), before.AttrAt(col, row)) << col << "," << row;
    }
  }
  EXPECT_EQ(after.Border(), before.Border());
  EXPECT_EQ(after.AbsCursorColumn(), before.AbsCursorColumn());
  // The function key on the page was read whole: the plan's next key went on to the totals.
  EXPECT_NE(screens_[back + 1].RowText(1).find("Warning Messages and Trip Totals"), std::string::npos);
}

// KSEZ 03/21 (true 45.8 and 225.8) under the METAR's 210/15G25:
//   03: 164.2 deg off the nose; along 15 x cos 164.2 = -14.43, gusts -24.06: "tail 14 G24";
//       across 15 x sin 164.2 = 4.08, gusts 6.81, from the right: "R  4 G7"
//   21: -15.8 deg; along 14.43, gusts 24.06: "head 14 G24"; across -4.08, gusts -6.81: "L  4 G7"
TEST_F(RunwayPageFlow, SedonaEndsTheirWindsAndATakeoffLongerThanTheRunway) {
  Run("r" "x");
  const ScreenBuffer& s = screens_[ScreenTitled("Departure and Destination Runways")];
  const Plan plan = ComputePlan(prog_->plan, prog_->route);
  ASSERT_TRUE(plan.TakeoffKnown);
  ASSERT_GT(plan.TakeoffFiftyFoot, 5132);

  const int r03 = RowOfEnd(s, true, "03"), r21 = RowOfEnd(s, true, "21");
  ExpectTextAt(s, 10, r03, " 5,132 ft", kWhite);
  ExpectTextAt(s, 30, r03, "lit", kWhite);
  ExpectTextAt(s, 37, r03, "tail 14 G24", kYellow);
  ExpectTextAt(s, 50, r03, "R  4 G7", kWhite);
  ExpectTextAt(s, 37, r21, "head 14 G24", kWhite);
  ExpectTextAt(s, 50, r21, "L  4 G7", kWhite);
  ExpectTextAt(s, 3, r21, "\x10", kYellow);  // the end most into the wind
  EXPECT_EQ(s.TextAt(3, r03, 1), " ");
  // Each end's takeoff against the runway, in red.
  const std::string takeoff = s.TextAt(60, r03, 18);
  EXPECT_EQ(takeoff.substr(0, 11), FormatFitted(plan.TakeoffRoll, 5, 0) + "/" + FormatFitted(plan.TakeoffFiftyFoot, 5, 0));
  EXPECT_EQ(Trim(takeoff.substr(11)), FormatFixed(plan.TakeoffFiftyFoot / 5132 * 100, 0, 0) + "%");
  EXPECT_EQ(s.AttrAt(60, r21), kLightRed);
  const std::string verdict = "TAKEOFF DISTANCE EXCEEDS RUNWAY 03/21";
  bool flagged = false;
  for (int row = r21 + 1; row <= 24 && !flagged; ++row) {
    if (s.TextAt(3, row, static_cast<int>(verdict.size())) == verdict) {
      ExpectTextAt(s, 3, row, verdict, kLightRed + kBlink);
      flagged = true;
    }
  }
  EXPECT_TRUE(flagged);
  // The report the winds came from, with its time and age.
  EXPECT_NE(s.RowText(3).find("METAR 251853Z (1 h 17 min ago)  210/15G25 10SM NO CIG 12/-4C A30.02 VFR"), std::string::npos);

  // KFLG's winds are the TAF's period in force now (before FM252200): 300/10.
  // 03 (41.0): 259 deg off the nose, along 10 x cos 259 = -1.91, across 10 x sin 259 = -9.82;
  // 21 (221.1): 78.9 deg, along 1.92, across 9.81 from the right.
  const int f03 = RowOfEnd(s, false, "03"), f21 = RowOfEnd(s, false, "21");
  EXPECT_EQ(s.TextAt(37, f03, 7), "tail  2");
  EXPECT_EQ(s.TextAt(50, f03, 4), "L 10");
  EXPECT_EQ(s.TextAt(37, f21, 7), "head  2");
  EXPECT_EQ(s.TextAt(50, f21, 4), "R 10");
  EXPECT_EQ(s.TextAt(3, f21, 1), "\x10");
  EXPECT_EQ(s.TextAt(60, f21, 5), "     ");  // no takeoff judged at the destination
  EXPECT_NE(s.RowText(f03 - 2).find("TAF 251720Z 2518/2522  300/10 P6SM NO CIG VFR"), std::string::npos);
  EXPECT_NE(s.RowText(f03 - 3).find("forecast for 2026-12-25 20:10Z"), std::string::npos);
  ExpectTextAt(s, 19, 25, "Press any key to return to the flight plan", kYellow);
}

}  // namespace
}  // namespace aero::testing
