// The report key of the departure temperature: F2 fills the temperature from
// the departure's METAR kept in WEATHER.ASB (or says why a TAF for the
// departure time gives none), with the report's altimeter setting, which the
// plan screen then names; a temperature typed over it drops the setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/program.h"
#include "console/scripted_terminal.h"
#include "fixtures/plans.h"
#include "fixtures/weather_runways.h"
#include "planning/atmosphere.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "planning_dialog/plan_dialog.h"
#include "planning_dialog/report_fill.h"
#include "planning_dialog/sample_start.h"
#include "support/temp_dir.h"
#include "util/format.h"
#include "weather/weather_file.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::DecodeAt;
using testing::Utc;

// Reports of 23 Dec 2026 as read at 1430Z.
const std::time_t kRead = Utc(23, 14, 30);
constexpr const char* kMetar = "METAR KSEZ 231353Z 21015G25KT 10SM CLR 20/M04 A3042 RMK AO2";
constexpr const char* kMetarQ = "METAR KSEZ 231353Z 21015KT 9999 FEW030 M03/M08 Q1013";
constexpr const char* kMetarNoAltimeter = "METAR KSEZ 231353Z 21015KT 10SM CLR 20/M04";
constexpr const char* kMetarNoTemp = "METAR KSEZ 231353Z AUTO 21015KT 10SM CLR A3042";
constexpr const char* kMetarHot = "METAR KSEZ 231353Z 00000KT 10SM CLR 50/10 A2992";
constexpr const char* kMetarColdQ = "METAR KSEZ 231353Z 00000KT 9999 SKC M51/M55 Q0950";
constexpr const char* kMetarColdNoAltimeter = "METAR KSEZ 231353Z 00000KT 10SM SKC M51/M55";
constexpr const char* kMetarM99 = "METAR KSEZ 231353Z 00000KT 10SM SKC M99/M99 A2992";
constexpr const char* kMetarYesterday = "METAR KSEZ 221353Z 21015KT 10SM CLR 20/M04 A3042";
constexpr const char* kMetarEarlier = "METAR KSEZ 081353Z 21015KT 10SM CLR 20/M04 A3042";
constexpr const char* kMetarTomorrow = "METAR KSEZ 241353Z 21015KT 10SM CLR 20/M04 A3042";
constexpr const char* kTaf = "TAF KSEZ 231120Z 2312/2412 21012KT P6SM SCT050";
constexpr const char* kPhoenix = "METAR KPHX 231351Z 00000KT 10SM CLR 18/M02 A3010";

Route Sedona() {
  Route route;
  route.points.resize(2);
  route.points[0].RouteId = "KSEZ";
  route.points[0].RouteElev = 4830;
  route.points[1].RouteId = "KFLG";
  return route;
}

