// The printed nav log against the plan screen of the same plan: its rows add up
// to the screen's legs and totals, and where the screen shows stars so does the
// row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "fixtures/plans.h"
#include "plan_pages/nav_log_page.h"
#include "plan_pages/nav_log_pdf.h"
#include "plan_screen/plan_screen.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "util/format.h"

namespace aero {
namespace {

using namespace testing;  // the nav log read back, of plan_pages/nav_log_pdf.h

// The leg rows of the plan screen: (column, width) of each figure.
struct ScreenLeg {
  std::string crs, wca, alt, dist, gs, wind, ete, fuel;
};
ScreenLeg ScreenRow(const ScreenBuffer& s, int i) {
  const int row = i + 6;
  auto at = [&](int col, int width) { return Trim(s.TextAt(col, row, width)); };
  return {at(14, 3), at(20, 4), at(25, 5), at(31, 6), at(39, 4), at(45, 6), at(52, 6), at(75, 5)};
}

// Each leg's rows (the tops of climb and descent before its checkpoint) add up
// to the screen's leg; what is flown and left at the end is the screen's totals;
// a cruise row's MH is within a degree of the screen's course plus WCA.
TEST(NavLog, TheRowsAddUpToThePlanScreensLegsAndTotals) {
  const Plan plan = SampleRouting();
  ScriptedTerminal term;
  Console con(term);
  ShowFlightPlan(con, plan);
  const PagesPdf pdf(plan);
  const auto rows = pdf.Rows(RowNames(plan));
  std::size_t n = 1;
  for (int i = 1; i <= plan.LegCount(); ++i) {
    const std::string& to = plan.points.at(static_cast<std::size_t>(i)).RouteId;
    SCOPED_TRACE(to);
    const ScreenLeg screen = ScreenRow(con, i);
    double distance = 0, fuel = 0;
    int minutes = 0, parts = 0;
    for (; n < rows.size(); ++n) {
      const std::vector<std::string> f = Figures(rows[n]);
      distance += std::stod(f[kDist]);
      fuel += std::stod(f[kFuel]);
      minutes += Minutes(f[kEte]);
      ++parts;
      EXPECT_EQ(f[kAlt], screen.alt);
      EXPECT_EQ(f[kWind], screen.wind);
      if (rows[n][0] != to) continue;
      const int mh = std::stoi(f[kMh]), course = std::stoi(screen.crs) + std::stoi(screen.wca);
      EXPECT_LE(std::abs((mh - course + 540) % 360 - 180), 1) << "MH " << mh << " against " << course;
      break;
    }
    ASSERT_LT(n++, rows.size()) << "no row for " << to;
    EXPECT_NEAR(distance, std::stod(screen.dist), 0.05 * parts + 1e-9);
    EXPECT_NEAR(fuel, std::stod(screen.fuel), 0.05 * parts + 1e-9);
    EXPECT_LE(std::abs(minutes - Minutes(screen.ete)), parts - 1);
  }
  const std::vector<std::string> last = Figures(rows.back());
  EXPECT_EQ(last[kEteAcc], Trim(con.TextAt(52, plan.LegCount() + 8, 6)));
  EXPECT_EQ(last[kFuelRem], Trim(con.TextAt(75, plan.LegCount() + 10, 5)));
  EXPECT_EQ(last[kRem], "0.0");
  // The departure row: the whole distance and the fuel on board.
  const std::vector<std::string> departure = pdf.Row("KPHX");
  ASSERT_GE(departure.size(), 3u);
  EXPECT_EQ(departure[departure.size() - 2], Trim(con.TextAt(31, plan.LegCount() + 8, 6)));
  EXPECT_EQ(departure.back(), "40.0");
  // The frequency of a checkpoint that has one, with its kind under it.
  for (std::size_t line = 0; line + 1 < pdf.lines.size(); ++line) {
    const std::vector<std::string> words = Words(pdf.lines[line]);
    if (words.empty() || words[0] != "KPRC") continue;
    EXPECT_EQ(words.at(1), "118.7");
    EXPECT_EQ(Words(pdf.lines[line + 1]), (std::vector<std::string>{"Prescott", "Tower"})) << pdf.lines[line + 1];
  }
  EXPECT_TRUE(pdf.Has("density altitude " + Trim(con.TextAt(72, 3, 5)) + " ft")) << pdf.text;
}

TEST(NavLog, ALegThatCannotBeFlownSaysSoInItsRow) {
  Route route = fixtures::TourRoute(4);
  FlightPlanState in = fixtures::ReadyPlan(route);
  in.LegInputs[1].LegAltitude = 20000;  // above what a Skyhawk's climb reaches
  const Plan plan = ComputePlan(in, route);
  ASSERT_EQ(plan.legs[1].Status, LegStatus::kAboveCeiling);
  ScriptedTerminal term;
  Console con(term);
  ShowFlightPlan(con, plan);
  const PagesPdf pdf(plan);
  const std::vector<std::string> row = pdf.Row("KIGM");
  std::string joined;
  for (const std::string& w : row) joined += w + " ";
  // Where the screen shows stars, so does the row: no made-up GS, ETE or fuel.
  EXPECT_EQ(ScreenRow(con, 2).ete, "****");
  EXPECT_NE(joined.find("*** **** **** ***** *****"), std::string::npos) << joined;
  // The reason in words, on the row's second line (with the checkpoint's name),
  // and on no other row.
  const std::string banner = "CANNOT BE FLOWN: " + LegProblem(plan.legs[1]);
  int banners = 0;
  for (const std::string& line : pdf.lines) {
    if (line.find("CANNOT BE FLOWN") == std::string::npos) continue;
    ++banners;
    EXPECT_NE(line.find(banner), std::string::npos) << line;
    EXPECT_NE(line.find("Kingman"), std::string::npos) << line;
  }
  EXPECT_EQ(banners, 1);
  // The later leg's running totals cannot be known either.
  const std::vector<std::string> next = pdf.Row("KGCN");
  ASSERT_GE(next.size(), 2u);
  EXPECT_EQ(next.back(), Unavailable(5));
}

}  // namespace
}  // namespace aero
