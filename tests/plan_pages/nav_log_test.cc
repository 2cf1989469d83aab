// The nav log and envelope pages a printed plan adds to its PDF, read back with
// pdftotext: every row is a wind triangle a pilot's computer gives back, with
// headings that add up; tops of climb and descent are rows of their own; a
// figure without its inputs is stars; long alerts wrap within the page; and the
// page has what a pilot writes in. Its rows against the plan screen's are among
// the tests of the plan's output.
#include "plan_pages/nav_log_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/plans.h"
#include "support/poppler.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "plan_pages/nav_log_pdf.h"
#include "print/pdf.h"
#include "runways/runway.h"
#include "support/temp_dir.h"
#include "util/format.h"
#include "weather/report.h"

namespace aero {
namespace {

using namespace testing;  // the nav log read back, of plan_pages/nav_log_pdf.h

constexpr double kRadPerDeg = 3.14159265358979323846 / 180;
int Compass(int degrees) { return ((degrees % 360) + 359) % 360 + 1; }  // 1 to 360
// "10E" is -10, "10W" 10, "0" 0: west positive, as magnetic = true + west.
int Variation(const std::string& var) {
  if (var == "0") return 0;
  return std::stoi(var) * (var.back() == 'W' ? 1 : -1);
}

// The reference is the textbook wind triangle on the figures as printed, not our
// code: wind angle WA = wind direction - TC, WCA = asin(wind sin WA / TAS), GS =
// TAS cos WCA - wind cos WA; TH = TC + WCA, MH = TH + variation west (- east).
// The cruise airspeed is the profile's 115 kt at 65 % (0.92 of it) less 1 kt
// per 1000 ft of density altitude away from 8000 ft, on a standard day; the
// climb is flown at the climb speed of 75 kt.
TEST(NavLog, EveryRowIsAWindTriangleThatAPilotsComputerGivesBack) {
  const Plan plan = SampleRouting();
  ASSERT_TRUE(plan.Flyable);
  const PagesPdf pdf(plan);
  const auto rows = pdf.Rows(RowNames(plan));
  ASSERT_GE(rows.size(), 7u) << pdf.text;
  EXPECT_EQ(rows.front()[0], "KPHX");
  int tops_of_climb = 0, tops_of_descent = 0;
  for (std::size_t n = 1; n < rows.size(); ++n) {
    const std::vector<std::string> f = Figures(rows[n]);
    ASSERT_FALSE(f.empty()) << rows[n][0];
    SCOPED_TRACE(rows[n][0] + " row " + std::to_string(n));
    tops_of_climb += rows[n][0] == "TOC";
    tops_of_descent += rows[n][0] == "TOD";
    const int tc = std::stoi(f[kTc]), tas = std::stoi(f[kTas]);
    const int wind_dir = std::stoi(f[kWind].substr(0, 3)), wind_speed = std::stoi(f[kWind].substr(4));
    if (rows[n][0] == "TOC") {
      EXPECT_EQ(tas, 75);
    } else {
      EXPECT_EQ(tas, std::lround(0.92 * 115 - std::fabs(8 - std::stod(f[kAlt]) / 1000)));
    }
    const double wa = (wind_dir - tc) * kRadPerDeg;
    const double wca = std::asin(wind_speed * std::sin(wa) / tas);
    const double gs = tas * std::cos(wca) - wind_speed * std::cos(wa);
    EXPECT_EQ(std::stoi(f[kWca]), std::lround(wca / kRadPerDeg)) << "WCA";
    EXPECT_EQ(std::stoi(f[kGs]), std::lround(gs)) << "GS";
    EXPECT_EQ(std::stoi(f[kTh]), Compass(tc + std::stoi(f[kWca]))) << "TH = TC + WCA";
    EXPECT_EQ(std::stoi(f[kMh]), Compass(std::stoi(f[kTh]) + Variation(f[kVar]))) << "MH = TH + Var";
    // Time is distance over ground speed, to the rounding of the printed figures.
    EXPECT_NEAR(Minutes(f[kEte]), std::stod(f[kDist]) / gs * 60, 1);
  }
  EXPECT_GE(tops_of_climb, 2);
  EXPECT_EQ(tops_of_descent, 1);
}

// A leg to the pole has no distance: its row shows stars, and so does every
// distance still to go that would include it, and the total; the distances
// beyond it are known.
TEST(NavLog, ADistanceThatCannotBeKnownIsStarsAndSoIsEverySumOfIt) {
  Route route = fixtures::TourRoute(4);
  route.points[2].RouteLatDeg = 90;  // KIGM moved to the pole
  const Plan plan = ComputePlan(fixtures::ReadyPlan(route), route);
  ASSERT_EQ(plan.legs[1].Status, LegStatus::kNoSolution);
  const PagesPdf pdf(plan);
  const std::vector<std::string> departure = pdf.Row("KPHX");
  ASSERT_GE(departure.size(), 3u);
  EXPECT_EQ(departure[departure.size() - 2], "******") << "the distance to go from the departure";
  for (const auto& words : pdf.Rows({"KPRC", "TOC"})) {
    EXPECT_NE(std::find(words.begin(), words.end(), "******"), words.end()) << words[0];
  }
  std::string kigm;
  for (const std::string& w : pdf.Row("KIGM")) kigm += w + " ";
  EXPECT_NE(kigm.find("****** "), std::string::npos) << kigm;
  EXPECT_EQ(kigm.find(" 0.0 "), std::string::npos) << kigm;
  const std::vector<std::string> last = Figures(pdf.Row("KGCN"));
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last[kRem], "0.0");
  std::string totals;
  for (const std::string& line : pdf.lines) {
    if (Words(line).size() > 1 && Words(line)[0] == "Totals") totals = line;
  }
  EXPECT_NE(totals.find("******"), std::string::npos) << totals;
}

// Twelve legs at 12,500 ft between waypoints of five letters: the oxygen alert
// names every leg within the page's width, on as many lines as it takes.
TEST(NavLog, ALongAlertWrapsWithinThePage) {
  std::vector<fixtures::Airport> points;
  static const char* const kIds[] = {"X0001", "X0002", "X0003", "X0004", "X0005", "X0006", "X0007",
                                     "X0008", "X0009", "X0010", "X0011", "X0012", "X0013"};
  for (int n = 0; n < 13; ++n) points.push_back({kIds[n], "", 33, double(n * 5), 111, 0, -10, 1000});
  const Route route = fixtures::MakeRoute(points);
  const Plan plan = ComputePlan(fixtures::ReadyPlan(route, fixtures::kTurboArrow, {12500, 0, 0, 72, 65, 500}), route);
  ASSERT_TRUE(plan.OxygenAlert);
  const PagesPdf pdf(plan);
  std::string alerts;
  for (const std::string& line : pdf.lines) alerts += line + " ";
  for (int n = 0; n < 12; ++n) {
    const std::string leg = std::string(kIds[n]) + "-" + kIds[n + 1];
    EXPECT_NE(alerts.find(leg), std::string::npos) << leg;
  }
  // No word past the page's right margin (landscape, 792 pt wide).
  std::istringstream boxes(Poppler("pdftotext -bbox '" + pdf.path.string() + "' -"));
  for (std::string line; std::getline(boxes, line);) {
    double x_max = 0;
    const std::size_t at = line.find("xMax=\"");
    if (at == std::string::npos) continue;
    x_max = std::stod(line.substr(at + 6));
    EXPECT_LE(x_max, 792 - 18) << line;
  }
}

// What a pilot writes in: the compass card's deviation and compass heading, the
// actual ground speed and time, the time off; the heading gives the date, the
// registration of the loading and the fuel required against the fuel on board;
// the first point reached with less than the reserve is marked.
TEST(NavLog, ThePageHasWhatAPilotWritesIn) {
  const auto& tour = fixtures::ArizonaTour();
  const Route route = fixtures::MakeRoute({tour[0], tour[1], tour[2], tour[3]});
  FlightPlanState in = fixtures::ReadyPlan(route, fixtures::kSkyhawk, {7500, 270, 15, 14, 65, 500});
  in.LoadedGrossWeight = 2100;
  in.LoadedMaxGross = 2300;
  in.LoadedCg = in.LoadedRearCgLimit = 43;
  in.LoadedRegistration = "N5172N";
  const Plan plan = ComputePlan(in, route);
  const PagesPdf pdf(plan);
  const std::vector<std::string> head = Words(pdf.lines.at([&] {
    for (std::size_t n = 0; n < pdf.lines.size(); ++n) {
      if (Words(pdf.lines[n]).size() > 1 && Words(pdf.lines[n])[0] == "Checkpoint") return n;
    }
    return std::size_t{0};
  }()));
  for (const char* column : {"Dev", "CH", "ATE", "ETA", "ATA"}) {
    EXPECT_NE(std::find(head.begin(), head.end(), column), head.end()) << column;
  }
  EXPECT_TRUE(pdf.Has("est")) << "estimated and actual ground speed";
  EXPECT_TRUE(pdf.Has("act"));
  EXPECT_TRUE(pdf.Has("TIME OFF"));
  EXPECT_TRUE(pdf.Has("ETD"));
  EXPECT_TRUE(pdf.Has("Date: 5 Jan 2026"));
  EXPECT_TRUE(pdf.Has("Aircraft: Cessna 172N, N5172N"));
  // 30 minutes at 65 % of 10.5 gal/h.
  const std::string required = "Fuel required: " + FormatFixed(plan.PlanFuelUsed + 0.65 * 10.5 / 2, 0, 1) +
                               " gal (trip " + FormatFixed(plan.PlanFuelUsed, 0, 1) + " + reserve 3.4 for 30 min)" +
                               " against 14.0 gal on board";
  EXPECT_TRUE(pdf.Has(required)) << required << "\n" << pdf.text;
  // The fuel left at each point: the first below 3.4 gal is marked, once, on
  // the second line of its row.
  const auto rows = pdf.Rows(RowNames(plan));
  std::string first_below;
  for (const auto& words : rows) {
    const std::vector<std::string> f = Figures(words);
    if (!f.empty() && std::stod(f[kFuelRem]) < 3.4) {
      first_below = words[0];
      break;
    }
  }
  ASSERT_FALSE(first_below.empty()) << pdf.text;
  std::vector<std::string> marked;
  for (std::size_t n = 1; n < pdf.lines.size(); ++n) {
    const std::string& line = pdf.lines[n];
    if (line.find("RESERVE") != std::string::npos && line.find("first point") == std::string::npos) {
      marked.push_back(Words(pdf.lines[n - 1]).at(0));
    }
  }
  EXPECT_EQ(marked, std::vector<std::string>{first_below});
  EXPECT_TRUE(pdf.Has("RESERVE: the first point reached with less than the 30-minute reserve (3.4 gal) on board."));
  // Without a loading, no registration.
  in.LoadedGrossWeight = 0;
  EXPECT_FALSE(PagesPdf(ComputePlan(in, route)).Has("N5172N"));
}

// More rows than a sheet holds go on on a second, each headed with its page.
// With a departure time the heading gives the ETD and the flight's date, and
// every row the time at its point; without one they stay blank for the pilot.
// The heading's departure line names the altimeter setting its density
// altitude and takeoff were worked from, and the report that gave it; without
// a report it says nothing of one.
TEST(NavLog, TheDepartureLineNamesTheReportsAltimeterSetting) {
  const Route route = fixtures::MakeRoute({fixtures::kSedona, fixtures::kFlagstaff});
  FlightPlanState in = fixtures::ReadyPlan(route);
  in.DepartureTemp = 68;
  in.DepartureReport = "METAR KSEZ 231353Z";
  in.DepartureAltimeter = 30.42;
  const Plan plan = ComputePlan(in, route);
  const PagesPdf pdf(plan);
  // 4330 ft of pressure altitude at 68 F: 5859 ft (worked in the planning tests).
  const std::string line = "temp 68 F, altimeter 30.42 (METAR 231353Z), density altitude 5859 ft, takeoff "
                           "roll/50': " + FormatFixed(plan.TakeoffRoll, 0, 0) + "/" +
                           FormatFixed(plan.TakeoffFiftyFoot, 0, 0) + " ft";
  EXPECT_TRUE(pdf.Has(line)) << line << "\n" << pdf.text;
  in.DepartureReport.clear();
  in.DepartureAltimeter.reset();
  const PagesPdf none(ComputePlan(in, route));
  EXPECT_TRUE(none.Has("temp 68 F, density altitude 6470 ft")) << none.text;
  EXPECT_FALSE(none.Has("altimeter"));
}

TEST(NavLog, ADepartureTimeGivesTheEtdAndEachRowsEta) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900, tm.tm_mon = 0, tm.tm_mday = 6, tm.tm_hour = 23, tm.tm_min = 40;
  const Plan plan = SampleRouting(timegm(&tm));
  const PagesPdf pdf(plan);
  EXPECT_TRUE(pdf.Has("Date: 6 Jan 2026")) << "the flight's, not the printing's";
  const std::string etd = pdf.text.substr(pdf.text.find("ETD"), 300);
  EXPECT_NE(etd.find("2340Z"), std::string::npos) << etd;
  const auto rows = pdf.Rows(RowNames(plan));
  ASSERT_EQ(rows.size(), plan.NavLog.size() + 1) << pdf.text;
  for (std::size_t n = 0; n < plan.NavLog.size(); ++n) {
    const NavLogRow& row = plan.NavLog[n];
    SCOPED_TRACE(row.Name);
    ASSERT_FALSE(row.EtaText.empty());
    EXPECT_NE(std::find(rows[n + 1].begin(), rows[n + 1].end(), row.EtaText), rows[n + 1].end());
  }
  EXPECT_EQ(plan.NavLog.back().EtaText.substr(0, 1), "0") << "the destination after midnight";
  const PagesPdf blank(SampleRouting());
  EXPECT_FALSE(blank.Has("2340Z"));
  for (const auto& words : blank.Rows(RowNames(plan))) {
    for (const std::string& w : words) EXPECT_FALSE(w.size() == 5 && w.back() == 'Z') << w;
  }
}

