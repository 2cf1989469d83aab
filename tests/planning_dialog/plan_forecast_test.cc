// The forecast key of the leg inputs, run in-process on the shipped sample data
// with forecasts kept in the data directory: the departure time asked in a box
// by the first F2 of a plan, each leg filled from the forecast for the moment
// it is flown through its middle, and the footer naming where each figure comes
// from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/program.h"
#include "console/scripted_terminal.h"
#include "fixtures/weather_runways.h"
#include "planning/atmosphere.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "planning_dialog/departure_box.h"
#include "planning_dialog/leg_forecast.h"
#include "planning_dialog/plan_dialog.h"
#include "planning_dialog/sample_start.h"
#include "support/temp_dir.h"
#include "util/format.h"
#include "winds/forecast_file.h"
#include "winds/wind_fill.h"
#include "weather/weather_file.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

FbGroup G(int dir, int speed, int temp) { return {true, false, dir, speed, true, temp}; }

// A bulletin of Phoenix and Flagstaff with one wind at every level of each and
// `temp_c` at Phoenix's 6000 ft (carried down to its 1135 ft: 14 C gives 75 F,
// 10 C 68 F).
Forecast Bulletin(std::time_t valid, std::time_t from, std::time_t to, int phx_dir, int phx_speed, int flg_dir,
                  int flg_speed, int temp_c) {
  Forecast f;
  f.source = ForecastSource::kFb;
  f.files = {"fb.txt"};
  f.valid = valid, f.from = from, f.to = to, f.read_at = from - 7200;
  FbStation phx{"PHX", "KPHX", 33.435, 112.0067, 1135, {}};
  FbStation flg{"FLG", "FLG", 35.1472, 111.6742, 7026, {}};
  for (std::size_t k = 1; k < kFbLevels.size(); ++k) {
    phx.groups[k] = G(phx_dir, phx_speed, temp_c - 2 * static_cast<int>(k - 1));
    flg.groups[k] = G(flg_dir, flg_speed, temp_c - 2 * static_cast<int>(k - 1));
  }
  f.stations = {phx, flg};
  return f;
}

// The 6-hour bulletin for use around the terminal's clock (23 Dec 1430Z).
Forecast SixHour(std::time_t now, int phx_speed = 15) {
  return Bulletin(now + 3.5 * 3600, now - 1800, now + 6.5 * 3600, 270, phx_speed, 300, 32, 14);
}

// The 0000Z issue's 6-, 12- and 24-hour bulletins for 23 and 24 Dec.
std::vector<Forecast> ThreeBulletins() {
  const auto at = [](int day, int hour) { return UtcSeconds(2026, 12, day, hour, 0); };
  return {Bulletin(at(23, 18), at(23, 14), at(23, 21), 270, 15, 300, 32, 14),
          Bulletin(at(24, 0), at(23, 21), at(24, 6), 240, 25, 210, 35, 10),
          Bulletin(at(24, 12), at(24, 6), at(24, 18), 180, 12, 160, 22, 6)};
}

