// The forecast key of the leg inputs, run in-process on the shipped sample data
// with a kept forecast in the data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/program.h"
#include "console/scripted_terminal.h"
#include "planning_dialog/leg_forecast.h"
#include "planning/performance.h"
#include "planning_dialog/plan_dialog.h"
#include "shell/startup.h"
#include "support/temp_dir.h"
#include "winds/forecast_file.h"
#include "winds/wind_fill.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

FbGroup G(int dir, int speed, int temp) { return {true, false, dir, speed, true, temp}; }

// Phoenix and Flagstaff: 270/10 at 6000 and 270/20 at 9000 ft at Phoenix (so
// 270/15 at 7500), 300/30 at 9000 and 300/40 at 12000 at Flagstaff (300/32 at
// 9500), +14 C at Phoenix's 6000 ft (75 F carried down to its 1135 ft).
Forecast ArizonaForecast(std::time_t now) {
  Forecast f;
  f.source = ForecastSource::kFb;
  f.files = {"fb.txt"};
  f.valid = now;
  f.from = now - 3600;
  f.to = now + 3 * 3600;
  f.read_at = now - 7200;
  FbStation phx{"PHX", "KPHX", 33.435, 112.0067, 1135, {}};
  phx.groups = {FbGroup{}, G(270, 10, 14), G(270, 20, 7), G(270, 30, 1), G(260, 40, -12), G(260, 50, -24),
                G(260, 60, -39), G(260, 70, -48), G(250, 90, -57)};
  FbStation flg{"FLG", "FLG", 35.1472, 111.6742, 7026, {}};
  flg.groups = {FbGroup{}, FbGroup{}, G(300, 30, -2), G(300, 40, -7), G(290, 95, -18), G(290, 99, -29),
                G(280, 110, -44), G(280, 120, -52), G(270, 130, -58)};
  f.stations = {phx, flg};
  return f;
}