TEST(NavLog, RowsBeyondASheetGoOnOnTheNext) {
  Route route = fixtures::TourRoute(13);
  FlightPlanState in = fixtures::ReadyPlan(route);
  for (int k = 0; k < 12; ++k) in.LegInputs[k].LegAltitude = k % 2 == 1 ? 9500 : 7500;  // a climb on every other leg
  const Plan plan = ComputePlan(in, route);
  const std::vector<DrawnPage> pages = NavLogPages(plan, kPrinted);
  ASSERT_EQ(pages.size(), 2u);
  const PagesPdf pdf(plan);
  EXPECT_TRUE(pdf.Has("page 1 of 2"));
  EXPECT_TRUE(pdf.Has("page 2 of 2"));
  std::size_t checkpoints = 0;
  for (const auto& point : plan.points) checkpoints += pdf.Rows({point.RouteId}).size();
  EXPECT_EQ(checkpoints, plan.points.size()) << "every checkpoint once";
  EXPECT_EQ(pdf.Rows({"TOC", "TOD"}).size() + checkpoints, plan.NavLog.size() + 1);
}

TEST(NavLog, APlanWithALoadingAddsItsEnvelope) {
  Plan plan = SampleRouting();
  EXPECT_EQ(PlanPages(plan, kPrinted).size(), 1u) << "no loading: the nav log only";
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
  const std::vector<DrawnPage> pages = PlanPages(plan, kPrinted);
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

// KSEZ and KFLG as the sample region's runways.csv gives them, and their reports.
std::vector<Runway> SedonaFlagstaffRunways() {
  using Fields = std::array<std::string_view, kRunwayColumnCount>;
  const Fields rows[] = {
      {"241376", "", "KSEZ", "5132", "100", "", "1", "0", "03", "34.84370041", "-111.7949982", "4736", "45.8", "",
       "21", "34.85350037", "-111.7819977", "4827", "225.8", ""},
      {"242767", "", "KFLG", "8800", "150", "", "1", "0", "03", "35.13119888", "-111.6790009", "7011", "41.0", "",
       "21", "35.14569855", "-111.6640015", "6995", "221.1", ""},
  };
  std::vector<Runway> runways;
  for (const Fields& fields : rows) {
    std::string error;
    const auto runway = RunwayFromFields(fields, error);
    EXPECT_TRUE(runway) << error;
    if (runway) runways.push_back(*runway);
  }
  return runways;
}

std::time_t December2026(int day, int hour) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  return timegm(&tm);
}