// What the key fills, or refuses leaving the plan as it was: a plan that had
// a temperature from an earlier report, 50 F at 29.80.
TEST(ReportFill, TheMetarOrWhyATafForTheDepartureGivesNoTemperature) {
  const struct {
    const char* why;
    std::vector<const char*> kept;
    std::optional<std::time_t> departure;
    std::string footer;
    double temp;                     // 50 when refused
    std::optional<double> altimeter;  // 29.80 when refused
  } cases[] = {
      {"the METAR", {kMetar}, std::nullopt, "METAR KSEZ 231353Z: 20 C = 68 F, A30.42", 68, 30.42},
      {"a departure before the METAR", {kMetar, kTaf}, Utc(23, 13), "METAR KSEZ 231353Z: 20 C = 68 F, A30.42", 68,
       30.42},
      // A day later the METAR says nothing of the field's temperature then.
      {"a departure after every TAF", {kMetar, kTaf}, Utc(24, 13), "METAR KSEZ 231353Z, 23 h before departure: type it",
       50, 29.80},
      // The TAF holds 1630Z but forecasts neither figure: the METAR's, named.
      {"a TAF for the departure", {kMetar, kTaf}, Utc(23, 16, 30),
       "No TAF temp at 231630Z; METAR KSEZ 231353Z: 20 C = 68 F, A30.42", 68, 30.42},
      {"a TAF for a departure hours after the METAR", {kMetar, kTaf}, Utc(23, 18),
       "No TAF temp at 231800Z; METAR KSEZ 231353Z, 4 h before departure: type it", 50, 29.80},
      // The longest footers: every figure whole within the 80 columns.
      {"a TAF, a cold Q METAR", {kMetarColdQ, kTaf}, Utc(23, 16, 30),
       "No TAF temp at 231630Z; METAR KSEZ 231353Z: -51 C = -60 F, Q0950 = 28.05 in", -60, 950 / 33.8639},
      {"a TAF, a cold METAR without altimeter", {kMetarColdNoAltimeter, kTaf}, Utc(23, 16, 30),
       "No TAF temp at 231630Z; METAR KSEZ 231353Z: -51 C = -60 F, no altimeter: 29.92", -60, std::nullopt},
      // -3 C is 26.6 F; 1013 hPa / 33.8639 = 29.914 inHg.
      {"a Q setting", {kMetarQ}, std::nullopt, "METAR KSEZ 231353Z: -3 C = 27 F, Q1013 = 29.91 in", 27,
       1013 / 33.8639},
      // The earlier report's setting goes with its temperature.
      {"no altimeter", {kMetarNoAltimeter}, std::nullopt, "METAR KSEZ 231353Z: 20 C = 68 F, no altimeter: 29.92", 68,
       std::nullopt},
      // A setting no barometer gives is no setting: left raw, and none used.
      {"A0000", {"METAR KSEZ 231353Z 21015KT 10SM CLR 20/M04 A0000"}, std::nullopt,
       "METAR KSEZ 231353Z: 20 C = 68 F, no altimeter: 29.92", 68, std::nullopt},
      {"Q9999", {"METAR KSEZ 231353Z 21015KT 9999 CLR 20/M04 Q9999"}, std::nullopt,
       "METAR KSEZ 231353Z: 20 C = 68 F, no altimeter: 29.92", 68, std::nullopt},
      {"no temperature", {kMetarNoTemp}, std::nullopt, "METAR KSEZ 231353Z gives no temperature: type it", 50, 29.80},
      {"beyond the field", {kMetarHot}, std::nullopt, "METAR KSEZ 231353Z: 122 F is beyond -60 to 120", 50, 29.80},
      {"M99", {kMetarM99, kTaf}, Utc(23, 16, 30),
       "No TAF temp at 231630Z; METAR KSEZ 231353Z: -146 F is beyond -60 to 120", 50, 29.80},
      // Read at 1430Z without a departure time: a METAR of yesterday, of the
      // 8th or of tomorrow is no report of now.
      {"yesterday's, no departure", {kMetarYesterday}, std::nullopt, "METAR KSEZ 221353Z is 24 h old: type it", 50,
       29.80},
      {"the 8th's, no departure", {kMetarEarlier}, std::nullopt, "METAR KSEZ 081353Z is 15 days old: type it", 50,
       29.80},
      {"the 8th's, a departure now", {kMetarEarlier}, Utc(23, 15),
       "METAR KSEZ 081353Z, 15 days before departure: type it", 50, 29.80},
      {"tomorrow's", {kMetarTomorrow}, Utc(24, 14), "METAR KSEZ 241353Z is dated 23 h ahead: type it", 50, 29.80},
      {"a TAF and no METAR", {kTaf}, Utc(23, 18), "No TAF temp at 231800Z; no METAR of KSEZ is kept: type it", 50,
       29.80},
      {"another station's", {kPhoenix}, std::nullopt,
       "No METAR of KSEZ is kept: aeroscribe-data weather FILE keeps them", 50, 29.80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<Report> reports;
    for (const char* text : c.kept) reports.push_back(DecodeAt(text, kRead));
    FlightPlanState plan;
    plan.DepartureTemp = 50;
    plan.DepartureReport = "METAR KSEZ 230953Z";
    plan.DepartureAltimeter = 29.80;
    plan.DepartureTime = c.departure;
    const ReportFill fill = FillTemperatureFromReports(reports, plan, Sedona(), kRead);
    EXPECT_EQ(fill.message, c.footer);
    EXPECT_LE(fill.message.size(), 80u) << "cut off at the footer's edge";
    EXPECT_EQ(fill.refused, c.temp == 50);
    EXPECT_EQ(plan.DepartureTemp, c.temp);
    EXPECT_EQ(plan.DepartureReport, fill.refused ? "METAR KSEZ 230953Z" : "METAR KSEZ 231353Z");
    ASSERT_EQ(plan.DepartureAltimeter.has_value(), c.altimeter.has_value());
    if (c.altimeter) {
      EXPECT_NEAR(*plan.DepartureAltimeter, *c.altimeter, 1e-9);
    }
  }
}

// From the METAR's text to the takeoff, for the settings a report may give,
// at Sedona (4830 ft), a field below sea level (-210 ft) and one at 9927 ft.
// Worked apart from the program: F = C x 9/5 + 32 rounded half away from zero
// (no whole C gives a half); inHg = hPa / 33.8639; PA = elevation + (29.92 -
// inHg) x 1000; DA = PA + (F - (59 - PA x 0.0035)) x 63.3; the Skyhawk's book
// 865 and 1525 ft x e^(DA x 0.000110597).
TEST(ReportFill, TheTakeoffOfEachSettingAsWorkedApart) {
  const struct {
    double elevation;
    const char* setting;
    const char* temp;  // the report's group, M for minus
    double temp_f, pressure_alt, density_alt, roll, fifty_foot;
  } cases[] = {
      {4830, "A2992", "20", 68, 4830.00, 6469.79, 1769.2, 3119.1},
      {4830, "A3042", "M03", 27, 4330.00, 3263.71, 1241.0, 2187.9},
      {4830, "A2942", "35", 95, 5330.00, 8789.66, 2286.6, 4031.4},
      {4830, "Q1013", "M03", 27, 4836.14, 3881.99, 1328.8, 2342.8},
      {4830, "Q0980", "12", 54, 5810.63, 6781.47, 1831.2, 3228.5},
      {4830, "A2800", "M12", 10, 6750.00, 5143.76, 1527.8, 2693.6},
      {4830, "A3100", "05", 41, 3750.00, 3441.41, 1265.6, 2231.3},
      {4830, "Q0950", "M51", -60, 6696.53, 647.44, 929.2, 1638.2},
      {-210, "A3042", "45", 113, -710.00, 2550.90, 1146.9, 2022.1},
      {-210, "Q0980", "M01", 30, 770.63, -894.34, 783.5, 1381.4},
      {9927, "A2800", "30", 86, 11847.00, 16180.80, 5178.5, 9129.8},
      {9927, "Q1013", "M17", 1, 9933.14, 8462.43, 2205.4, 3888.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.temp + " at " + FormatFixed(c.elevation, 0, 0));
    Route route = fixtures::MakeRoute({fixtures::kSedona, fixtures::kFlagstaff});
    route.points[0].RouteElev = static_cast<int>(c.elevation);
    FlightPlanState plan = fixtures::ReadyPlan(route);
    const std::string text =
        std::string("METAR KSEZ 231353Z 00000KT 10SM CLR ") + c.temp + "/" + c.temp + " " + c.setting;
    ASSERT_FALSE(FillTemperatureFromReports({DecodeAt(text, kRead)}, plan, route, kRead).refused);
    EXPECT_EQ(plan.DepartureTemp, c.temp_f);
    const Plan r = ComputePlan(plan, route);
    EXPECT_NEAR(r.DeparturePressureAlt, c.pressure_alt, 0.005);
    EXPECT_NEAR(r.DepartureDensityAlt, c.density_alt, 0.005);
    EXPECT_NEAR(r.TakeoffRoll, c.roll, 0.05);
    EXPECT_NEAR(r.TakeoffFiftyFoot, c.fifty_foot, 0.05);
  }
}

// The planning dialog on the sample data, Sedona to Flagstaff in the sample
// Cessna 172, with the reports given kept in the data directory.
class ReportDialog {
 public:
  explicit ReportDialog(const std::vector<const char*>& kept)
      : prog_(std::make_unique<Program>(term_, dir_.path())) {
    testing::StartOnSampleData(*prog_);
    if (!kept.empty()) {
      std::vector<Report> reports;
      for (const char* text : kept) reports.push_back(DecodeAt(text, kRead));
      EXPECT_TRUE(SaveWeather(dir_.path(), reports).ok);
    }
    term_.on_key_wait = [this](const ScreenBuffer& screen) {
      footers_.push_back(prog_->con.FooterText);
      if (screen.TextAt(2, 5, 9) == "Waypoints") plan_screens_.push_back(screen);
      if (screen.RowText(1).find("Cruise Altitude") != std::string::npos) data_screen_ = screen;
    };
  }
  void Run(const std::string& keys) {
    term_.Feed(keys);
    PlanFlight(*prog_);
    EXPECT_EQ(term_.keys_left(), 0u);
  }
  const FlightPlanState& plan() const { return prog_->plan; }
  Plan Computed() const { return ComputePlan(prog_->plan, prog_->route); }
  bool Showed(const std::string& footer) const {
    return std::find(footers_.begin(), footers_.end(), footer) != footers_.end();
  }
  const std::vector<ScreenBuffer>& plan_screens() const { return plan_screens_; }
  const ScreenBuffer& data_screen() const { return data_screen_; }

 private:
  testing::TempDir dir_;
  ScriptedTerminal term_;
  std::unique_ptr<Program> prog_;
  std::vector<std::string> footers_;
  std::vector<ScreenBuffer> plan_screens_;
  ScreenBuffer data_screen_;
};

const std::string kToLegs = "KSEZ\r" "KFLG\r" "\r" "n" "x" "1\r" "n" "n" "9500\r" "270\r" "15\r";
const std::string kAfterTemp = "\r" "65\r" "\r" "145\r" "6.50\r" "x" "x";  // fuel .. price, the plan, the totals
const std::string kLeave = "9";
constexpr const char* kFilled = "METAR KSEZ 231353Z: 20 C = 68 F, A30.42";

// The box row of the plan's one leg that names the setting, from column 34.
std::string AltimeterCells(const ScreenBuffer& plan_screen) { return plan_screen.TextAt(34, 13, 22); }

TEST(PlanReport, TheKeyFillsTheMetarsTemperatureAndThePlanIsWorkedFromItsAltimeter) {
  ReportDialog d({kMetar});
  d.Run(kToLegs + "{F2}" "\r" + kAfterTemp + kLeave);
  EXPECT_TRUE(d.Showed(kFilled));
  EXPECT_EQ(d.data_screen().TextAt(70, 11, 3), " 68");
  EXPECT_EQ(d.plan().DepartureTemp, 68);
  ASSERT_TRUE(d.plan().DepartureAltimeter);
  EXPECT_DOUBLE_EQ(*d.plan().DepartureAltimeter, 30.42);
  ASSERT_EQ(d.plan_screens().size(), 1u);
  const ScreenBuffer& shown = d.plan_screens().back();
  EXPECT_EQ(AltimeterCells(shown), "Altimeter: 30.42 METAR");
  EXPECT_EQ(shown.TextAt(36, 14, 19), "Press alt:  4330 ft");
  // 4330 ft at 68 F: 5859 ft, not the 6470 ft of the elevation alone.
  EXPECT_EQ(shown.TextAt(54, 3, 26), "Density altitude:  5859 ft");
}

// After the key, what keeps the report's setting and what drops it: Enter on
// the figure filled keeps it (and so does option 4 taken with Enter), a
// figure typed over it or a routing continued from elsewhere drops it, and
// the plan is then worked as one typed.
TEST(PlanReport, ATemperatureTypedOverTheReportsDropsItsAltimeter) {
  const struct {
    const char* why;
    std::string keys;  // from the temperature field on, to the options menu
    bool kept;
    double temp;
  } cases[] = {
      {"Enter on the figure", "{F2}" "\r" + kAfterTemp, true, 68},
      {"typed over", "{F2}" "75\r" + kAfterTemp, false, 75},
      {"option 4 with Enter", "{F2}" "\r" + kAfterTemp + "4" "\r" "x" "x", true, 68},
      {"option 4 typed", "{F2}" "\r" + kAfterTemp + "4" "70\r" "x" "x", false, 70},
      // Flagstaff's standard temperature for the next routing.
      {"continued from Flagstaff", "{F2}" "\r" + kAfterTemp + "2" "KFLG\r" "KSEZ\r" "\r" "n" "x" "n" "9500\r\r\r" "\r"
                                       "\r" "\r" "x" "x",
       false, RoundHalfAway(StandardTemperature(7014), 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ReportDialog d({kMetar});
    d.Run(kToLegs + c.keys + kLeave);
    EXPECT_EQ(d.plan().DepartureAltimeter.has_value(), c.kept);
    EXPECT_EQ(d.plan().DepartureReport.empty(), !c.kept);
    EXPECT_EQ(RoundHalfAway(d.plan().DepartureTemp, 0), c.temp);
    ASSERT_FALSE(d.plan_screens().empty());
    const ScreenBuffer& last = d.plan_screens().back();
    EXPECT_EQ(AltimeterCells(last), c.kept ? "Altimeter: 30.42 METAR" : std::string(22, ' '));
    // The plan shown is the one worked from the state, setting and all.
    EXPECT_EQ(last.TextAt(72, 3, 5), FormatFitted(d.Computed().DepartureDensityAlt, 5, 0));
  }
}

// Without a report the key says so and fills nothing: the plan is today's.
TEST(PlanReport, WithoutAReportTheKeyFillsNothing) {
  const struct {
    std::vector<const char*> kept;
    const char* footer;
  } cases[] = {
      {{}, "No weather report kept: aeroscribe-data weather FILE keeps them"},
      {{kPhoenix}, "No METAR of KSEZ is kept: aeroscribe-data weather FILE keeps them"},
      {{kMetarNoTemp}, "METAR KSEZ 231353Z gives no temperature: type it"},
      // The dialog's clock reads 23 Dec 1430Z.
      {{kMetarYesterday}, "METAR KSEZ 221353Z is 24 h old: type it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.footer);
    ReportDialog d(c.kept);
    d.Run(kToLegs + "{F2}" "\r" + kAfterTemp + kLeave);
    EXPECT_TRUE(d.Showed(c.footer));
    EXPECT_FALSE(d.plan().DepartureAltimeter);
    EXPECT_EQ(d.plan().DepartureTemp, RoundHalfAway(StandardTemperature(4830), 0));
    ASSERT_EQ(d.plan_screens().size(), 1u);
    EXPECT_EQ(AltimeterCells(d.plan_screens().back()), std::string(22, ' '));
  }
}

}  // namespace
}  // namespace aero