class ForecastDialog {
 public:
  ForecastDialog() : prog_(std::make_unique<Program>(term_, dir_.path())) {
    testing::StartOnSampleData(*prog_);
    term_.on_key_wait = [this](const ScreenBuffer& screen) {
      footers_.push_back(prog_->con.FooterText);
      if (screen.TextAt(2, 5, 9) == "Waypoints") plan_screen_ = screen;
      if (screen.TextAt(49, 18, 20) == "Departure time (UTC)") box_screen_ = screen;
      if (screen.RowText(1).find("Cruise Altitude") != std::string::npos) data_screen_ = screen;
    };
  }
  std::time_t Now() { return LocalSeconds(term_.Now()); }
  void Keep(const std::vector<Forecast>& kept) { ASSERT_TRUE(SaveForecasts(dir_.path(), kept).ok); }
  void KeepReport(const char* text) {
    ASSERT_TRUE(SaveWeather(dir_.path(), {testing::DecodeAt(text, Now())}).ok);
  }
  void Run(const std::string& keys) {
    term_.Feed(keys);
    PlanFlight(*prog_);
    EXPECT_EQ(term_.keys_left(), 0u);
  }
  const FlightPlanState& plan() const { return prog_->plan; }
  const Route& route() const { return prog_->route; }
  const std::vector<std::string>& footers() const { return footers_; }
  const ScreenBuffer& plan_screen() const { return plan_screen_; }
  const ScreenBuffer& box_screen() const { return box_screen_; }
  const ScreenBuffer& data_screen() const { return data_screen_; }
  bool Showed(const std::string& footer) const {
    return std::find(footers_.begin(), footers_.end(), footer) != footers_.end();
  }
  long Count(const std::string& footer) const { return std::count(footers_.begin(), footers_.end(), footer); }

 private:
  testing::TempDir dir_;
  ScriptedTerminal term_;
  std::unique_ptr<Program> prog_;
  std::vector<std::string> footers_;
  ScreenBuffer plan_screen_, box_screen_, data_screen_;
};

const std::string kRoute = "KPHX\r" "KSEZ\r" "KFLG\r" "\r" "n" "x" "1\r" "n" "n";
const std::string kAfterLegs = "\r" "65\r" "\r" "145\r" "6.50\r" "x" "x";  // fuel .. price, the plan and the totals
const std::string kLeave = "9";
// The departure box taken as offered: its date, then its time.
const std::string kOffered = "\r\r";
constexpr const char* kDateField = "Enter the departure date (UTC) as YYYY-MM-DD, or Esc to fill nothing";
constexpr const char* kTimeField = "Enter the departure time (UTC) as HHMM, 1430 for 2:30 pm Zulu";
constexpr const char* kWindDir = "Enter the true bearing of the winds aloft, or F2 for the forecast wind and temp";

TEST(PlanForecast, AFilledPlanHasTheFiguresOfTheSamePlanTyped) {
  ForecastDialog filled;
  filled.Keep({SixHour(filled.Now())});
  // The first F2 asks the departure time, offering the terminal's minute; the
  // second fills at once. Enter keeps each figure filled.
  filled.Run(kRoute + "7500\r" "{F2}" + kOffered + "\r" "\r" + "9500\r" "{F2}" "\r" "\r" + "\r" + kAfterLegs + kLeave);
  EXPECT_EQ(filled.box_screen().TextAt(45, 20, 30), "Date: " + DateFieldText(filled.Now()) + "  Time: " +
                                                        TimeFieldText(filled.Now()) + " Z");
  // The legs stay in sight beside the box.
  EXPECT_EQ(filled.box_screen().TextAt(4, 11, 17), "KPHX-KSEZ    7500");
  EXPECT_EQ(filled.Count(kDateField), 1);
  const FlightPlanState& a = filled.plan();
  ASSERT_TRUE(a.DepartureTime);
  EXPECT_EQ(*a.DepartureTime, filled.Now() - filled.Now() % 60);
  EXPECT_EQ(a.LegInputs[0].LegWindDir, 270);
  EXPECT_EQ(a.LegInputs[0].LegWindSpeed, 15);
  EXPECT_EQ(a.LegInputs[1].LegWindDir, 300);
  EXPECT_EQ(a.LegInputs[1].LegWindSpeed, 32);
  EXPECT_EQ(a.DepartureTemp, 75);
  // Each figure with its station: leg 2's wind from Flagstaff, the temperature
  // from Phoenix (the terminal's clock is on UTC: valid 23 Dec 1800Z).
  EXPECT_TRUE(filled.Showed("FB 231800Z: 270/15 kt at PHX, 75 F at PHX")) << filled.footers().back();
  EXPECT_TRUE(filled.Showed("FB 231800Z: 300/32 kt at FLG, 75 F at PHX"));

  ForecastDialog typed;
  typed.Run(kRoute + "7500\r" "270\r" "15\r" + "9500\r" "300\r" "32\r" + "75\r" + kAfterLegs + kLeave);
  const Plan pa = ComputePlan(a, filled.route()), pb = ComputePlan(typed.plan(), typed.route());
  ASSERT_EQ(pa.LegCount(), 2);
  ASSERT_EQ(pb.LegCount(), 2);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(pa.legs[k].LegCruiseGs, pb.legs[k].LegCruiseGs);
    EXPECT_EQ(pa.legs[k].LegWca, pb.legs[k].LegWca);
    EXPECT_EQ(pa.legs[k].LegEte, pb.legs[k].LegEte);
    EXPECT_EQ(pa.legs[k].LegFuel, pb.legs[k].LegFuel);
  }
  EXPECT_EQ(pa.FuelRemaining, pb.FuelRemaining);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(filled.plan_screen().RowText(row), typed.plan_screen().RowText(row));
  ASSERT_TRUE(pa.DepartureTime);
  EXPECT_FALSE(pb.DepartureTime);
}

