#include "console/colors.h"
#include "plan_screen/plan_screen.h"

#include <gtest/gtest.h>

#include <optional>

#include "console/scripted_terminal.h"
#include "fixtures/plans.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "planning/totals.h"
#include "support/screen_expect.h"
#include "util/format.h"

namespace aero {
namespace {

constexpr int kCyan = 11, kWhite = 15, kYellow = 14;

// The console of a scripted terminal, with a fixture plan of `points` points.
struct PlanScreen {
  explicit PlanScreen(int points, const char* keys = "", const fixtures::AircraftProfile& a = fixtures::kSkyhawk,
                      const fixtures::FlightInputs& in = {})
      : term(keys), con(term) {
    route = fixtures::TourRoute(points);
    state = fixtures::ReadyPlan(route, a, in);
  }
  // Computes the plan of the state and shows it.
  void Show() {
    computed = ComputePlan(state, route);
    ShowFlightPlan(con, computed);
  }
  const Plan& plan() const { return computed; }
  void Expect(int col, int row, const std::string& text, int attr) const {
    testing::ExpectTextAt(con, col, row, text, attr);
  }
  ScriptedTerminal term;
  Console con;
  Route route;
  FlightPlanState state;
  Plan computed;
};

TEST(ShowFlightPlan, HeaderOfTheTwoPointPlan) {
  PlanScreen s(2);
  s.Show();
  s.Expect(34, 1, "Aeroscribe 4.9", kYellow);
  s.Expect(2, 1, "Aircraft model:", kCyan);
  s.Expect(18, 1, "Cessna 172N", kWhite);
  s.Expect(60, 1, "Airport temp:", kCyan);
  s.Expect(74, 1, " 55", kWhite);  // standard temperature at 1135 ft, 55.03 F
  s.Expect(78, 1, "F", kCyan);
  s.Expect(2, 2, "Fuel/power:", kCyan);
  s.Expect(14, 2, "  40.0", kWhite);
  s.Expect(21, 2, "gal/", kCyan);
  s.Expect(26, 2, "65", kWhite);
  s.Expect(28, 2, "%", kCyan);
  s.Expect(58, 2, "KPHX elevation:", kCyan);
  s.Expect(73, 2, "1135", kWhite);
  s.Expect(2, 3, "Climb/cruise speeds:", kCyan);
  s.Expect(24, 3, "75/115", kWhite);
  s.Expect(54, 3, "Density altitude:", kCyan);
  s.Expect(72, 3, " 1135", kWhite);  // a standard day: density altitude = elevation
  s.Expect(2, 4, std::string(78, '-'), kCyan);
  s.Expect(2, 5, "Waypoints   Crs   WCA   Alt    Dist  GSpd   Winds    ETE    ATE    GPH    Used", kCyan);
  s.Expect(2, 6, std::string(78, '-'), kCyan);
}

TEST(ShowFlightPlan, LegRowTotalsAndRemainingOfTheTwoPointPlan) {
  PlanScreen s(2);
  s.Show();
  const Plan& p = s.plan();
  // KPHX to KPRC: 75.9 nm on 335 magnetic (344.3 true, variation 9.6 east), a
  // wind from the left at 270/15 (14.4 kt across) asks 8 degrees left of the 104
  // kt flown at 65 % and 9500 ft: asin(14.44 / 104) = 7.98.
  s.Expect(2, 7, "KPHX-KPRC", kWhite);
  s.Expect(14, 7, "335", kWhite);
  s.Expect(20, 7, "-8", kWhite);
  s.Expect(25, 7, " 9500", kWhite);
  s.Expect(31, 7, "  75.9", kWhite);
  s.Expect(39, 7, FormatFixed(p.legs[0].LegGroundSpeed, 4, 0), kWhite);
  s.Expect(45, 7, "270/15", kWhite);
  s.Expect(52, 7, FormatPlanTime(p.legs[0].LegEteHours, p.legs[0].LegEteMinutes), kWhite);
  EXPECT_EQ(s.con.TextAt(58, 7, 9), std::string(9, ' '));  // the ATE column stays empty
  s.Expect(67, 7, FormatFixed((p.legs[0].LegFuel - p.legs[0].LegFixedFuel) / p.legs[0].LegEte, 5, 1), kWhite);
  s.Expect(75, 7, FormatFixed(p.legs[0].LegFuel, 5, 1), kWhite);

  s.Expect(32, 8, "-----                 ----   ----          -----", kCyan);
  s.Expect(2, 9, "Totals:", kCyan);
  s.Expect(31, 9, "  75.9", kWhite);
  s.Expect(52, 9, FormatPlanTime(p.PlanHours, p.PlanMinutes), kWhite);
  s.Expect(75, 9, FormatFixed(p.PlanFuelUsed, 5, 1), kWhite);
  s.Expect(2, 10, std::string(78, '-'), kCyan);
  s.Expect(2, 11, "Remaining at destination:", kCyan);
  s.Expect(31, 11, FormatFixed(p.ReserveRange, 6, 1), kWhite);
  s.Expect(52, 11, FormatPlanTime(p.ReserveHours, p.ReserveMinutes), kWhite);
  s.Expect(75, 11, FormatFixed(p.FuelRemaining, 5, 1), kWhite);
  s.Expect(2, 12, std::string(78, '-'), kCyan);
  EXPECT_NEAR(p.FuelRemaining, 40 - p.legs[0].LegFuel, 1e-9);
}

TEST(ShowFlightPlan, WindCorrectionTexts) {
  struct Case {
    int wind_dir, wind_speed;
    const char* text;
  } cases[] = {{165, 15, " 0"}, {75, 20, "+1"}, {270, 15, "-8"}, {360, 0, " 0"}};
  for (const auto& c : cases) {
    PlanScreen s(2);
    s.state.LegInputs[0].LegWindDir = c.wind_dir;
    s.state.LegInputs[0].LegWindSpeed = c.wind_speed;
    s.Show();
    s.Expect(20, 7, c.text, kWhite);
  }
}

// Where the takeoff figures go: a box below the totals up to nine legs, a page of
// their own after a key from ten legs on.
TEST(ShowFlightPlan, TakeoffBoxOrPageByNumberOfLegs) {
  struct Case {
    int points;
    bool page;
  } cases[] = {{2, false}, {9, false}, {10, false}, {11, true}, {13, true}};
  for (const auto& c : cases) {
    const int last = c.points - 1;
    PlanScreen s(c.points, c.page ? "{F1}" : "");
    std::optional<std::string> waiting_row25, waiting_totals;
    s.term.on_key_wait = [&](const ScreenBuffer& screen) {
      waiting_row25 = screen.TextAt(26, 25, 28);
      waiting_totals = screen.TextAt(2, last + 8, 7);
      EXPECT_EQ(screen.AttrAt(26, 25), kYellow);
    };
    s.Show();
    const Plan& p = s.plan();
    EXPECT_EQ(s.term.keys_left(), 0u) << c.points;  // a function key is consumed whole
    if (!c.page) {
      EXPECT_FALSE(waiting_row25) << c.points << " points wait for no key";
      const int top = last + 12;
      s.Expect(2, last + 8, "Totals:", kCyan);
      s.Expect(2, top, "Takeoff climb rate:", kCyan);
      s.Expect(27, top, "fpm", kCyan);
      s.Expect(22, top, FormatFixed(p.TakeoffClimbRate, 4, 0), kWhite);
      s.Expect(58, top, "Climb time:", kCyan);
      s.Expect(69, top, FormatFixed(p.ClimbMinutes, 6, 1), kWhite);
      s.Expect(2, top + 1, "Climb rate at  9500 ft:", kCyan);
      s.Expect(26, top + 1, FormatFixed(p.FirstLegClimbRate, 4, 0), kWhite);
      s.Expect(56, top + 1, "Climb distance:", kCyan);
      s.Expect(71, top + 1, FormatFixed(p.ClimbDistance, 6, 1), kWhite);
      s.Expect(2, top + 2, "Start  500 fpm descent at", kCyan);
      s.Expect(27, top + 2, FormatFixed(p.DescentDistance, 5, 1), kWhite);
      // Two five-digit distances fit before "ft".
      s.Expect(48, top + 2, "Takeoff roll/50':", kCyan);
      s.Expect(66, top + 2, FormatFixed(p.TakeoffRoll, 5, 0) + "/" + FormatFixed(p.TakeoffFiftyFoot, 5, 0), kWhite);
      s.Expect(78, top + 2, "ft", kCyan);
      EXPECT_LE(top + 2, 23);
    } else {
      ASSERT_TRUE(waiting_row25) << c.points;
      EXPECT_EQ(*waiting_row25, "Press any key to continue...");
      EXPECT_EQ(*waiting_totals, "Totals:");
      s.Expect(24, 1, "Takeoff, Climb, and Descent Data", kYellow);
      s.Expect(20, 8, "      Takeoff roll/50':", kCyan);
      s.Expect(44, 8, FormatFixed(p.TakeoffRoll, 0, 0) + "/" + FormatFixed(p.TakeoffFiftyFoot, 0, 0) + " ft", kWhite);
      s.Expect(20, 10, "    Takeoff climb rate:", kCyan);
      s.Expect(44, 10, FormatFixed(p.TakeoffClimbRate, 0, 0) + " fpm", kWhite);
      s.Expect(20, 12, "            Climb time:", kCyan);
      s.Expect(44, 12, FormatFixed(p.ClimbMinutes, 0, 1) + " mins", kWhite);
      s.Expect(20, 14, "Climb rate at  9500 ft:", kCyan);
      s.Expect(44, 14, FormatFixed(p.FirstLegClimbRate, 0, 0) + " fpm", kWhite);
      s.Expect(20, 16, "        Climb distance:", kCyan);
      s.Expect(44, 16, FormatFixed(p.ClimbDistance, 0, 1) + " nm", kWhite);
      s.Expect(20, 18, "Start  500 fpm descent:", kCyan);
      s.Expect(44, 18, FormatFixed(p.DescentDistance, 0, 1) + " nm", kWhite);
      EXPECT_EQ(s.con.RowText(7), std::string(80, ' '));  // the plan was cleared
    }
  }
}

// A plan worked from the report's altimeter setting says so beside the
// takeoff figures, with the pressure altitude; one without a report shows
// nothing there, as before.
TEST(ShowFlightPlan, TakeoffBoxAndPageNameTheAltimeterSettingTheyWereWorkedFrom) {
  for (const int points : {2, 11}) {
    for (const bool report : {true, false}) {
      SCOPED_TRACE(std::to_string(points) + (report ? " points, report" : " points, none"));
      PlanScreen s(points, points > 10 ? "x" : "");
      if (report) {
        s.state.DepartureReport = "METAR KPHX 231353Z";
        s.state.DepartureAltimeter = 30.42;  // Phoenix, 1135 ft: pressure altitude 635 ft
      }
      s.Show();
      if (points <= 10) {
        const int top = points - 1 + 12;
        if (report) {
          s.Expect(34, top, "Altimeter:", kCyan);
          s.Expect(45, top, "30.42", kWhite);
          s.Expect(51, top, "METAR", kCyan);
          s.Expect(36, top + 1, "Press alt:", kCyan);
          s.Expect(47, top + 1, "  635", kWhite);
          s.Expect(53, top + 1, "ft", kCyan);
        }
        // Between the box's figures on the left and on the right.
        const std::string middle = report ? "Altimeter: 30.42 METAR" : std::string(22, ' ');
        EXPECT_EQ(s.con.TextAt(34, top, 24), middle + "  ");
        EXPECT_EQ(s.con.TextAt(34, top + 1, 22), report ? "  Press alt:   635 ft " : std::string(22, ' '));
      } else if (report) {
        s.Expect(20, 20, "     Altimeter setting:", kCyan);
        s.Expect(44, 20, "30.42 in, METAR KPHX 231353Z", kWhite);
        s.Expect(20, 22, "     Pressure altitude:", kCyan);
        s.Expect(44, 22, "635 ft, density altitude " + FormatFixed(s.plan().DepartureDensityAlt, 0, 0) + " ft", kWhite);
      } else {
        EXPECT_EQ(s.con.RowText(20), std::string(80, ' '));
        EXPECT_EQ(s.con.RowText(22), std::string(80, ' '));
      }
    }
  }
}

TEST(ShowFlightPlan, ThirteenPointPlanFillsRowsDownTo23) {
  PlanScreen s(13, "x");
  std::string row19, row23;
  s.term.on_key_wait = [&](const ScreenBuffer& screen) {
    row19 = screen.TextAt(2, 18, 9);
    row23 = screen.TextAt(2, 23, 78);
  };
  s.Show();
  EXPECT_EQ(row19, "KFHU-KDUG");  // leg 12 on row 18
  EXPECT_EQ(row23, std::string(78, '-'));
}

// Climb figures of a first leg that cannot reach its altitude are not available,
// in the box and on the page of their own.
TEST(ShowFlightPlan, ClimbFiguresNotAvailableInTheBoxAndOnThePage) {
  struct Case {
    int points;
    int time_col, time_row, dist_col, dist_row;
    const char *time, *dist;
  } cases[] = {{2, 69, 13, 71, 14, "   N/A", "   N/A"}, {11, 44, 12, 44, 16, "Not Avail", "Not Avail"}};
  for (const auto& c : cases) {
    PlanScreen s(c.points, c.points > 10 ? "x" : "");
    s.state.LegInputs[0].LegAltitude = 20000;  // above the Skyhawk's ceiling
    s.Show();
    ASSERT_FALSE(s.plan().ClimbKnown);
    s.Expect(c.time_col, c.time_row, c.time, kWhite);
    s.Expect(c.dist_col, c.dist_row, c.dist, kWhite);
  }
}

TEST(ShowFlightPlan, AircraftWithoutTakeoffFiguresShowsNotAvail) {
  PlanScreen s(2);
  s.state.PlanGroundRun = 0;
  s.Show();
  s.Expect(66, 15, "Not Avail", kWhite);
  EXPECT_EQ(s.con.TextAt(66, 15, 14), "Not Avail     ") << "no unit after it";
}

// A figure that fills its field keeps a blank from its label and from its unit:
// the unit moves on where the line has room. Figures that fit stay where they
// were.
TEST(ShowFlightPlan, FiguresThatFillTheirFieldKeepABlankEachSide) {
  struct Case {
    int climb_speed, cruise_speed;
    double descent;
    const char* speeds;  // from column 24
    const char* descent_text;  // from column 26
    int nm_col;
  } cases[] = {
      {75, 115, 12.8, "75/115 kts", "t 12.8 nm ", 33},
      {200, 340, 110.04, "200/340 kts", "t 110.0 nm", 34},
      {200, 34, -10.4, "200/34 kts", "t -10.4 nm", 34},
      {99, 99, -1.25, "99/99  kts", "t -1.3 nm ", 33},
  };
  for (const auto& c : cases) {
    PlanScreen s(2);
    s.state.PlanClimbSpeed = c.climb_speed;
    s.state.PlanCruiseSpeed = c.cruise_speed;
    s.Show();
    Plan p = s.plan();
    p.DescentDistance = c.descent;
    s.con.WriteAt(1, 15, 7, std::string(80, ' '));
    ShowTakeoffBox(s.con, p);
    EXPECT_EQ(s.con.TextAt(24, 3, static_cast<int>(std::string(c.speeds).size())), c.speeds);
    EXPECT_EQ(s.con.TextAt(26, 15, 10), c.descent_text);
    s.Expect(c.nm_col, 15, "nm", kCyan);
  }
}

TEST(CheckAlerts, BannersOfRow24) {
  struct Case {
    double endurance;
    bool oxygen, winds;
    const char* fuel;  // empty: no fuel banner
    int fuel_attr;
  } cases[] = {
      {0.4999, false, false, "LOW FUEL WARNING", 12 + 128},
      {-0.1, true, false, "LOW FUEL WARNING", 12 + 128},
      {0.5, false, true, "LOW FUEL CAUTION", 12},
      {0.6, true, true, "LOW FUEL CAUTION", 12},
      {0.75, false, false, "", 0},
  };
  for (const auto& c : cases) {
    PlanScreen s(2);
    s.Show();
    s.con.WriteAt(1, 24, 7, std::string(80, ' '));
    Plan q = s.plan();
    q.Endurance = c.endurance;
    for (PlanLeg& leg : q.legs) {
      leg.LegAltitude = c.oxygen ? 12500 : 9500;
      leg.LegWindSpeed = c.winds ? 30 : 29;
    }
    DecideAlerts(q);
    CheckAlerts(s.con, q);
    if (*c.fuel) {
      s.Expect(32, 24, c.fuel, c.fuel_attr);
    } else {
      EXPECT_EQ(s.con.TextAt(32, 24, 16), std::string(16, ' ')) << c.endurance;
    }
    EXPECT_EQ(s.con.TextAt(67, 24, 12), c.oxygen ? "CHECK OXYGEN" : std::string(12, ' '));
    if (c.oxygen) s.Expect(67, 24, "CHECK OXYGEN", 10);
    EXPECT_EQ(s.con.TextAt(19, 24, 11), c.winds ? "WINDS ALERT" : std::string(11, ' '));
    if (c.winds) s.Expect(19, 24, "WINDS ALERT", kWhite);
  }
}

TEST(CheckAlerts, AltitudeAlertOnTheFirstViolatingLeg) {
  // KPHX-KPRC flies 335 magnetic: westbound, so odd thousands violate.
  struct Case {
    double altitude;
    bool alert;
  } cases[] = {{9500, true}, {8500, false}, {10996, true}, {10994, false}};
  for (const auto& c : cases) {
    PlanScreen s(2, "", fixtures::kTurboArrow, {c.altitude, 270, 15, 72, 65, 500});
    s.Show();
    EXPECT_EQ(s.plan().AltitudeAlert, c.alert) << c.altitude;
    EXPECT_EQ(s.con.TextAt(2, 24, 14), c.alert ? "ALTITUDE ALERT" : std::string(14, ' ')) << c.altitude;
    if (c.alert) s.Expect(2, 24, "ALTITUDE ALERT", kYellow);
    EXPECT_EQ(s.plan().legs[0].LegAltitude, c.altitude);  // the check changes nothing
  }
}

TEST(ShowFlightPlan, OxygenAndWindsRaisedByTheLegs) {
  PlanScreen s(3, "", fixtures::kTurboArrow, {12500, 270, 30, 72, 65, 500});
  s.Show();
  s.Expect(67, 24, "CHECK OXYGEN", 10);
  s.Expect(19, 24, "WINDS ALERT", kWhite);
}

TEST(ShowFlightPlan, LegThatCannotBeFlownShowsStarsAndItsBanner) {
  PlanScreen s(3);
  s.state.LegInputs[1].LegAltitude = 20000;  // above the Skyhawk's ceiling
  s.Show();
  ASSERT_EQ(s.plan().legs[1].Status, LegStatus::kAboveCeiling);
  s.Expect(2, 8, "KPRC-KIGM", kWhite);
  s.Expect(39, 8, "****", kWhite);
  s.Expect(52, 8, "  ****", kWhite);
  s.Expect(67, 8, "*****", kWhite);
  s.Expect(75, 8, "*****", kWhite);
  // The first leg is flown as planned and keeps its figures.
  EXPECT_NE(s.con.TextAt(39, 7, 4), "****");
  // Totals that would leave the leg out are not shown; the distance is.
  s.Expect(31, 10, FormatFixed(s.plan().PlanDistance, 6, 1), kWhite);
  s.Expect(52, 10, "  ****", kWhite);
  s.Expect(75, 10, "*****", kWhite);
  s.Expect(31, 12, "******", kWhite);
  s.Expect(52, 12, "  ****", kWhite);
  s.Expect(75, 12, "*****", kWhite);
  s.Expect(kNotFlyableColumn, 24, kNotFlyableBanner, 12 + 128);
  EXPECT_EQ(s.con.TextAt(32, 24, 16), std::string(16, ' '));  // no fuel banner on made-up figures
}

// A point at the pole has no position to steer by: the leg shows stars for its
// course and angle, never a made-up figure.
TEST(ShowFlightPlan, LegThatCannotBeComputedShowsStarsForItsCourse) {
  PlanScreen s(3);
  s.route.points[2].RouteLatDeg = 90;
  s.Show();
  ASSERT_EQ(s.plan().legs[1].Status, LegStatus::kNoSolution);
  s.Expect(14, 8, "***", kWhite);
  s.Expect(20, 8, "***", kWhite);
  s.Expect(31, 8, "******", kWhite);  // no distance either, not 0.0
  s.Expect(39, 8, "****", kWhite);
  // A total distance without the leg's would be a partial sum shown as the whole.
  s.Expect(31, 10, "******", kWhite);
  s.Expect(kNotFlyableColumn, 24, kNotFlyableBanner, kLightRed | kBlink);
}

// A wind stronger than the cruise airspeed leaves no correction angle; one that
// only the climb cannot hold still has the cruise's angle to show.
TEST(ShowFlightPlan, WindStrongerThanAnAirspeedMakesTheLegUnflyable) {
  struct Case {
    int cruise_speed;
    LegStatus status;
    const char* wca;
  // 115 kt at 65 % and 9500 ft is 104 kt: asin(-80 / 104) = -50.3.
  } cases[] = {{115, LegStatus::kNoClimbWindSolution, "-50"}, {78, LegStatus::kNoWindSolution, "***"}};
  for (const auto& c : cases) {
    PlanScreen s(2);
    s.state.PlanCruiseSpeed = c.cruise_speed;
    // A crosswind of 80 kt from the left.
    s.state.LegInputs[0].LegWindDir = 255;
    s.state.LegInputs[0].LegWindSpeed = 80;
    s.Show();
    ASSERT_EQ(s.plan().legs[0].Status, c.status) << c.cruise_speed;
    s.Expect(20, 7, c.wca, kWhite);
    s.Expect(39, 7, "****", kWhite);
    s.Expect(69, 13, "   N/A", kWhite);  // no climb figures for the first leg
    s.Expect(71, 14, "   N/A", kWhite);
    s.Expect(kNotFlyableColumn, 24, kNotFlyableBanner, 12 + 128);
  }
}

TEST(ShowFlightPlan, FiguresWithoutADivisorShowStars) {
  PlanScreen s(2);
  s.state.DescentRate = 0;
  s.state.PlanClimbGph = 0;
  s.Show();
  s.Expect(28, 15, "*****", kWhite);  // descent point, a blank after "at"
  s.Expect(34, 15, "nm", kCyan);
  s.Expect(31, 11, "******", kWhite);  // range
  s.Expect(52, 11, "  ****", kWhite);  // reserve time
  s.Expect(75, 11, " 40.0", kWhite);   // the fuel is all still there
  s.Expect(2, 15, "Start    0 fpm descent at", kCyan);
  EXPECT_EQ(s.con.TextAt(32, 24, 16), std::string(16, ' '));
  EXPECT_EQ(s.con.TextAt(kNotFlyableColumn, 24, 15), std::string(15, ' '));
}

// A last leg of no length has no course and so no ground speed: the descent
// point and the range at the destination, worked out at the last leg's cruise
// ground speed, are unknown whatever its wind, not made up on a course of 000.
TEST(ShowFlightPlan, ALastLegOfNoLengthLeavesTheDescentAndTheRangeUnknown) {
  fixtures::Airport twin = fixtures::kFlagstaff;
  twin.id = "ZZFLG";
  for (int wind_dir : {180, 360}) {
    PlanScreen s(2);
    s.route = fixtures::MakeRoute({fixtures::kPhoenix, fixtures::kFlagstaff, twin});
    s.state = fixtures::ReadyPlan(s.route);
    s.state.LegInputs[1].LegWindDir = wind_dir;
    s.state.LegInputs[1].LegWindSpeed = 40;
    s.Show();
    SCOPED_TRACE(wind_dir);
    ASSERT_EQ(s.plan().legs[1].Status, LegStatus::kZeroLength);
    s.Expect(39, 8, "****", kWhite);     // its ground speed
    s.Expect(31, 12, "******", kWhite);  // range at the destination
    s.Expect(52, 12, FormatPlanTime(s.plan().ReserveHours, s.plan().ReserveMinutes), kWhite);  // time is known
    s.Expect(28, 16, "*****", kWhite);   // descent point
  }
}

TEST(ShowFlightPlan, RepeatedWaypointIsALegOfNoLength) {
  PlanScreen s(2);
  s.route = fixtures::MakeRoute({fixtures::kPhoenix, fixtures::kPhoenix, fixtures::kFlagstaff});
  s.state = fixtures::ReadyPlan(s.route);
  s.Show();
  s.Expect(14, 7, "***", kWhite);
  s.Expect(20, 7, "***", kWhite);  // no course, so no correction angle either
  s.Expect(31, 7, "   0.0", kWhite);
  s.Expect(52, 7, "  0+00", kWhite);
  s.Expect(67, 7, "*****", kWhite);
  s.Expect(75, 7, FormatFixed(s.plan().legs[0].LegFixedFuel, 5, 1), kWhite);
  EXPECT_NE(s.con.TextAt(39, 8, 4), "****");
  EXPECT_EQ(s.con.TextAt(kNotFlyableColumn, 24, 15), std::string(15, ' '));
}

}  // namespace
}  // namespace aero