class ForecastDialog {
 public:
  ForecastDialog() : prog_(std::make_unique<Program>(term_, dir_.path())) {
    for (const char* name : {"ACFTDATA.ASB", "ACWTBAL.ASB", "WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) {
      fs::copy_file(fs::path(AERO_SOURCE_DIR) / "data/sample" / name, dir_ / name);
    }
    std::ofstream(dir_ / "FPDATA.ASB", std::ios::binary) << "0\r\n";
    term_.Feed("x");
    ShowTitleAndLoad(*prog_);
    term_.on_key_wait = [this](const ScreenBuffer& screen) {
      footers_.push_back(prog_->con.FooterText);
      if (screen.TextAt(2, 5, 9) == "Waypoints") plan_screen_ = screen;
    };
  }
  std::time_t Now() { return LocalSeconds(term_.Now()); }
  void Keep(const Forecast& f) { ASSERT_TRUE(SaveForecast(dir_.path(), f).ok); }
  void Run(const std::string& keys) {
    term_.Feed(keys);
    PlanFlight(*prog_);
    EXPECT_EQ(term_.keys_left(), 0u);
  }
  const FlightPlanState& plan() const { return prog_->plan; }
  const Route& route() const { return prog_->route; }
  const std::vector<std::string>& footers() const { return footers_; }
  const ScreenBuffer& plan_screen() const { return plan_screen_; }
  bool Showed(const std::string& footer) const {
    return std::find(footers_.begin(), footers_.end(), footer) != footers_.end();
  }

 private:
  testing::TempDir dir_;
  ScriptedTerminal term_;
  std::unique_ptr<Program> prog_;
  std::vector<std::string> footers_;
  ScreenBuffer plan_screen_;
};

const std::string kRoute = "KPHX\r" "KSEZ\r" "KFLG\r" "\r" "n" "x" "1\r" "n" "n";
const std::string kAfterLegs = "\r" "65\r" "\r" "145\r" "6.50\r" "x" "x" "9";  // fuel .. price, then leave

TEST(PlanForecast, AFilledPlanHasTheFiguresOfTheSamePlanTyped) {
  ForecastDialog filled;
  filled.Keep(ArizonaForecast(filled.Now()));
  // F2 on each leg, Enter keeps what it filled; Enter keeps the filled temperature.
  filled.Run(kRoute + "7500\r" "{F2}" "\r" "\r" + "9500\r" "{F2}" "\r" "\r" + "\r" + kAfterLegs);
  const FlightPlanState& a = filled.plan();
  EXPECT_EQ(a.LegInputs[0].LegWindDir, 270);
  EXPECT_EQ(a.LegInputs[0].LegWindSpeed, 15);
  EXPECT_EQ(a.LegInputs[1].LegWindDir, 300);
  EXPECT_EQ(a.LegInputs[1].LegWindSpeed, 32);
  EXPECT_EQ(a.DepartureTemp, 75);
  // "FB PHX valid 23 Dec 1430Z" where the terminal's clock is on UTC.
  const Forecast f = ArizonaForecast(filled.Now());
  EXPECT_TRUE(filled.Showed(SourceText(f, "PHX") + ": 270/15 kt, 75 F")) << filled.footers().back();
  EXPECT_TRUE(filled.Showed(SourceText(f, "FLG") + ": 300/32 kt, 75 F"));

  ForecastDialog typed;
  typed.Run(kRoute + "7500\r" "270\r" "15\r" + "9500\r" "300\r" "32\r" + "75\r" + kAfterLegs);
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
  EXPECT_EQ(pa.TakeoffRoll, pb.TakeoffRoll);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(filled.plan_screen().RowText(row), typed.plan_screen().RowText(row));
}

// What the key says when it cannot fill, and that it then fills nothing.
TEST(PlanForecast, TheKeyRefusesAnOutOfDateOrMissingForecastAndAStrongWind) {
  const struct {
    const char* why;
    int shift_hours;  // the forecast's valid time from now; none kept when 99
    std::string altitude;
    std::string footer;  // empty: the forecast's period in the refusal
    int dir, speed;
  } cases[] = {
      {"no forecast kept", 99, "7500", "No forecast kept: aeroscribe-data winds FILE keeps one", 0, 0},
      {"out of date", -6, "7500", "", 0, 0},
      {"not yet in use", 5, "7500", "", 0, 0},
      {"stronger than 80 kt: the direction only", 0, "39000",
       ": 250/90 kt: speed over 80 cannot be entered", 250, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ForecastDialog d;
    Forecast f = ArizonaForecast(d.Now() + c.shift_hours * 3600);
    if (c.shift_hours != 99) d.Keep(f);
    std::string expected = c.footer.empty() ? "Forecast for use " + PeriodText(f) + " only: not filled" : c.footer;
    if (expected.front() == ':') expected = SourceText(f, "PHX") + expected;
    d.Run(kRoute + c.altitude + "\r" "{F2}" "\r" "\r" + "\r\r\r" + "\r" + kAfterLegs);
    EXPECT_TRUE(d.Showed(expected)) << d.footers().back();
    EXPECT_EQ(d.plan().LegInputs[0].LegWindDir, c.dir);
    EXPECT_EQ(d.plan().LegInputs[0].LegWindSpeed, c.speed);
  }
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
  route.points[0].RouteElev = 1135;
  const std::time_t now = UtcSeconds(2026, 12, 23, 14, 30);
  const Forecast f = ArizonaGrid(now, 33, -113);  // 33 to 35 N, 113 to 111 W
  ASSERT_TRUE(SaveForecast(dir.path(), f).ok);
  FlightPlanState plan;
  plan.LegInputs[0].LegAltitude = 7500;
  plan.LegInputs[1].LegAltitude = 7500;
  const ForecastFill leg1 = FillLegFromForecast(dir.path(), now, plan, route, 0);
  EXPECT_FALSE(leg1.refused);
  EXPECT_EQ(plan.LegInputs[0].LegWindDir, 270);
  EXPECT_EQ(plan.LegInputs[0].LegWindSpeed, 19);  // 10 m/s
  // 280 K = 6.85 C at 850 hPa (4781 ft), 6.85 + 2 x 3.646 = 14.14 C at 1135 ft: 57.5 F.
  EXPECT_EQ(plan.DepartureTemp, 57);
  EXPECT_EQ(leg1.message, SourceText(f, "34.25N 112.00W") + ": 270/19 kt, 57 F");
  // Leg 2's halfway point, 35.67 N, lies north of the grid.
  const ForecastFill leg2 = FillLegFromForecast(dir.path(), now, plan, route, 1);
  EXPECT_TRUE(leg2.refused);
  EXPECT_EQ(plan.LegInputs[1].LegWindDir, 0);
  EXPECT_EQ(leg2.message, "35.67N 111.79W is outside the forecast grid 33.00N 113.00W-35.00N 111.00W");
  // A departure south of the grid with the leg's halfway point on it: the wind only.
  route.points[0].RouteLatDeg = 32, route.points[0].RouteLatMin = 30;
  plan.DepartureTemp = 80;
  const ForecastFill off = FillLegFromForecast(dir.path(), now, plan, route, 0);
  EXPECT_FALSE(off.refused);
  EXPECT_FALSE(off.filled_temp);
  EXPECT_EQ(plan.DepartureTemp, 80);
  EXPECT_EQ(off.message, SourceText(f, "33.75N 112.00W") + ": 270/19 kt, no departure temperature");
}

}  // namespace
}  // namespace aero