std::vector<Report> SedonaFlagstaffReports() {
  std::vector<Report> reports;
  for (const char* text : {"METAR KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002",
                           "METAR KFLG 251856Z 30010KT 10SM BKN045 01/M05 A2981"}) {
    std::string error;
    const auto report = DecodeReport(text, December2026(25, 19), {}, error);
    EXPECT_TRUE(report) << error;
    if (report) reports.push_back(*report);
  }
  return reports;
}

// An aircraft typed with a ground run of 2,000 ft and 3,400 ft to 50 ft at sea
// level: at Sedona's 4,830 ft it needs more than the 5,132 ft of 03/21.
Plan SedonaFlagstaffPlan() {
  const fixtures::AircraftProfile long_roll = {"LONGROLL", 700, 70, 10, 120, 8, 14200, "  N", 40, 2000, 3400};
  const Route route = fixtures::MakeRoute({fixtures::kSedona, fixtures::kFlagstaff});
  return ComputePlan(fixtures::ReadyPlan(route, long_roll, {7500, 0, 0, 40, 65, 500}), route);
}

// KSEZ 03/21 (true 45.8 and 225.8) under 210/15G25: 21 takes it 15.8 deg off
// the nose, a headwind of 15 cos 15.8 = 14.4 gusting 24.1, a crosswind of
// 15 sin 15.8 = 4.1 gusting 6.8 from the left. KFLG 21 (221.1) under the
// METAR's 300/10: 78.9 deg off, a headwind of 1.9 and 9.8 across from the right.
TEST(NavLog, TheHeadingBriefsBothEndsAndFlagsATakeoffLongerThanTheRunway) {
  const Plan plan = SedonaFlagstaffPlan();
  ASSERT_TRUE(plan.TakeoffKnown);
  ASSERT_GT(plan.TakeoffFiftyFoot, 5132);
  const RunwaysBrief brief =
      BriefRunways(plan, SedonaFlagstaffRunways(), SedonaFlagstaffReports(), December2026(25, 19));
  const PagesPdf pdf(plan, brief);
  EXPECT_TRUE(pdf.Has("Departure KSEZ: METAR 251853Z 210/15G25 10SM NO CIG 12/-4C A30.02 VFR;")) << pdf.text;
  EXPECT_TRUE(pdf.Has("Rwy 21 most into the wind: head 14 G24 / L 4 G7, 5,132 ft")) << pdf.text;
  EXPECT_TRUE(pdf.Has("TAKEOFF DISTANCE EXCEEDS RUNWAY 03/21 (" + FormatThousands(plan.TakeoffFiftyFoot) +
                      " ft to clear 50 ft)"))
      << pdf.text;
  EXPECT_TRUE(pdf.Has("Destination KFLG: METAR 251856Z 300/10 10SM CIG 4500 1/-5C A29.81 VFR;")) << pdf.text;
  EXPECT_TRUE(pdf.Has("Rwy 21 most into the wind: head 2 / R 10, 8,800 ft")) << pdf.text;
}