// Tonight's pilot plans tomorrow's 0300Z flight: with the 6-hour bulletin kept
// beside the 12-hour one, both legs and the temperature come from the 12-hour
// bulletin, whose period holds the departure.
TEST(PlanForecast, ADepartureInTheTwelveHourPeriodFillsFromThatBulletinWithTheSixHourOneKept) {
  ForecastDialog d;
  d.Keep(ThreeBulletins());
  d.Run(kRoute + "7500\r" "{F2}" "2026-12-24\r" "0300\r" "\r" "\r" + "9500\r" "{F2}" "\r" "\r" + "\r" + kAfterLegs +
        kLeave);
  ASSERT_TRUE(d.plan().DepartureTime);
  EXPECT_EQ(UtcText(*d.plan().DepartureTime), "2026-12-24 03:00Z");
  EXPECT_EQ(d.plan().LegInputs[0].LegWindDir, 240);
  EXPECT_EQ(d.plan().LegInputs[0].LegWindSpeed, 25);
  EXPECT_EQ(d.plan().LegInputs[1].LegWindDir, 210);
  EXPECT_EQ(d.plan().LegInputs[1].LegWindSpeed, 35);
  EXPECT_EQ(d.plan().DepartureTemp, 68);
  EXPECT_TRUE(d.Showed("FB 240000Z: 240/25 kt at PHX, 68 F at PHX")) << d.footers().back();
  EXPECT_TRUE(d.Showed("FB 240000Z: 210/35 kt at FLG, 68 F at PHX"));
  // The data screen keeps the departure time above the temperature.
  EXPECT_EQ(d.data_screen().TextAt(43, 9, 34), "Departure (UTC): 24 Dec 2026 0300Z");
}

// Each leg takes the forecast for its own middle: departing 0525Z, leg 1 is
// flown through its middle before 0600Z (the 12-hour bulletin) and leg 2 after
// it (the 24-hour one), with the temperature of the departure's time.
TEST(PlanForecast, EachLegTakesTheForecastForItsMiddle) {
  ForecastDialog d;
  d.Keep(ThreeBulletins());
  d.Run(kRoute + "7500\r" "{F2}" "2026-12-24\r" "0525\r" "\r" "\r" + "9500\r" "{F2}" "\r" "\r" + "\r" + kAfterLegs +
        kLeave);
  EXPECT_EQ(d.plan().LegInputs[0].LegWindDir, 240);
  EXPECT_EQ(d.plan().LegInputs[1].LegWindDir, 160);
  EXPECT_EQ(d.plan().LegInputs[1].LegWindSpeed, 22);
  EXPECT_TRUE(d.Showed("FB 241200Z: 160/22 kt at FLG; 240000Z: 68 F at PHX")) << d.footers().back();
  // The premise, from the plan as flown: leg 1's middle before 0600Z, leg 2's after.
  const Plan p = ComputePlan(d.plan(), d.route());
  const std::time_t six = UtcSeconds(2026, 12, 24, 6, 0), etd = *d.plan().DepartureTime;
  EXPECT_LT(etd + p.legs[0].LegEte / 2 * 3600, six);
  EXPECT_GT(etd + (p.legs[0].LegEte + p.legs[1].LegEte / 2) * 3600, six);
}

