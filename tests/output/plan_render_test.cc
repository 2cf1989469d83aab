// One plan value rendered by the plan screen and by the printed form shows the
// same figures in both, and no figure breaks its field on either; every figure
// and limit in a renderer's texts is the plan's own.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "console/session.h"
#include "fixtures/plans.h"
#include "output/flight_plan_print.h"
#include "output/print_plans.h"
#include "output/warnings.h"
#include "plan_pages/nav_log_page.h"
#include "plan_screen/plan_screen.h"
#include "planning/performance.h"
#include "support/temp_dir.h"
#include "util/format.h"

namespace aero {
namespace {

// The plan drawn on a screen and printed in standard mode.
struct Rendered {
  explicit Rendered(const Plan& plan) : term("n "), session(term, dir.path()) {
    ShowFlightPlan(session.con, plan);
    for (int row = 1; row <= 25; ++row) screen.push_back(session.con.RowText(row));
    ScriptedTerminal print_term("n ");
    Session printing(print_term, dir.path());
    PrintFlightPlan(printing, plan, TripTotals{}, false);
    std::istringstream in(static_cast<MemoryPrinter&>(*printing.printer).jobs().at(0).bytes);
    for (std::string line; std::getline(in, line);) printed.push_back(line.substr(0, line.find('\r')));
  }
  // Columns `col` (from 1) to `col + width - 1` of a screen row or a printed line.
  std::string Screen(int row, int col, int width) const { return screen.at(row - 1).substr(col - 1, width); }
  static std::string Cut(const std::string& line, int col, int width) {
    return PadRight(line.size() >= static_cast<std::size_t>(col) ? line.substr(col - 1) : "", width);
  }
  const std::string& Line(const std::string& start) const {
    for (const std::string& line : printed) {
      if (line.rfind(start, 0) == 0) return line;
    }
    ADD_FAILURE() << "no printed line begins with " << start;
    return printed.front();
  }