// Where the files keep less, the heading says what is missing in words, never
// figures that read as a calm or a runway of no length; a 50-ft distance over
// 70 % of the runway most into the wind is cautioned, one within it not.
TEST(NavLog, TheHeadingSaysWhatIsNotKeptAndCautionsALongTakeoff) {
  Plan plan = SedonaFlagstaffPlan();
  const std::vector<Runway> runways = SedonaFlagstaffRunways();
  const std::vector<Report> reports = SedonaFlagstaffReports();
  struct Case {
    const char* what;
    double fifty_foot;
    std::vector<Runway> runways;
    std::vector<Report> reports;
    bool brief;
    std::vector<std::string> says, never;
  } cases[] = {
      {"nothing kept", 4000, {}, {}, false,
       {"Departure and destination: no runways and no weather reports are kept."}, {"TAKEOFF", "Rwy"}},
      {"no reports", 6000, runways, {}, true,
       {"Departure KSEZ: no weather reports are kept;   no wind for the runways",
        "Destination KFLG: no weather reports are kept;"},
       {"head", "Rwy", "VFR"}},
      {"no runways", 6000, {}, reports, true,
       {"Departure KSEZ: METAR 251853Z 210/15G25", "no runways are kept"}, {"TAKEOFF", "Rwy", "head"}},
      {"another airport's report", 2000, runways, {reports[1]}, true,
       {"Departure KSEZ: no METAR is kept;", "Destination KFLG: METAR 251856Z"}, {"TAKEOFF", "CAUTION"}},
      {"78 % of 5,132 ft", 4000, runways, reports, true,
       {"CAUTION: TAKEOFF DISTANCE OVER 70% OF RUNWAY 03/21 (4,000 ft to clear 50 ft)"}, {"EXCEEDS"}},
      {"58 % of 5,132 ft", 3000, runways, reports, true, {"Rwy 21 most into the wind"}, {"TAKEOFF", "CAUTION"}},
  };
  for (const Case& c : cases) {
    plan.TakeoffFiftyFoot = c.fifty_foot;
    std::optional<RunwaysBrief> brief;
    if (c.brief) brief = BriefRunways(plan, c.runways, c.reports, December2026(25, 19));
    const PagesPdf pdf(plan, brief);
    for (const std::string& text : c.says) EXPECT_TRUE(pdf.Has(text)) << c.what << ": " << text << "\n" << pdf.text;
    for (const std::string& text : c.never) EXPECT_FALSE(pdf.Has(text)) << c.what << ": " << text;
  }
}

// Text cut to lines that a width holds, between words; a word longer than a
// line is cut where the line ends. Measured one unit a character.
TEST(WrapText, CutsBetweenWordsAndCutsOnlyAWordTooLongForALine) {
  const auto measure = [](const std::string& s) { return static_cast<double>(s.size()); };
  EXPECT_EQ(WrapText("OXYGEN: at 12,500 feet (A-B, C-D).", 14, measure),
            (std::vector<std::string>{"OXYGEN: at", "12,500 feet", "(A-B, C-D)."}));
  EXPECT_EQ(WrapText("short", 14, measure), (std::vector<std::string>{"short"}));
  EXPECT_EQ(WrapText("ab ABCDEFGHIJ", 4, measure), (std::vector<std::string>{"ab", "ABCD", "EFGH", "IJ"}));
  EXPECT_TRUE(WrapText("", 4, measure).empty());
}

}  // namespace
}  // namespace aero
