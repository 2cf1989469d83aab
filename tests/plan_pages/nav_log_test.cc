// The nav log and envelope pages a printed plan adds to its PDF, read back with
// pdftotext: every figure the plan screen also shows is the screen's, the
// figures only the nav log has agree with them, and a leg that cannot be flown
// says so in its row.
#include "plan_pages/nav_log_page.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "fixtures/plans.h"
#include "support/poppler.h"
#include "plan_screen/plan_screen.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "print/pdf.h"
#include "support/temp_dir.h"
#include "util/format.h"

namespace aero {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The plan's pages alone in a PDF, and the text of its first page by layout.
struct PagesPdf {
  explicit PagesPdf(const Plan& plan) {
    std::string bytes, error;
    EXPECT_TRUE(RenderPdf({}, "PLAN", bytes, error, {PlanPages(plan), {}})) << error;
    std::ofstream(dir / "plan.pdf", std::ios::binary) << bytes;
    std::istringstream text(Poppler("pdftotext -layout -f 1 -l 1 '" + (dir / "plan.pdf").string() + "' -"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
  }
  // The words of the row whose first word is `id`.
  std::vector<std::string> Row(const std::string& id) const {
    for (const std::string& line : lines) {
      const std::vector<std::string> words = Words(line);
      if (!words.empty() && words[0] == id) return words;
    }
    return {};
  }
  testing::TempDir dir;
  std::vector<std::string> lines;
};

// A five-leg tour with its own wind on each leg and two frequencies.
Plan FiveLegPlan() {
  Route route = fixtures::TourRoute(6);
  route.points[1].RouteFreq = "118.7";
  route.points[1].RouteType = "T";
  route.points[3].RouteFreq = "119.0";
  route.points[3].RouteType = "C";
  FlightPlanState in = fixtures::ReadyPlan(route);
  const int winds[][2] = {{270, 15}, {300, 22}, {45, 8}, {190, 31}, {0, 0}};
  for (int k = 0; k < 5; ++k) in.LegInputs[k] = {7500.0 + 1000 * ((k + 1) % 3), winds[k][0], winds[k][1]};
  return ComputePlan(in, route);
}

// The leg rows of the plan screen: (column, width) of each figure.
struct ScreenLeg {
  std::string crs, wca, alt, dist, gs, wind, ete, fuel;
};
// Leg k (counted from 0) is on row k + 7.
ScreenLeg ScreenRow(const ScreenBuffer& s, int k) {
  const int row = k + 7;
  auto at = [&](int col, int width) { return Trim(s.TextAt(col, row, width)); };
  return {at(14, 3), at(20, 4), at(25, 5), at(31, 6), at(39, 4), at(45, 6), at(52, 6), at(75, 5)};
}

int Degrees(const std::string& three) { return std::stoi(three); }
int Normalized(int d) { return ((d % 360) + 360) % 360; }

TEST(NavLog, EveryColumnOfAFiveLegPlanAgreesWithThePlanScreen) {
  const Plan plan = FiveLegPlan();
  ASSERT_EQ(plan.LegCount(), 5);
  ASSERT_TRUE(plan.Flyable);
  ScriptedTerminal term;
  Console con(term);
  ShowFlightPlan(con, plan);
  const PagesPdf pdf(plan);

  // The table's columns after the checkpoint and its frequency, from the right.
  enum { kAlt, kTc, kWind, kTas, kWca, kTh, kVar, kMh, kDist, kRem, kGs, kEte, kEteAcc, kFuel, kFuelRem, kCount };
  double flown = 0;
  for (int k = 0; k < 5; ++k) {
    const RoutePoint& to = plan.points.at(k + 1);
    SCOPED_TRACE(to.RouteId);
    const std::vector<std::string> words = pdf.Row(to.RouteId);
    ASSERT_GE(words.size(), static_cast<std::size_t>(kCount) + 1) << "no row for " << to.RouteId;
    const std::vector<std::string> col(words.end() - kCount, words.end());
    const ScreenLeg screen = ScreenRow(con, k);
    // The figures the screen shows, as the screen shows them.
    EXPECT_EQ(col[kAlt], screen.alt);
    EXPECT_EQ(col[kWind], screen.wind);
    EXPECT_EQ(col[kWca], screen.wca);
    EXPECT_EQ(col[kDist], screen.dist);
    EXPECT_EQ(col[kGs], screen.gs);
    EXPECT_EQ(col[kEte], screen.ete);
    EXPECT_EQ(col[kFuel], screen.fuel);
    EXPECT_EQ(col[kTas], Trim(con.TextAt(24, 3, 7)).substr(Trim(con.TextAt(24, 3, 7)).find('/') + 1));
    // The nav log's own figures, against the screen's: the magnetic heading is
    // the course and the WCA; the true course is the magnetic course less the
    // variation (west positive), within the rounding of the two.
    const int wca = std::stoi(screen.wca);
    EXPECT_EQ(Degrees(col[kMh]), Normalized(Degrees(screen.crs) + wca)) << col[kMh];
    const double var = plan.points.at(k).RouteMagVar;
    EXPECT_EQ(col[kVar], FormatFixed(std::fabs(var), 0, 0) + (var > 0 ? "W" : "E"));
    EXPECT_LE(std::abs(Normalized(Degrees(col[kTc]) + static_cast<int>(std::lround(var)) - Degrees(screen.crs) + 180) - 180), 1);
    EXPECT_EQ(Normalized(Degrees(col[kTh]) - Degrees(col[kTc])), Normalized(wca));
    flown += std::stod(screen.dist);
    const double total = std::stod(Trim(con.TextAt(31, plan.LegCount() + 8, 6)));
    EXPECT_NEAR(std::stod(col[kRem]), total - flown, 0.25);
  }
  // What the last leg leaves is the screen's totals and remaining fuel.
  const std::vector<std::string> last = pdf.Row(plan.Destination().RouteId);
  ASSERT_GE(last.size(), static_cast<std::size_t>(kCount));
  const std::vector<std::string> col(last.end() - kCount, last.end());
  EXPECT_EQ(col[kEteAcc], Trim(con.TextAt(52, plan.LegCount() + 8, 6)));
  EXPECT_EQ(col[kFuelRem], Trim(con.TextAt(75, plan.LegCount() + 10, 5)));
  EXPECT_EQ(col[kRem], "0.0");
  // The frequency of a checkpoint that has one, with its kind.
  const std::vector<std::string> prescott = pdf.Row("KPRC");
  ASSERT_GE(prescott.size(), 3u);
  EXPECT_EQ(prescott[1] + " " + prescott[2], "118.7 Tower");
  // Departure row: the whole distance and the fuel on board.
  const std::vector<std::string> departure = pdf.Row("KPHX");
  ASSERT_GE(departure.size(), 3u);
  EXPECT_EQ(departure[departure.size() - 2], Trim(con.TextAt(31, plan.LegCount() + 8, 6)));
  EXPECT_EQ(departure.back(), "40.0");
  // Above the table and below it.
  const std::string all = [&] {
    std::string text;
    for (const std::string& line : pdf.lines) text += line + "\n";
    return text;
  }();
  EXPECT_NE(all.find("Aircraft: Cessna 172N"), std::string::npos);
  EXPECT_NE(all.find("density altitude " + Trim(con.TextAt(72, 3, 5)) + " ft"), std::string::npos);
  EXPECT_NE(all.find("WINDS: winds aloft of 30 knots or more on KGCN-KPGA."), std::string::npos) << all;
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
  const std::string text = [&] {
    std::string joined;
    for (const std::string& w : row) joined += w + " ";
    return joined;
  }();
  // Where the screen shows stars, so does the row: no made-up ETE or fuel.
  EXPECT_EQ(ScreenRow(con, 1).ete, "****");
  EXPECT_NE(text.find("**** **** **** ***** *****"), std::string::npos) << text;
  // The reason in words, on the row's second line (with the checkpoint's name),
  // and on no other row.
  const std::string banner = "CANNOT BE FLOWN: " + LegProblem(plan.legs[1]);
  int banners = 0;
  for (std::size_t n = 0; n < pdf.lines.size(); ++n) {
    if (pdf.lines[n].find("CANNOT BE FLOWN") == std::string::npos) continue;
    ++banners;
    EXPECT_NE(pdf.lines[n].find(banner), std::string::npos) << pdf.lines[n];
    EXPECT_NE(pdf.lines[n].find("Kingman"), std::string::npos) << pdf.lines[n];
  }
  EXPECT_EQ(banners, 1);
  // The later leg's running totals cannot be known either.
  const std::vector<std::string> next = pdf.Row("KGCN");
  ASSERT_GE(next.size(), 2u);
  EXPECT_EQ(next.back(), Unavailable(5));
}

TEST(NavLog, APlanWithALoadingAddsItsEnvelope) {
  Plan plan = FiveLegPlan();
  EXPECT_EQ(PlanPages(plan).size(), 1u) << "no loading: the nav log only";
  plan.LoadedGrossWeight = 2079;
  plan.LoadedCg = 43.3;
  plan.LoadedMaxGross = 2300;
  plan.LoadedRearCgLimit = 47.3;
  plan.LoadedLowFwdCgLimit = 35;
  plan.LoadedGrossFwdCgLimit = 38.5;
  plan.LoadedKneeWeight = 1950;
  plan.LoadedZeroFuelWeight = 1839;
  plan.LoadedZeroFuelCg = 42.7;
  plan.LoadedZeroFuelWithin = true;
  plan.LoadedRegistration = "N5172N";
  plan.Wb = WeightBalance::kWithinLimits;
  const std::vector<DrawnPage> pages = PlanPages(plan);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_FALSE(pages[1].landscape);
  std::string bytes, error;
  ASSERT_TRUE(RenderPdf({}, "PLAN", bytes, error, {pages, {}}));
  testing::TempDir dir;
  std::ofstream(dir / "plan.pdf", std::ios::binary) << bytes;
  const std::string text = Poppler("pdftotext -layout -f 2 -l 2 '" + (dir / "plan.pdf").string() + "' -");
  EXPECT_NE(text.find("WEIGHT AND BALANCE"), std::string::npos) << text;
  EXPECT_NE(text.find("N5172N"), std::string::npos) << text;
  EXPECT_NE(text.find("Takeoff 2079.0 lbs, 43.3 in"), std::string::npos) << text;
  EXPECT_NE(text.find("Zero fuel 1839.0 lbs, 42.7 in"), std::string::npos) << text;
  EXPECT_NE(text.find("The loading is within limits."), std::string::npos) << text;
}

}  // namespace
}  // namespace aero