// A routing continued with <2> departs when the one before arrives: its first
// F2 asks its own departure time, offering that arrival.
TEST(PlanForecast, AContinuedRoutingIsOfferedTheArrivalOfTheOneBefore) {
  const std::string first = kRoute + "7500\r" "{F2}" "2026-12-24\r" "0300\r" "\r" "\r" + "9500\r" "{F2}" "\r" "\r" +
                            "\r" + kAfterLegs;
  ForecastDialog alone;
  alone.Keep(ThreeBulletins());
  alone.Run(first + kLeave);
  const auto arrival = ComputePlan(alone.plan(), alone.route()).NavLog.back().Eta;
  ASSERT_TRUE(arrival);

  ForecastDialog d;
  d.Keep(ThreeBulletins());
  d.Run(first + "2" + "KFLG\r" "KSEZ\r" "\r" "n" "x" "n" + "9500\r" "{F2}" + kOffered + "\r" "\r" + "\r" "\r" "\r" +
        "x" "x" + kLeave);
  EXPECT_EQ(d.box_screen().TextAt(51, 20, 22), DateFieldText(*arrival) + "  Time: " + TimeFieldText(*arrival));
  ASSERT_TRUE(d.plan().DepartureTime);
  EXPECT_EQ(*d.plan().DepartureTime, *arrival);
}

// Option 5 asks the altitudes and winds only: F2 leaves the temperature the
// pilot typed (50 F, not the forecast's 75 F) and says nothing of it; a pass
// that asks the temperature after the legs says the figure it filled.
TEST(PlanForecast, TheKeyFillsTheTemperatureOnlyWhereItIsStillToBeAsked) {
  ForecastDialog d;
  d.Keep({SixHour(d.Now())});
  d.Run(kRoute + "7500\r" "270\r" "15\r" + "9500\r" "300\r" "32\r" + "50\r" + kAfterLegs + "5" +
        // Option 5 offers the departure time again with its first F2.
        "\r" "{F2}" + kOffered + "\r" "\r" + "\r" "{F2}" "\r" "\r" + "x" "x" + kLeave);
  EXPECT_EQ(d.plan().DepartureTemp, 50);
  EXPECT_EQ(d.plan().LegInputs[1].LegWindDir, 300);
  EXPECT_TRUE(d.Showed("FB 231800Z: 270/15 kt at PHX")) << d.footers().back();
  EXPECT_TRUE(d.Showed("FB 231800Z: 300/32 kt at FLG"));
  EXPECT_EQ(d.Count(kDateField), 1);
  EXPECT_EQ(d.plan_screen().TextAt(74, 1, 3), " 50");
}

// The two F2 keys: the temperature filled from Phoenix's METAR outranks the
// forecast's carried down, so a leg filled afterwards (back from the
// temperature with Esc) keeps it with its altimeter setting, and says so.
TEST(PlanForecast, ALegFilledAfterTheReportKeepsTheReportsTemperature) {
  ForecastDialog d;
  d.Keep({SixHour(d.Now())});
  d.KeepReport("METAR KPHX 231351Z 00000KT 10SM CLR 18/M02 A3010");
  d.Run(kRoute + "7500\r" "270\r" "15\r" + "9500\r" "300\r" "32\r" + "{F2}" "{Esc}" + "\r" "{F2}" + kOffered +
        "\r" "\r" + "\r" "\r" "\r" + "\r" + kAfterLegs + kLeave);
  EXPECT_TRUE(d.Showed("METAR KPHX 231351Z: 18 C = 64 F, A30.10"));
  EXPECT_TRUE(d.Showed("FB 231800Z: 270/15 kt at PHX; METAR temp kept")) << d.footers().back();
  EXPECT_EQ(d.plan().DepartureTemp, 64);
  ASSERT_TRUE(d.plan().DepartureAltimeter);
  EXPECT_DOUBLE_EQ(*d.plan().DepartureAltimeter, 30.10);
  EXPECT_EQ(d.plan_screen().TextAt(34, 14, 22), "Altimeter: 30.10 METAR");
}

