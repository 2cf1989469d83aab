// The printed flight plan: the dialog, and the form's exact bytes against forms
// written by hand from the form's tables (tests/output/fixtures/).
#include "output/flight_plan_print.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/colors.h"
#include "console/scripted_terminal.h"
#include "console/session.h"
#include "output/print_plans.h"
#include "output/print_support.h"
#include "support/refusing_printer.h"
#include "support/screen_expect.h"
#include "support/temp_dir.h"

namespace aero {
namespace {

using testing::PlanOnPaper;

struct Printing {
  explicit Printing(const std::string& keys) : term(keys), session(term, dir.path()) {
    term.now = {2027, 1, 5, 9, 41, 7};
  }
  const std::vector<MemoryPrinter::Job>& Jobs() { return static_cast<MemoryPrinter&>(*session.printer).jobs(); }
  // The job's printed lines, without their CR LF.
  std::vector<std::string> JobLines() {
    std::vector<std::string> lines;
    std::istringstream in(Jobs().at(0).bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
  }

  testing::TempDir dir;
  ScriptedTerminal term;
  Session session;
};

// Prints the plan made by hand once its alerts are decided.
void Print(Printing& run, PlanOnPaper& t) {
  testing::Finish(t);
  PrintFlightPlan(run.session, t.plan, t.trip, t.with_trip);
}

PlanOnPaper EmphasizedTwoPoint() {
  PlanOnPaper t = testing::TwoPointPlan();
  Plan& p = t.plan;
  p.TakeoffRoll = 1050.5;
  p.TakeoffFiftyFoot = 1890;
  p.HourlyRate = 95;
  p.FuelPrice = 2.5;
  t.route.points[1].RouteTpa = "1500";
  p.LoadedGrossWeight = 2150;
  p.LoadedMaxGross = 2300;
  p.LoadedCg = 42;
  p.LoadedFwdCgLimit = 35;
  p.LoadedRearCgLimit = 47.3;
  t.with_trip = true;
  t.trip = {3.25, 250.5, 30.1, 308.75, 75.25};
  t.oxygen_alert = true;
  p.PlanAircraftName = "PIPERARCHER3";
  p.Endurance = 0.6;
  p.ReserveHours = 0;
  p.ReserveMinutes = 36;
  p.ReserveRange = 73.2;
  return t;
}

PlanOnPaper EliteTwoPoint() {
  PlanOnPaper t = testing::TwoPointPlan();
  Plan& p = t.plan;
  p.FuelPrice = 2.5;
  p.LoadedGrossWeight = 2450.5;
  p.LoadedMaxGross = 2300;
  p.LoadedCg = 48;
  p.LoadedFwdCgLimit = 35;
  p.LoadedRearCgLimit = 47.3;
  p.legs[0].LegAltitude = 8500;
  p.FuelRemaining = 4.4;
  p.Endurance = 0.4;
  p.ReserveHours = 0;
  p.ReserveMinutes = 24;
  p.ReserveRange = 53.8;
  return t;
}

PlanOnPaper StandardNineLeg() {
  PlanOnPaper t = testing::NineLegPlan();
  t.plan.HourlyRate = 110;
  return t;
}

// Fuel runs out 6 minutes before the destination; the CG is ahead of its limit.
PlanOnPaper EmphasizedNineLeg() {
  PlanOnPaper t = testing::NineLegPlan();
  Plan& p = t.plan;
  p.FuelOnBoard = 50;
  p.FuelRemaining = -5.6;
  p.Endurance = -0.1;
  p.ReserveHours = -0.0;  // as the split of -0.1 h gives it
  p.ReserveMinutes = -6;
  p.ReserveRange = -15;
  p.LoadedGrossWeight = 2200;
  p.LoadedMaxGross = 2300;
  p.LoadedCg = 34;
  p.LoadedFwdCgLimit = 35;
  p.LoadedRearCgLimit = 47.3;
  t.with_trip = true;
  t.trip = {5.6613, 730.94, 55.6, 0, 0};
  return t;
}

// KFLG-KSEZ has no wind solution: its figures and every sum over it are unknown.
PlanOnPaper EliteNineLeg() {
  PlanOnPaper t = testing::NineLegPlan();
  t.plan.legs[5].Status = LegStatus::kNoWindSolution;
  t.plan.HourlyRate = 110;
  t.plan.FuelPrice = 2.5;
  return t;
}

TEST(PrintFlightPlan, FormBytesMatchTheHandWrittenForms) {
  struct Case {
    const char* fixture;
    const char* key;
    std::function<PlanOnPaper()> make;
    int mode_col;
    const char* mode_text;
  };
  const Case cases[] = {
      {"plan_2pt_standard.txt", "n", testing::TwoPointPlan, 27, "...in standard print mode."},
      {"plan_2pt_emphasized.txt", "Y", EmphasizedTwoPoint, 26, "...in emphasized print mode."},
      {"plan_2pt_elite.txt", "e", EliteTwoPoint, 28, "...in elite print mode."},
      {"plan_9leg_standard.txt", "\r", StandardNineLeg, 27, "...in standard print mode."},
      {"plan_9leg_emphasized.txt", "y", EmphasizedNineLeg, 26, "...in emphasized print mode."},
      {"plan_9leg_elite.txt", "E", EliteNineLeg, 28, "...in elite print mode."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Printing run(std::string(c.key) + " ");
    PlanOnPaper t = c.make();
    Print(run, t);
    ASSERT_EQ(run.Jobs().size(), 1u);
    EXPECT_EQ(run.Jobs()[0].kind, "PLAN");
    EXPECT_EQ(testing::Readable(run.Jobs()[0].bytes), testing::Readable(testing::ReadFixture(c.fixture)));
    EXPECT_EQ(run.Jobs()[0].bytes, testing::ReadFixture(c.fixture)) << "control bytes";
    const ScreenBuffer& screen = run.term.screen();
    testing::ExpectTextAt(screen, 27, 12, "Flight plan printing...", kYellow);
    testing::ExpectTextAt(screen, c.mode_col, 13, c.mode_text, kYellow);
    EXPECT_EQ(run.term.keys_left(), 0u);
  }
}

TEST(PrintFlightPlan, TheModeQuestionAndItsWayOut) {
  Printing asked("{Esc}");
  PlanOnPaper t = testing::TwoPointPlan();
  testing::Finish(t);
  asked.term.on_key_wait = [](const ScreenBuffer& screen) {
    testing::ExpectTextAt(screen, 23, 12, "Set emphasized print mode (Y/N)?  N", kYellow);
    EXPECT_EQ(screen.AbsCursorColumn(), 57);
    EXPECT_EQ(screen.AbsCursorRow(), 12);
    EXPECT_NE(screen.RowText(25).find("Press ESC to cancel and return to options menu."), std::string::npos);
  };
  Print(asked, t);
  EXPECT_TRUE(asked.Jobs().empty()) << "Esc prints nothing and keeps no job";

  // A function key is consumed whole and prints in standard mode.
  Printing function_key("{F1} ");
  Print(function_key, t);
  ASSERT_EQ(function_key.Jobs().size(), 1u);
  EXPECT_EQ(function_key.Jobs()[0].bytes.substr(0, 4), "\x1b" "F\r\n");
  EXPECT_EQ(function_key.term.keys_left(), 0u);
}

TEST(PrintFlightPlan, ALegWithoutEnrouteTimeGetsStarsForItsFuelFlow) {
  PlanOnPaper t = testing::TwoPointPlan();
  // Both points at one place: no course, no ground speed, no time.
  t.plan.legs[0].Status = LegStatus::kZeroLength;
  t.plan.legs[0].LegDistance = 0;
  t.plan.legs[0].LegEte = 0;
  t.plan.legs[0].LegEteMinutes = 0;
  t.plan.legs[0].LegFuel = 1.4;
  Printing run("n ");
  Print(run, t);
  const std::string row = run.JobLines().at(12);
  // No course, so no correction angle either.
  EXPECT_EQ(row, "KPHX-KTUS   ***   ***   7500    0.0 ****   005/08   0+00         *****     1.4");
}

// A leg to the pole, into a destination of five letters: the leg has no distance
// and the plan no total distance, range or descent point (stars, never a partial
// sum), and the arrival line of 79 columns goes on on a second line, as the
// departure and climb lines do, so that the form keeps to its 78 columns.
TEST(PrintFlightPlan, APoleLegShowsNoDistanceAndTheArrivalKeepsToTheFormsWidth) {
  PlanOnPaper t = testing::TwoPointPlan();
  t.route.points[1].RouteId = "CHRLY";
  t.route.points[1].RouteTpa = " 1800";
  t.route.points[1].RouteElev = 1000;
  t.plan.legs[0].Status = LegStatus::kNoSolution;
  Printing run("n ");
  Print(run, t);
  const std::vector<std::string> lines = run.JobLines();
  for (const std::string& line : lines) EXPECT_LE(line.size(), 78u) << line;
  const auto arrival = std::find(lines.begin(), lines.end(), "ARRIVAL");
  ASSERT_NE(arrival, lines.end());
  EXPECT_EQ(*(arrival + 1), "Begin 500 fpm descent at ***** nm; CHRLY tfc pat alt: 1800';");
  EXPECT_EQ(*(arrival + 2), "CHRLY elev: 1000'.");
  EXPECT_EQ(*(arrival + 3), std::string(78, '='));
  EXPECT_EQ(lines.at(12).substr(29, 6), "******") << lines.at(12);
  const auto totals = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Enroute", 0) == 0; });
  ASSERT_NE(totals, lines.end());
  EXPECT_EQ(totals->substr(29, 6), "******") << *totals;
}

TEST(PrintFlightPlan, HemisphericLegsGoSevenToALineWhenTheyFit) {
  // Nine legs of one-letter IDs, each flown west at an odd altitude (against the
  // rule) but the second.
  PlanOnPaper t = testing::NineLegPlan();
  for (int k = 0; k < 10; ++k) t.route.points[k].RouteId = std::string(1, static_cast<char>('A' + k));
  for (int k = 0; k < 9; ++k) {
    t.plan.legs[k].LegMagCourse = 270;
    t.plan.legs[k].LegAltitude = k == 1 ? 8500 : 7500;
  }
  Printing run("n ");
  Print(run, t);
  const std::vector<std::string> lines = run.JobLines();
  const auto at = std::find(lines.begin(), lines.end(),
                            "CAUTION - Check hemispheric cruising altitude rule for the following leg(s):");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), "          A-B, C-D, D-E, E-F, F-G, G-H, H-I");
  EXPECT_EQ(*(at + 2), "          , I-J");
}

TEST(PrintFlightPlan, AJobThatCannotBeKeptIsShownInRedAndTheDialogReturns) {
  Printing run("n ");
  const std::string failed = "PRINTING FAILED: the PLAN job was not kept.";
  const std::string why = "Cannot make the folder prints: a file of that name is in the way";
  run.session.printer = std::make_unique<testing::RefusingPrinter>(std::vector<std::string>{failed, why});
  PlanOnPaper t = testing::TwoPointPlan();
  Print(run, t);
  const ScreenBuffer& screen = run.term.screen();
  testing::ExpectTextAt(screen, static_cast<int>((80 - why.size()) / 2), 16, failed, kLightRed);
  testing::ExpectTextAt(screen, static_cast<int>((80 - why.size()) / 2), 17, why, kLightRed);
  EXPECT_EQ(run.term.keys_left(), 0u) << "the pilot's key ends the screen";
}

TEST(FormDate, MonthAndDayRightAlignedYearInTwoDigits) {
  EXPECT_EQ(FormDate(1989, 1, 5), " 1/ 5/89");
  EXPECT_EQ(FormDate(2005, 12, 31), "12/31/05");
}

}  // namespace
}  // namespace aero
