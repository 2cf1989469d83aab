#include "winds/wind_fill.h"

#include <gtest/gtest.h>

#include <cmath>

#include "winds/fb_stations.h"

namespace aero {
namespace {

FbGroup G(int dir, int speed, int temp) { return {true, false, dir, speed, true, temp}; }
constexpr FbGroup kNone{};
const FbGroup kCalm{true, true, 0, 0, false, 0};

// Two stations 2 degrees of latitude apart: Albuquerque's groups (no 3000 and
// 6000 ft near its 5355 ft) and a low station with a 9900 at 3000 ft.
Forecast TwoStations() {
  Forecast f;
  f.source = ForecastSource::kFb;
  f.valid = UtcSeconds(2026, 12, 25, 18, 0);
  f.from = UtcSeconds(2026, 12, 25, 14, 0);
  f.to = UtcSeconds(2026, 12, 25, 21, 0);
  FbStation abq{"ABQ", "ABQ", 35.0, 106.6, 5355, {}};
  abq.groups = {kNone, kNone, G(270, 14, 3), G(270, 20, -2), G(280, 32, -14), G(270, 41, -26), G(270, 56, -42),
                G(270, 96, -50), G(250, 110, -59)};
  FbStation low{"LOW", "KLOW", 33.0, 106.6, 400, {}};
  low.groups = {kCalm, G(360, 10, 8), G(10, 10, 4), G(20, 20, 0), G(30, 30, -10), G(40, 40, -20), G(50, 50, -30),
                G(60, 60, -40), G(70, 70, -50)};
  f.stations = {abq, low};
  return f;
}

Route TwoPointRoute(double lat1, double lat2, int elev) {
  Route r;
  r.points.resize(2);
  r.points[0].RouteLatDeg = static_cast<int>(lat1);
  r.points[0].RouteLatMin = (lat1 - r.points[0].RouteLatDeg) * 60;
  r.points[1].RouteLatDeg = static_cast<int>(lat2);
  r.points[1].RouteLatMin = (lat2 - r.points[1].RouteLatDeg) * 60;
  r.points[0].RouteLonDeg = r.points[1].RouteLonDeg = 106;
  r.points[0].RouteLonMin = r.points[1].RouteLonMin = 36;
  r.points[0].RouteElev = elev;
  return r;
}

TEST(FbFill, TheNearestStationInterpolatedInAltitudeAsComponents) {
  const Forecast f = TwoStations();
  const struct {
    double lat, alt;
    const char* place;
    int dir, speed;
    bool light_variable;
    const char* why;
  } cases[] = {
      {34.8, 9000, "ABQ", 270, 14, false, "on a level"},
      {34.8, 10500, "ABQ", 270, 17, false, "halfway between 9000 and 12000"},
      {34.8, 7000, "ABQ", 270, 14, false, "below the station's lowest group: held"},
      {34.8, 45000, "ABQ", 250, 110, false, "above 39000 ft: held"},
      {33.2, 3000, "LOW", 0, 0, true, "9900: light and variable"},
      {33.2, 4500, "LOW", 360, 5, false, "halfway from 9900 to 360/10"},
      {33.2, 7500, "LOW", 5, 10, false, "between 360 and 010: 005, not 185"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Route route = TwoPointRoute(c.lat - 0.1, c.lat + 0.1, 0);
    FlightPlanState plan;
    plan.LegInputs[0].LegAltitude = c.alt;
    const LegWindFill fill = FillLegWind(f, route, plan, 0);
    EXPECT_EQ(fill.place, c.place);
    EXPECT_EQ(fill.direction, c.dir);
    EXPECT_EQ(fill.speed, c.speed);
    EXPECT_EQ(fill.light_variable, c.light_variable);
    EXPECT_EQ(fill.too_strong, c.speed > 80);
  }
}

TEST(FbFill, DepartureTemperatureIsCarriedDownBelowTheLowestLevelWithOne) {
  const Forecast f = TwoStations();
  // At Albuquerque (5355 ft) the lowest temperature is +3 C at 9000 ft:
  // 3 + 2 * 3.645 = 10.29 C = 50.5 F, filled as 51.
  EXPECT_EQ(FillDepartureTemp(f, TwoPointRoute(35.0, 36.0, 5355)).temp_f, 51);
  // The low station has none at 3000 ft: +8 C at 6000 ft carried down to 400 ft
  // = 19.2 C = 66.56 F.
  const TempFill low = FillDepartureTemp(f, TwoPointRoute(33.0, 34.0, 400));
  EXPECT_EQ(low.temp_f, 67);
  EXPECT_EQ(low.place, "LOW");
  // Between two levels with temperatures: 10500 ft at Albuquerque = 0.5 C = 32.9 F.
  EXPECT_EQ(FillDepartureTemp(f, TwoPointRoute(35.0, 36.0, 10500)).temp_f, 33);
}

TEST(FbFill, TheMidpointOfALegAlongItsRhumbLine) {
  Route r;
  r.points.resize(2);
  r.points[0].RouteLatDeg = 30, r.points[0].RouteLonDeg = 100;
  r.points[1].RouteLatDeg = 50, r.points[1].RouteLonDeg = 120;
  const GeoPoint m = LegMidpoint(r, 0);
  EXPECT_DOUBLE_EQ(m.lat, 40);
  // The Mercator latitude of 40 lies 46.3 % of the way from 30 to 50.
  EXPECT_NEAR(m.lon, 109.26, 0.01);
}

TEST(FbFill, PeriodOfUseAndTheSourceNamed) {
  const Forecast f = TwoStations();
  EXPECT_EQ(PeriodText(f), "25 Dec 1400Z to 25 Dec 2100Z");
  EXPECT_EQ(ChoiceText({&f, nullptr, 0, f.valid}), "FB 251800Z");
}

TEST(FbStations, PlacedByTheVorElseTheAirportWithK) {
  std::map<std::string, WaypointRec> db;
  db["ABQ"] = WaypointRec{0, "ABQ", 35, 2.6, 106, 48.9, 0, 5740, "ALBUQUERQUE", "", "V", "113.20"};
  db["PHX"] = WaypointRec{0, "PHX", 33, 25.9, 111, 58.2, 0, 1130, "PHOENIX NDB", "", "N", ""};
  db["KPHX"] = WaypointRec{0, "KPHX", 33, 26.0, 112, 0.6, 0, 1135, "PHOENIX", "", "T", "118.70"};
  const WaypointLookup find = [&](const std::string& id) -> std::optional<WaypointRec> {
    auto it = db.find(id);
    if (it == db.end()) return std::nullopt;
    return it->second;
  };
  std::vector<FbStation> stations(3);
  stations[0].ident = "ABQ";
  stations[1].ident = "PHX";
  stations[2].ident = "ZZZ";
  const StationPlacement p = PlaceStations(stations, find);
  ASSERT_EQ(p.placed.size(), 2u);
  EXPECT_EQ(p.placed[0].placed_by, "ABQ");
  EXPECT_EQ(p.placed[0].elevation, 5740);
  EXPECT_EQ(p.placed[1].placed_by, "KPHX");  // the NDB of the same name is no station
  EXPECT_NEAR(p.placed[1].lon, 112.01, 1e-9);
  EXPECT_EQ(p.skipped, (std::vector<std::string>{"ZZZ"}));
}

}  // namespace
}  // namespace aero