// Option 5 asks the departure time again: Phoenix's METAR of 1351Z, filled for
// a flight now, still holds for one at 1530Z, but not for one tomorrow at
// 0300Z. Its setting is then dropped, and the takeoff box stops naming it; the
// temperature stays, as option 5 keeps any temperature.
TEST(PlanForecast, ADepartureTimeSetAfterTheReportKeepsItsSettingOnlyWhileItHolds) {
  const struct {
    const char* box;  // the departure box of option 5: date, time
    bool kept;
  } cases[] = {
      {"2026-12-23\r" "1530\r", true},
      {"2026-12-24\r" "0300\r", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    ForecastDialog d;
    d.Keep(ThreeBulletins());
    d.KeepReport("METAR KPHX 231351Z 00000KT 10SM CLR 18/M02 A3010");
    d.Run(kRoute + "7500\r" "270\r" "15\r" + "9500\r" "300\r" "32\r" + "{F2}" "\r" + kAfterLegs + "5" + "\r" "{F2}" +
          c.box + "\r" "\r" + "\r" "\r" "\r" + "x" "x" + kLeave);
    EXPECT_TRUE(d.Showed("METAR KPHX 231351Z: 18 C = 64 F, A30.10"));
    EXPECT_EQ(d.plan().DepartureTemp, 64);
    EXPECT_EQ(d.plan().DepartureAltimeter.has_value(), c.kept);
    EXPECT_EQ(d.plan().DepartureReport.empty(), !c.kept);
    EXPECT_EQ(d.plan_screen().TextAt(34, 14, 22), c.kept ? "Altimeter: 30.10 METAR" : std::string(22, ' '));
    // The plan shown is the one worked from the state, setting and all.
    EXPECT_EQ(d.plan_screen().TextAt(72, 3, 5),
              FormatFitted(ComputePlan(d.plan(), d.route()).DepartureDensityAlt, 5, 0));
  }
}

// What the key says when it cannot fill, and that it then fills nothing.
TEST(PlanForecast, TheKeyRefusesAForecastItDoesNotHaveAndAWindTheFieldCannotTake) {
  const struct {
    const char* why;
    int shift_hours;  // the forecast's valid time from now; none kept when 99
    std::string footer;
    bool moment_named;  // the footer goes on with the minutes of leg 1's middle, some 25 after the departure
  } cases[] = {
      {"no forecast kept", 99, "No forecast kept: aeroscribe-data winds FILE keeps one", false},
      {"out of date", -12, "No forecast kept for 2314", true},
      {"not yet in use", 12, "No forecast kept for 2314", true},
      // Neither the direction nor the speed: a wind that is not the forecast's.
      {"stronger than 80 kt", 0, "FB 231800Z: 270/90 kt at PHX, over the 80 kt the field takes: not filled", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ForecastDialog d;
    const std::time_t now = d.Now();
    if (c.shift_hours != 99) {
      Forecast f = SixHour(now, c.shift_hours == 0 ? 90 : 15);
      f.valid += c.shift_hours * 3600, f.from += c.shift_hours * 3600, f.to += c.shift_hours * 3600;
      d.Keep({f});
    }
    // F2 (and the box taken as offered where a forecast is kept), then the
    // fields as they stand.
    const std::string box = c.shift_hours == 99 ? "" : kOffered;
    d.Run(kRoute + "7500\r" "{F2}" + box + "\r" "\r" + "\r\r\r" + "\r" + kAfterLegs + kLeave);
    const bool said = std::any_of(d.footers().begin(), d.footers().end(), [&](const std::string& f) {
      if (!c.moment_named) return f == c.footer;
      return f.rfind(c.footer, 0) == 0 && f.find("Z: aeroscribe-data winds --show lists them") != std::string::npos;
    });
    EXPECT_TRUE(said) << c.footer;
    EXPECT_EQ(d.plan().LegInputs[0].LegWindDir, 0);
    EXPECT_EQ(d.plan().LegInputs[0].LegWindSpeed, 0);
    // The standard temperature at Phoenix, as the field took it.
    EXPECT_EQ(d.plan().DepartureTemp, RoundHalfAway(StandardTemperature(d.route().points[0].RouteElev), 0));
  }
}

// The box: a date or time that is none is refused and asked again, Esc in the
// time goes back to the date, and Esc in the date leaves everything as it was
// (the field's own instruction back on the footer, no departure time kept).
TEST(PlanForecast, TheDepartureBoxRefusesWhatIsNoTimeAndEscFillsNothing) {
  ForecastDialog d;
  d.Keep(ThreeBulletins());
  d.Run(kRoute + "7500\r" "{F2}" "2026-02-30\r" "2026-12-24\r" "2460\r" "{Esc}" "{Esc}" + "\r" "\r" + "9500\r" "\r" "\r" +
        "\r" + kAfterLegs + kLeave);
  EXPECT_FALSE(d.plan().DepartureTime);
  EXPECT_EQ(d.plan().LegInputs[0].LegWindDir, 0);
  EXPECT_TRUE(d.Showed(kTimeField));
  // Leg 1's wind direction is asked with its own instruction after the box.
  const auto esc = std::find(d.footers().begin(), d.footers().end(), kTimeField);
  EXPECT_NE(std::find(esc, d.footers().end(), kWindDir), d.footers().end());
  for (const std::string& f : d.footers()) EXPECT_EQ(f.find("FB "), std::string::npos) << f;
}

}  // namespace
}  // namespace aero

