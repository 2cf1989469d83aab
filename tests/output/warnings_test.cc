/*
 * Draws the warnings and totals screen from hand-set plan figures and reads back characters and
 * colour attributes by column and row. A test builds the fixture, changes legs, reserve, oxygen or
 * trip totals, then calls Show, which finishes the plan and draws it; changes made after Show need
 * another Show to be seen. The checks pin where boxes go, what triggers them, and how the text
 * colour left by one box reaches the next. Columns and rows count from 1 on an 80-column screen.
 */
#include "output/warnings.h"

#include <gtest/gtest.h>

#include "console/scripted_terminal.h"
#include "output/print_plans.h"
#include "support/screen_expect.h"

namespace aero {
namespace {

// Blink is added to a colour rather than replacing it: a blinking light red title is 12 + 128 =
// 140.
constexpr int kCyan = 11, kYellow = 14, kLightRed = 12, kLightGreen = 10, kBlink = 128;

// The warnings screen over a route of single-letter waypoints whose legs all fly
// 090 magnetic at 3500 ft (no hemispheric violation) with two hours of reserve.
struct Warnings {
  // Needs at least one point: with 0, points - 1 turns into a huge size and the resize throws. The
  // default 3 gives waypoints A, B, C and legs A-B and B-C.
  explicit Warnings(int points = 3) : term(""), con(term) {
    Route& r = t.route;
    r.points.resize(static_cast<std::size_t>(points));
    for (int k = 0; k < points; ++k) r.points[k].RouteId = std::string(1, static_cast<char>('A' + k));
    Plan& p = t.plan;
    p.legs.resize(static_cast<std::size_t>(points - 1));
    for (int k = 0; k + 1 < points; ++k) Leg(k, 90, 3500);
    // Must not be zero, or a reserve of 0 would read as one that cannot be computed instead of as
    // 0 minutes left.
    p.PlanClimbGph = 10;
    p.CruisePower = 65;
    p.DescentRate = 500;
    p.Endurance = 2;
  }
  // Leg k, counted from 0.
  void Leg(int k, double magnetic_course, double altitude) {
    t.plan.legs.at(k).LegMagCourse = magnetic_course;
    t.plan.legs.at(k).LegAltitude = altitude;
  }
  // The winds flag is ORed in after Finish and before drawing, so an alert already on the plan is
  // kept. Once raised it stays on the plan for later calls.
  void Show() {
    testing::Finish(t);
    t.plan.WindsAlert = t.plan.WindsAlert || winds_alert;
    ShowWarningsAndTotals(con, t.plan, t.trip);
  }
  std::string Text(int col, int row, std::size_t length) const {
    return con.TextAt(col, row, static_cast<int>(length));
  }
  void Expect(int col, int row, const std::string& text, int attr) const {
    testing::ExpectTextAt(con, col, row, text, attr);
  }
  // A box drawn by DrawBox has its top-left corner there.
  bool BoxCornerAt(int col, int row) const {
    // 218 is the top-left corner in the PC line-drawing set, 217 the bottom-right and 179 the
    // vertical side. The frame stays cyan whatever colour the title has.
    return con.At(col, row).ch == 218 && con.AttrAt(col, row) == kCyan;
  }
  // Declared before con because members are built in declaration order and con is constructed from
  // term.
  ScriptedTerminal term;
  Console con;
  testing::PlanOnPaper t;
  bool winds_alert = false;  // raised whatever the winds set by hand
};

TEST(ShowWarningsAndTotals, WithoutAlertsOnlyTheTripTotalsInYellow) {
  Warnings w;
  w.t.trip.TripHobbsTime = 1.5;
  w.t.trip.TripDistance = 203.46;
  w.t.trip.TripFuelUsed = 17.25;
  w.Show();
  w.Expect(24, 1, "Warning Messages and Trip Totals", kYellow);
  for (int row = 2; row <= 17; ++row) EXPECT_EQ(w.con.RowText(row), std::string(80, ' ')) << row;
  EXPECT_FALSE(w.t.plan.AltitudeAlert);
  EXPECT_TRUE(w.BoxCornerAt(20, 18));
  // The high wind box would have its corner here, to the left of the totals.
  EXPECT_FALSE(w.BoxCornerAt(1, 18));
  w.Expect(34, 18, " TRIP TOTALS ", kYellow);
  w.Expect(22, 19, "       Hobbs time: 1.50 hours.", kYellow);
  w.Expect(22, 20, "    Trip distance: 203.5 nm.", kYellow);
  // 17.25 is exact in binary, so this pins a half being rounded up; rounding halves to even would
  // print 17.2.
  w.Expect(22, 21, "        Fuel used: 17.3 gals.", kYellow);
  w.Expect(22, 22, " Aircraft expense: Not Available", kYellow);
  w.Expect(22, 23, "     Fuel expense: Not Available", kYellow);
}

TEST(ShowWarningsAndTotals, ExpensesFollowTheCurrentRateAndPrice) {
  Warnings w;
  w.t.plan.FuelPrice = 2.10;
  w.t.trip.TripFuelExpense = 63;
  w.t.trip.TripAircraftExpense = 142.5;  // from an earlier plan; this one has no rate
  w.Show();
  w.Expect(22, 22, " Aircraft expense: Not Available", kYellow);
  w.Expect(22, 23, "     Fuel expense: $63.00", kYellow);
  // Only the rate changes between the two draws, so it alone decides whether the stored expense is
  // shown.
  w.t.plan.HourlyRate = 95;
  w.Show();
  w.Expect(22, 22, " Aircraft expense: $142.50", kYellow);
}

// Endurance is in hours. Below 0.5 the title blinks and warns, exactly 0.5 is only a caution, and
// a negative value gets its own wording. The minutes are rounded: 0.4999 h is 29.994 minutes,
// printed as 30, yet still a warning.
TEST(ShowWarningsAndTotals, FuelBoxByReserve) {
  struct Case {
    double endurance;
    const char* title;
    int title_attr;
    int col3;
    const char* line3;
    int col4;
    const char* line4;
  } cases[] = {
      {0.4999, " FUEL WARNING ", kLightRed + kBlink, 14, "RESERVE FUEL SUPPLY IS INADEQUATE FOR THIS FLIGHT!!!", 7,
       "You may have less than 30 minutes of fuel remaining at destination."},
      {0.0, " FUEL WARNING ", kLightRed + kBlink, 14, "RESERVE FUEL SUPPLY IS INADEQUATE FOR THIS FLIGHT!!!", 7,
       "You may have less than 0 minutes of fuel remaining at destination."},
      {-0.1, " FUEL WARNING ", kLightRed + kBlink, 12, "*** THERE IS NOT ENOUGH FUEL ON BOARD FOR THIS FLIGHT ***", 14,
       "Fuel will be exhausted before arrival at destination."},
      {0.5, " FUEL CAUTION ", kLightRed, 30, "Check fuel reserves!", 9,
       "You may only have 30 minutes of fuel remaining at destination."},
      {0.6, " FUEL CAUTION ", kLightRed, 30, "Check fuel reserves!", 9,
       "You may only have 36 minutes of fuel remaining at destination."},
  };
  for (const auto& c : cases) {
    Warnings w;
    w.t.plan.Endurance = c.endurance;
    w.Show();
    EXPECT_TRUE(w.BoxCornerAt(6, 3)) << c.endurance;
    EXPECT_EQ(w.con.At(74, 6).ch, 217) << c.endurance;
    w.Expect(33, 3, c.title, c.title_attr);
    w.Expect(c.col3, 4, c.line3, kLightRed);
    w.Expect(c.col4, 5, c.line4, kLightRed);
  }
  Warnings none;
  // 45 minutes of reserve is enough for no box at all.
  none.t.plan.Endurance = 0.75;
  none.Show();
  EXPECT_EQ(none.con.RowText(3), std::string(80, ' '));
}

TEST(ShowWarningsAndTotals, OxygenBoxStacksBelowTheFuelBox) {
  for (bool fuel : {false, true}) {
    Warnings w;
    w.t.oxygen_alert = true;
    if (fuel) w.t.plan.Endurance = 0.6;
    w.Show();
    // The fuel box ends on row 6. Alone, the oxygen box starts on row 7; below a fuel box it
    // starts on row 8, leaving a blank row between them.
    const int top = fuel ? 8 : 7;
    EXPECT_TRUE(w.BoxCornerAt(6, top)) << fuel;
    EXPECT_EQ(w.con.At(74, top + 3).ch, 217) << fuel;
    w.Expect(32, top, " OXYGEN CAUTION ", kLightGreen);
    w.Expect(28, top + 1, "Check oxygen requirements", kLightGreen);
    w.Expect(13, top + 2, "Some or all of your flight is at 12,500 feet or higher.", kLightGreen);
  }
}

TEST(ShowWarningsAndTotals, HemisphericViolationsListedInOrder) {
  Warnings w(5);
  w.Leg(0, 90, 4500);    // A-B: east at 4 thousand
  w.Leg(1, 90, 5500);    // B-C: east at 5 thousand, fine
  w.Leg(2, 270, 5500);   // C-D: west at 5 thousand
  // With 4994 ft counting as 4 thousand in the next test, this brackets the point where an
  // altitude just short of a thousand is taken up to it.
  w.Leg(3, 200, 4996);   // D-E: 4996 counts as 5 thousand
  w.Show();
  EXPECT_TRUE(w.t.plan.AltitudeAlert);
  EXPECT_TRUE(w.BoxCornerAt(1, 13));
  EXPECT_EQ(w.con.At(80, 16).ch, 217);
  w.Expect(20, 13, " HEMISPHERIC CRUISING ALTITUDE VIOLATION ", kYellow);
  w.Expect(2, 14, "Possible hemispheric cruising altitude rule violation on the following leg(s):", kYellow);
  w.Expect(2, 15, "A-B, C-D, D-E", kYellow);
  // The list fills columns 2 to 14, so blanks from 15 to 79 show that B-C is absent and no comma
  // trails.
  EXPECT_EQ(w.Text(15, 15, 65), std::string(65, ' '));
  EXPECT_EQ(w.t.plan.legs[3].LegAltitude, 4996);  // the check changes nothing
}

TEST(ShowWarningsAndTotals, CoursesInTheGapsAreNeverListed) {
  Warnings w(4);
  // Even thousands would be wrong for an eastbound leg, and the next leg's odd thousands for a
  // westbound one. Neither is listed, so 179.55 and 359.8 belong to neither half.
  w.Leg(0, 179.55, 4000);
  w.Leg(1, 359.8, 5000);
  w.Leg(2, 90, 4994);  // 4 thousand, even: listed
  w.Show();
  w.Expect(2, 15, "C-D", kYellow);
  EXPECT_EQ(w.Text(5, 15, 10), std::string(10, ' '));
}

TEST(ShowWarningsAndTotals, LongListWrapsInsideAWiderBox) {
  Warnings w(13);
  for (int k = 0; k < 13; ++k) {
    // Zero padding keeps every name five characters long, so the wrap column can be worked out.
    w.t.route.points[k].RouteId = "WPT" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1);
  }
  for (int k = 0; k < 12; ++k) w.Leg(k, 90, 4000);
  w.Show();
  const std::string row15 = w.Text(2, 15, 78), row16 = w.Text(2, 16, 78);
  EXPECT_EQ(row15.substr(0, 24), "WPT01-WPT02, WPT02-WPT03");
  // An entry with its comma and space takes 13 characters, so the sixth starts at offset 5 x 13 =
  // 65 and its comma falls at 76. A seventh would not fit in 78 and moves to the next row.
  EXPECT_EQ(row15.find("WPT06-WPT07,"), 65u);
  EXPECT_EQ(row16.substr(0, 11), "WPT07-WPT08");
  EXPECT_NE(row16.find("WPT12-WPT13"), std::string::npos);
  EXPECT_EQ(w.con.At(1, 16).ch, 179);   // the box's sides go on past the list
  EXPECT_EQ(w.con.At(80, 16).ch, 179);
  EXPECT_EQ(w.con.At(80, 17).ch, 217);
}

// Fuel text leaves light red, oxygen light green and the hemispheric list yellow. With all three,
// the hemispheric heading is green from the oxygen box, then the wind box and totals are yellow
// from the list. A heading_attr of 0 marks a case with no such heading.
TEST(ShowWarningsAndTotals, TextColoursCarryOverFromBoxToBox) {
  struct Case {
    double endurance;
    bool oxygen, hemispheric;
    int heading_attr, wind_attr;
    const char* why;
  } cases[] = {
      {2, false, true, kYellow, kYellow, "title colour"},
      {0.4, false, true, kLightRed, kYellow, "heading after a fuel box, yellow after the list"},
      {0.6, false, false, 0, kLightRed, "after a fuel box"},
      {2, true, false, 0, kLightGreen, "after an oxygen box"},
      {0.6, true, true, kLightGreen, kYellow, "heading after an oxygen box"},
  };
  for (const auto& c : cases) {
    Warnings w;
    w.t.plan.Endurance = c.endurance;
    w.t.oxygen_alert = c.oxygen;
    w.winds_alert = true;
    if (c.hemispheric) w.Leg(1, 90, 6000);
    w.Show();
    if (c.hemispheric) w.Expect(20, 13, " HEMISPHERIC CRUISING ALTITUDE VIOLATION ", c.heading_attr);
    EXPECT_TRUE(w.BoxCornerAt(1, 18)) << c.why;
    w.Expect(2, 18, "HIGH WIND ALERT", c.wind_attr);
    w.Expect(3, 19, "Winds aloft are", c.wind_attr);
    w.Expect(3, 20, "  30 knots or", c.wind_attr);
    w.Expect(3, 21, "    greater", c.wind_attr);
    w.Expect(3, 22, "Be careful out", c.wind_attr);
    w.Expect(3, 23, "    there!", c.wind_attr);
    w.Expect(34, 18, " TRIP TOTALS ", c.wind_attr);
    w.Expect(22, 19, "       Hobbs time: 0.00 hours.", c.wind_attr);
  }
}

TEST(ShowWarningsAndTotals, ReserveThatCannotBeComputedGetsAWarningBox) {
  struct Case {
    bool flyable;
    const char* reason;
    int col;
  } cases[] = {{false, "One or more legs of this flight cannot be flown as planned.", 11},
               {true, "The aircraft's full-power fuel flow is 0 gal/h.", 17}};
  for (const auto& c : cases) {
    Warnings w;
    // Zero alone would give the "less than 0 minutes" warning; the unflyable leg or the zero fuel
    // flow set below turns it into a reserve that cannot be computed.
    w.t.plan.Endurance = 0;
    if (c.flyable) {
      w.t.plan.PlanClimbGph = 0;
    } else {
      w.t.plan.legs[1].Status = LegStatus::kNoWindSolution;
    }
    w.Show();
    EXPECT_TRUE(w.BoxCornerAt(6, 3));
    w.Expect(33, 3, " FUEL WARNING ", kLightRed + kBlink);
    w.Expect(14, 4, "*** FUEL RESERVE AT DESTINATION CANNOT BE COMPUTED ***", kLightRed);
    // The reason is centred: 47 characters leave 33 columns, 16 of them on the left, so the text
    // starts at 17.
    w.Expect(c.col, 5, c.reason, kLightRed);
  }
}

TEST(ShowWarningsAndTotals, LegOfNoLengthHasNoCourseToJudge) {
  Warnings w;
  w.Leg(0, 0, 4000);  // would be east at an even thousand
  // The status has to keep the leg out of the check, since its course of 0 is otherwise an
  // ordinary eastbound value.
  w.t.plan.legs[0].Status = LegStatus::kZeroLength;
  w.Show();
  EXPECT_FALSE(w.t.plan.AltitudeAlert);
  EXPECT_EQ(w.con.RowText(13), std::string(80, ' '));
}

}  // namespace
}  // namespace aero