  testing::TempDir dir;
  ScriptedTerminal term;
  Session session;
  std::vector<std::string> screen;
  std::vector<std::string> printed;
};

// Where a figure stands on the screen row and in the printed row of a leg, the
// totals or the remaining fuel.
struct Field {
  const char* name;
  int screen_col, print_col, width;
};
const Field kLegFields[] = {{"Crs", 14, 13, 3},  {"WCA", 20, 19, 3},  {"Alt", 25, 24, 5},
                            {"Dist", 31, 30, 6}, {"GSpd", 39, 37, 4}, {"Winds", 45, 44, 6},
                            {"ETE", 52, 51, 6},  {"GPH", 67, 66, 5},  {"Used", 75, 74, 5}};
const Field kSumFields[] = {{"Dist", 31, 30, 6}, {"ETE", 52, 51, 6}, {"Used", 75, 74, 5}};

// The leg rows, the totals and the remaining fuel alike on screen and in print.
void ExpectSameRows(const Rendered& r, const Plan& plan) {
  const int last = plan.LegCount();
  const auto first_leg_row = std::find(r.printed.begin(), r.printed.end(), std::string(78, '-')) + 1;
  for (int k = 0; k < last; ++k) {
    const std::string& line = *(first_leg_row + k);
    const std::string& name = plan.legs[k].Name;
    ASSERT_EQ(line.substr(0, name.size()), name);
    EXPECT_LE(line.size(), 78u) << line;
    for (const Field& f : kLegFields) {
      EXPECT_EQ(Trim(r.Screen(k + 7, f.screen_col, f.width)), Trim(Rendered::Cut(line, f.print_col, f.width)))
          << name << " " << f.name;
    }
  }
  const std::string& totals = r.Line("Enroute totals:");
  const std::string& remaining = r.Line("Remaining at destination:");
  for (const Field& f : kSumFields) {
    EXPECT_EQ(Trim(r.Screen(last + 8, f.screen_col, f.width)), Trim(Rendered::Cut(totals, f.print_col, f.width)))
        << "totals " << f.name;
    EXPECT_EQ(Trim(r.Screen(last + 10, f.screen_col, f.width)), Trim(Rendered::Cut(remaining, f.print_col, f.width)))
        << "remaining " << f.name;
  }
}

void ExpectSameFigures(const Plan& plan, const char* why) {
  SCOPED_TRACE(why);
  const Rendered r(plan);
  ExpectSameRows(r, plan);
  const int last = plan.LegCount();
  // The climb rates, the climb time and distance of the takeoff box, as printed.
  const int top = last + 12;
  const std::string climb = r.Line("Climb rate initial/");
  const std::string rates = Trim(r.Screen(top, 22, 4)) + "/" + Trim(r.Screen(top + 1, 26, 4)) + " fpm";
  EXPECT_NE(climb.find("': " + rates + ";"), std::string::npos) << climb;
  const std::string time = Trim(r.Screen(top, 69, 6)), distance = Trim(r.Screen(top + 1, 71, 6));
  if (plan.ClimbKnown) {
    EXPECT_NE(climb.find("Climb time/dist: " + time + " mins/" + distance + " nm"), std::string::npos) << climb;
  } else {
    EXPECT_EQ(time + distance, "N/AN/A");
    EXPECT_NE(climb.find("Climb time/dist: not available"), std::string::npos) << climb;
  }
  EXPECT_LE(climb.size(), 78u) << climb;
  // Five columns from 27, or from 28 for a figure that fills them.
  const std::string descent = Trim(r.Screen(top + 2, 27, 6));
  EXPECT_NE(r.Line("Begin ").find(" descent at " + descent + " nm;"), std::string::npos);
}

TEST(PlanRendering, ScreenAndPrintShowTheSameFiguresOfOnePlan) {
  const Route normal = fixtures::TourRoute(4);
  ExpectSameFigures(ComputePlan(fixtures::ReadyPlan(normal), normal), "a normal plan");

  FlightPlanState too_high = fixtures::ReadyPlan(normal);
  too_high.LegInputs[1].LegAltitude = 20000;  // above the Skyhawk's ceiling
  const Plan unflyable = ComputePlan(too_high, normal);
  ASSERT_FALSE(unflyable.Flyable);
  ExpectSameFigures(unflyable, "a leg that cannot be flown");

  struct Pole {
    int point;  // counted from 0: the leg before it goes to the pole
    const char* why;
  } poles[] = {{2, "a leg to the pole"}, {1, "the first leg to the pole"}};
  for (const Pole& pole : poles) {
    Route route = normal;
    route.points[pole.point].RouteLatDeg = 90;
    route.points[pole.point].RouteLatMin = 0;
    const Plan plan = ComputePlan(fixtures::ReadyPlan(route), route);
    ASSERT_EQ(plan.legs[pole.point - 1].Status, LegStatus::kNoSolution) << pole.why;
    // The takeoff climb rates depend on the density altitudes only.
    EXPECT_GT(plan.TakeoffClimbRate, 0) << pole.why;
    EXPECT_GT(plan.FirstLegClimbRate, 0) << pole.why;
    ExpectSameFigures(plan, pole.why);
  }
}

// Random plans over the fields' ranges, up to nine legs (the takeoff figures on
// the plan's own page): every figure of the rows agrees.
TEST(PlanRendering, RandomPlansShowTheSameRowsOnScreenAndInPrint) {
  std::mt19937 rng(17);
  auto pick = [&rng](double lo, double hi) {
    const int e = std::uniform_int_distribution<int>(0, 5)(rng);
    return e == 0 ? lo : e == 1 ? hi : std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  const auto& tour = fixtures::ArizonaTour();
  for (int n = 0; n < 150; ++n) {
    std::vector<fixtures::Airport> points(tour.begin(), tour.begin() + 2 + n % 9);
    if (n % 5 == 0) points[1] = points[0];
    if (n % 7 == 0) points.back().lat_deg = 90;
    const Route route = fixtures::MakeRoute(points);
    FlightPlanState in = fixtures::ReadyPlan(route, n % 2 ? fixtures::kCitation : fixtures::kSkyhawk);
    in.FuelOnBoard = pick(0, 5000);
    in.CruisePower = pick(45, 75);
    in.DepartureTemp = pick(-60, 120);
    for (std::size_t k = 0; k + 1 < route.points.size(); ++k) {
      LegInput& leg = in.LegInputs[k];
      leg.LegAltitude = pick(-200, 60000);
      leg.LegWindDir = static_cast<int>(pick(0, 360));
      leg.LegWindSpeed = static_cast<int>(pick(0, 80));
    }
    const Plan plan = ComputePlan(in, route);
    SCOPED_TRACE(n);
    ExpectSameRows(Rendered(plan), plan);
  }
}

// A figure wider than its field keeps the row's layout: it drops its decimals,
// or shows stars, on the screen and in print alike.
TEST(PlanRendering, FiguresWiderThanTheirFieldsKeepTheRowsLayout) {
  testing::PlanOnPaper t = testing::TwoPointPlan();
  Plan& p = t.plan;
  p.FuelOnBoard = 688.6;
  p.legs[0].LegFuel = 2107.3;
  p.legs[0].LegFixedFuel = 0;
  p.legs[0].LegEte = 10;
  p.legs[0].LegEteHours = 10;
  p.legs[0].LegEteMinutes = 0;
  p.PlanFuelUsed = 2107.3;
  p.FuelRemaining = -1418.7;
  p.ReserveRange = -123456.7;
  testing::Finish(t);
  const Rendered r(p);
  EXPECT_EQ(r.Screen(7, 67, 14), "210.7    2107 ");  // the GPH and the fuel used
  EXPECT_EQ(r.Screen(8, 1, 3), "   ");              // nothing wrapped onto the next row
  EXPECT_EQ(r.Screen(9, 75, 6), " 2107 ");
  EXPECT_EQ(r.Screen(11, 75, 6), "-1419 ");
  EXPECT_EQ(r.Screen(11, 31, 6), "******");
  const std::string& leg = r.printed.at(12);
  EXPECT_EQ(leg.size(), 78u) << leg;
  EXPECT_EQ(leg.substr(65), "210.7    2107");
  EXPECT_EQ(r.Line("Remaining at destination:").substr(29, 6), "******");
  EXPECT_EQ(r.Line("Remaining at destination:").substr(73), "-1419");
}

// The printed form keeps to its 78 columns with the widest figures the fields
// allow: a departure or climb line that would run past them goes on on a second
// line after its last ";  ".
TEST(PlanRendering, ThePrintedFormKeepsTo78ColumnsWithTheWidestFigures) {
  testing::PlanOnPaper t = testing::TwoPointPlan();
  Plan& p = t.plan;
  t.route.points[0].RouteId = "KPHXA";
  t.route.points[0].RouteElev = 29999;
  p.DepartureTemp = -60;
  p.DepartureDensityAlt = -12345;
  p.TakeoffRoll = 123456;
  p.TakeoffFiftyFoot = 234567;
  p.legs[0].LegAltitude = 60000;
  p.TakeoffClimbRate = -9999;
  p.FirstLegClimbRate = -12345;
  p.ClimbMinutes = 1234.5;
  p.ClimbDistance = 2345.6;
  p.FuelOnBoard = 5000;
  p.PlanMaxFuel = 3000;
  p.PlanClimbRate = 12345;
  testing::Finish(t);
  const Rendered r(p);
  for (const std::string& line : r.printed) EXPECT_LE(line.size(), 78u) << line;
  EXPECT_EQ(r.Line("KPHXA temp/elev/denalt:"), "KPHXA temp/elev/denalt: -60F/29999'/-12345';");
  EXPECT_EQ(r.Line("Takeoff roll/50':"), "Takeoff roll/50': 123456'/234567';");
  EXPECT_EQ(r.Line("Climb rate initial/"), "Climb rate initial/60000': -9999/-12345 fpm;");
  EXPECT_EQ(r.Line("Climb time/dist:"), "Climb time/dist: 1234.5 mins/2345.6 nm");
  EXPECT_EQ(r.Line(" 5000").substr(0, 23), " 5000      65    ****  ");
}

// The departure ID stands right-aligned before "elevation:", so IDs of one to
// five characters all leave the label and the "ft" of row 2 whole.
TEST(PlanRendering, DepartureIdOfAnyLengthLeavesTheElevationLabelWhole) {
  struct Case {
    const char* id;
    const char* row2;  // columns 57 to 80
  } cases[] = {{"K", "    K elevation:1135  ft"},
               {"KPHX", " KPHX elevation:1135  ft"},
               {"KPHXA", "KPHXA elevation:1135  ft"}};
  for (const auto& c : cases) {
    Route route = fixtures::TourRoute(2);
    route.points[0].RouteId = c.id;
    const Rendered r(ComputePlan(fixtures::ReadyPlan(route), route));
    EXPECT_EQ(r.Screen(2, 57, 24), c.row2) << c.id;
    EXPECT_EQ(r.Screen(3, 1, 1), " ") << c.id << ": nothing wrapped onto row 3";
  }
}

// A plan whose derived figures are set apart from what its other figures would
// give, so that a renderer working one out for itself shows the wrong number.
struct SetApart {
  const char* why;
  double endurance;  // hours, of which the renderers must not make the minutes
  double minutes;    // the plan's own minutes
  double gross;      // lbs, against a maximum gross weight of 2300
};

TEST(PlanRendering, EveryFigureAndLimitInTheTextsIsThePlansOwn) {
  const SetApart cases[] = {{"a fuel warning, over gross", 0.4, 17, 2450.5},
                            {"a fuel caution, within limits", 0.6, 41, 2150}};
  for (const SetApart& c : cases) {
    SCOPED_TRACE(c.why);
    testing::PlanOnPaper t = testing::TwoPointPlan();
    Plan& p = t.plan;
    p.legs[0].LegAltitude = 13500;
    p.legs[0].LegWindSpeed = 35;
    p.Endurance = c.endurance;
    p.LoadedGrossWeight = c.gross;
    p.LoadedMaxGross = 2300;
    p.LoadedCg = 42;
    p.LoadedFwdCgLimit = 35;
    p.LoadedRearCgLimit = 47.3;
    testing::Finish(t);
    ASSERT_TRUE(p.OxygenAlert && p.WindsAlert);
    p.EnduranceMinutes = c.minutes;
    p.Limits = {20, 14000, 25};
    p.DestinationTpaEstimate = 9900;  // KTUS at 2643 ft, none typed: 3400 by the rule
    p.OverGrossBy = 123.4;
    p.UnderGrossBy = 45.6;
    const bool warning = p.Reserve == FuelReserve::kWarning;
    ASSERT_EQ(warning ? FuelReserve::kWarning : FuelReserve::kCaution, p.Reserve);

    ScriptedTerminal term;
    Console con(term);
    ShowWarningsAndTotals(con, p, t.trip);
    const std::string minutes_line = warning ? "You may have less than 17 minutes of fuel remaining at destination."
                                             : "You may only have 41 minutes of fuel remaining at destination.";
    EXPECT_EQ(con.TextAt(warning ? 7 : 9, 5, static_cast<int>(minutes_line.size())), minutes_line);
    EXPECT_EQ(con.TextAt(13, 10, 55), "Some or all of your flight is at 14,000 feet or higher.");
    EXPECT_EQ(con.TextAt(3, 20, 13), "  25 knots or");

    const Rendered r(p);
    EXPECT_NE(r.Line("Begin ").find("KTUS tfc pat alt: 9900'; KTUS elev: 2643'."), std::string::npos);
    EXPECT_EQ(r.Line(warning ? "WARNING - WT & BAL" : "NOTE - Weight"),
              warning ? "WARNING - WT & BAL - GROSS WT EXCEEDED BY 123.4 LBS!  "
                      : "NOTE - Weight and balance are within limits by 45.6 lbs.");

    const std::vector<std::string> alerts = AlertLines(p);
    const std::vector<std::string> expected = {
        warning ? "FUEL WARNING: less than 20 minutes of fuel (17 minutes) remaining at the destination."
                : "FUEL CAUTION: only 41 minutes of fuel remaining at the destination: check fuel reserves.",
        "OXYGEN: some or all of the flight is at 14,000 feet or higher (KPHX-KTUS).",
        "WINDS: winds aloft of 25 knots or more on KPHX-KTUS."};
    for (const std::string& line : expected) {
      EXPECT_NE(std::find(alerts.begin(), alerts.end(), line), alerts.end()) << line;
    }
  }
}

}  // namespace
}  // namespace aero