namespace aero {
namespace {

// A GRIB2 forecast kept over central Arizona: a wind of 10 m/s from the west
// (u = 10, v = 0) and 280 K at every point of 850 and 700 hPa.
Forecast ArizonaGrid(std::time_t now, double south, double west_e) {
  Forecast f;
  f.source = ForecastSource::kGrib;
  f.valid = now;
  f.from = now - 5400;
  f.to = now + 5400;
  GribGrid& g = f.grid;
  g.lat0 = south, g.lon0 = west_e, g.dlat = g.dlon = 0.25, g.nlat = 9, g.nlon = 9;
  g.levels_hpa = {850, 700};
  const std::size_t n = 2 * 9 * 9;
  g.u.assign(n, 10.0f);
  g.v.assign(n, 0.0f);
  g.t.assign(n, 280.0f);
  return f;
}

TEST(PlanForecast, AGridFillsTheLegAndAPointOffItIsRefused) {
  testing::TempDir dir;
  const auto point = [](int lat_deg, double lat_min, int lon_deg, double lon_min) {
    RoutePoint p;
    p.RouteLatDeg = lat_deg, p.RouteLatMin = lat_min, p.RouteLonDeg = lon_deg, p.RouteLonMin = lon_min;
    return p;
  };
  Route route;
  route.points = {point(33, 26.1, 112, 0.4), point(34, 50.9, 111, 47.3), point(36, 30, 111, 47.3)};
  route.points[0].RouteId = "KPHX";
  route.points[0].RouteElev = 1135;
  const std::time_t now = UtcSeconds(2026, 12, 23, 14, 30);
  const Forecast f = ArizonaGrid(now, 33, -113);  // 33 to 35 N, 113 to 111 W
  ASSERT_TRUE(SaveForecast(dir.path(), f).ok);
  FlightPlanState plan;
  plan.DepartureTime = now;
  plan.LegInputs[0].LegAltitude = 7500;
  plan.LegInputs[1].LegAltitude = 7500;
  const ForecastFill leg1 = FillLegFromForecast(dir.path(), plan, route, 0, true);
  EXPECT_FALSE(leg1.refused);
  EXPECT_EQ(plan.LegInputs[0].LegWindDir, 270);
  EXPECT_EQ(plan.LegInputs[0].LegWindSpeed, 19);  // 10 m/s
  // 280 K = 6.85 C at 850 hPa (4781 ft), 6.85 + 2 x 3.646 = 14.14 C at 1135 ft:
  // 57.5 F, interpolated at the departure itself.
  EXPECT_EQ(plan.DepartureTemp, 57);
  EXPECT_EQ(leg1.message, "GRIB2 231430Z: 270/19 kt at 34.25N 112.00W, 57 F at KPHX");
  // Leg 2's halfway point, 35.67 N, lies north of the grid.
  const ForecastFill leg2 = FillLegFromForecast(dir.path(), plan, route, 1, true);
  EXPECT_TRUE(leg2.refused);
  EXPECT_EQ(plan.LegInputs[1].LegWindDir, 0);
  EXPECT_EQ(leg2.message, "35.67N 111.79W is outside the forecast grid 33.00N 113.00W-35.00N 111.00W");
  // A departure south of the grid with the leg's halfway point on it: the wind only.
  route.points[0].RouteLatDeg = 32, route.points[0].RouteLatMin = 30;
  plan.DepartureTemp = 80;
  const ForecastFill off = FillLegFromForecast(dir.path(), plan, route, 0, true);
  EXPECT_FALSE(off.refused);
  EXPECT_FALSE(off.filled_temp);
  EXPECT_EQ(plan.DepartureTemp, 80);
  EXPECT_EQ(off.message, "GRIB2 231430Z: 270/19 kt at 33.75N 112.00W; no temperature for KPHX");
}

// A temperature filled from the departure's METAR is kept by a leg's key, and
// the footer says so after the longest wind text, of two grids across midnight,
// within its 80 columns.
TEST(PlanForecast, TheReportsTemperatureKeptFitsTheFooterAfterTwoGrids) {
  const auto point = [](int lat_deg, double lat_min, int lon_deg, double lon_min) {
    RoutePoint p;
    p.RouteLatDeg = lat_deg, p.RouteLatMin = lat_min, p.RouteLonDeg = lon_deg, p.RouteLonMin = lon_min;
    return p;
  };
  Route route;
  route.points = {point(33, 26.1, 112, 0.4), point(34, 50.9, 111, 47.3)};
  route.points[0].RouteId = "KPHX";
  route.points[0].RouteElev = 1135;
  const std::time_t midnight = UtcSeconds(2026, 12, 24, 0, 0);
  FlightPlanState plan;
  plan.DepartureTime = midnight;
  plan.LegInputs[0].LegAltitude = 7500;
  plan.DepartureTemp = 64;
  plan.DepartureReport = "METAR KPHX 232351Z";
  plan.DepartureAltimeter = 30.10;
  const ForecastFill fill = FillLegFromForecasts(
      {ArizonaGrid(midnight - 1800, 33, -113), ArizonaGrid(midnight + 9000, 33, -113)}, plan, route, 0, true);
  EXPECT_FALSE(fill.refused);
  EXPECT_EQ(fill.message, "GRIB2 232330-240230Z: 270/19 kt at 34.25N 112.00W; METAR temp kept");
  EXPECT_LE(fill.message.size(), 80u);
  EXPECT_EQ(plan.DepartureTemp, 64);
  EXPECT_TRUE(plan.DepartureAltimeter);
}

}  // namespace
}  // namespace aero
