// The weather at an airport at a time, and the figures of a takeoff from it:
// wind components worked by hand, the pressure altitude of the setting.
#include <gtest/gtest.h>

#include "util/date_time.h"
#include "weather/station_weather.h"

namespace aero {
namespace {

std::time_t Utc(int month, int day, int hour, int minute = 0) {
  return UtcSeconds(2026, month, day, hour, minute);
}

Report Decode(const std::string& text) {
  std::string error;
  auto r = DecodeReport(text, Utc(12, 25, 19), {}, error);
  EXPECT_TRUE(r) << error;
  return r.value_or(Report{});
}

Wind WindOf(const std::string& group) {
  return *Decode("METAR KSEZ 251853Z " + group + " 10SM CLR 12/M04 A3002").conditions.wind;
}

// KSEZ 03/21: 5132 ft, true headings 45.8 and 225.8 (OurAirports). The METAR's
// wind 210 at 15 gusting 25 kt, true:
//   runway 03: 210 - 45.8  = 164.2 deg off the nose; cos 164.2 = -0.96222, sin 164.2 = 0.27228
//     headwind 15 x -0.96222 = -14.43 (a tailwind of 14.4), gusts 25 x -0.96222 = -24.06
//     crosswind 15 x 0.27228 = 4.08 from the right,        gusts 25 x 0.27228 = 6.81
//   runway 21: 210 - 225.8 = -15.8 deg;  cos -15.8 = 0.96222, sin -15.8 = -0.27228
//     headwind 14.43, gusts 24.06; crosswind 4.08 from the left (-4.08), gusts -6.81
TEST(WindComponentsTest, SedonaRunwayEndsAgainstTheMetarWind) {
  const Wind wind = WindOf("21015G25KT");
  const WindComponents r03 = HeadwindCrosswind(45.8, wind);
  ASSERT_TRUE(r03.known);
  EXPECT_NEAR(r03.headwind_kt, -14.43, 0.005);
  EXPECT_NEAR(r03.crosswind_kt, 4.08, 0.005);
  EXPECT_NEAR(*r03.gust_headwind_kt, -24.06, 0.005);
  EXPECT_NEAR(*r03.gust_crosswind_kt, 6.81, 0.005);
  const WindComponents r21 = HeadwindCrosswind(225.8, wind);
  EXPECT_NEAR(r21.headwind_kt, 14.43, 0.005);
  EXPECT_NEAR(r21.crosswind_kt, -4.08, 0.005);
  EXPECT_NEAR(*r21.gust_headwind_kt, 24.06, 0.005);
  EXPECT_NEAR(*r21.gust_crosswind_kt, -6.81, 0.005);
  EXPECT_EQ(MostIntoWind({45.8, 225.8}, wind), 1u);
}

TEST(WindComponentsTest, CalmVariableMetresPerSecondAndEndsWithoutHeading) {
  const WindComponents calm = HeadwindCrosswind(45.8, WindOf("00000KT"));
  EXPECT_TRUE(calm.known);
  EXPECT_DOUBLE_EQ(calm.headwind_kt, 0);
  EXPECT_DOUBLE_EQ(calm.crosswind_kt, 0);
  EXPECT_FALSE(calm.gust_headwind_kt);
  EXPECT_FALSE(HeadwindCrosswind(45.8, WindOf("VRB05KT")).known);
  // 10 m/s straight down runway 09: 19.44 kt of headwind, none across.
  const WindComponents mps = HeadwindCrosswind(90, WindOf("09010MPS"));
  EXPECT_NEAR(mps.headwind_kt, 19.438, 0.001);
  EXPECT_NEAR(mps.crosswind_kt, 0, 1e-9);
  // A direct crosswind from the left of runway 36.
  EXPECT_NEAR(HeadwindCrosswind(360, WindOf("27020KT")).crosswind_kt, -20, 1e-6);
  EXPECT_FALSE(MostIntoWind({45.8, 225.8}, WindOf("00000KT")));
  EXPECT_FALSE(MostIntoWind({std::nullopt, std::nullopt}, WindOf("21015KT")));
  EXPECT_EQ(MostIntoWind({std::nullopt, 45.8}, WindOf("21015KT")), 1u);  // a tailwind, but the only end known
}

TEST(PressureAltitudeTest, FromTheSettingInEitherUnit) {
  EXPECT_DOUBLE_EQ(PressureAltitudeFt(4830, Altimeter{30.02, false}), 4730);
  EXPECT_DOUBLE_EQ(PressureAltitudeFt(4830, Altimeter{29.92, false}), 4830);
  EXPECT_NEAR(PressureAltitudeFt(4830, Altimeter{29.42, false}), 5330, 1e-9);
  EXPECT_NEAR(PressureAltitudeFt(0, Altimeter{1013, true}), 6.14, 0.01);  // 1013 hPa = 29.914 inHg
  EXPECT_DOUBLE_EQ(FahrenheitFromCelsius(-4), 24.8);
}

class StationWeatherTest : public ::testing::Test {
 protected:
  const std::vector<Report> reports_ = {
      Decode("METAR KSEZ 251753Z 20010KT 10SM CLR 11/M04 A3003"),
      Decode("TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050 FM252200 24015G25KT 5SM -SHRA BKN030 "
             "TEMPO 2600/2604 2SM TSRA BKN015CB BECMG 2614/2616 30010KT 9999 NSW SKC"),
      Decode("SPECI KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002"),
      Decode("METAR KFLG 251857Z 36008KT 10SM CLR M01/M05 A2981"),
  };
};

TEST_F(StationWeatherTest, LatestObservationOfTheStation) {
  const StationWeather w = ObservedWeather(reports_, "KSEZ");
  ASSERT_TRUE(w.report);
  EXPECT_EQ(w.report->kind, ReportKind::kSpeci);
  EXPECT_EQ(w.conditions.wind->speed, 15);
  EXPECT_FALSE(ObservedWeather(reports_, "KPHX").report);
}

TEST_F(StationWeatherTest, TafPeriodInForceAtEachTime) {
  const StationWeather first = ForecastWeather(reports_, "KSEZ", Utc(12, 25, 20));
  EXPECT_EQ(first.conditions.wind->direction, 210);
  EXPECT_EQ(first.period_to, Utc(12, 25, 22));
  EXPECT_TRUE(first.possible.empty());

  const StationWeather tempo = ForecastWeather(reports_, "KSEZ", Utc(12, 26, 2));
  EXPECT_EQ(tempo.conditions.wind->direction, 240);
  EXPECT_EQ(CategoryOf(tempo.conditions), FlightCategory::kMvfr);
  ASSERT_EQ(tempo.possible.size(), 1u);
  EXPECT_EQ(tempo.possible[0].kind, ChangeKind::kTempo);

  // The change under way is a possibility, not yet the forecast.
  const StationWeather becoming = ForecastWeather(reports_, "KSEZ", Utc(12, 26, 15));
  EXPECT_EQ(becoming.conditions.wind->direction, 240);
  ASSERT_EQ(becoming.possible.size(), 1u);
  EXPECT_EQ(becoming.possible[0].kind, ChangeKind::kBecoming);

  // Complete: its wind, visibility and sky over the FM period's, its NSW ending the showers.
  const StationWeather become = ForecastWeather(reports_, "KSEZ", Utc(12, 26, 17));
  EXPECT_EQ(become.conditions.wind->direction, 300);
  EXPECT_TRUE(become.conditions.weather.empty());
  EXPECT_EQ(become.conditions.clear_sky, "SKC");
  EXPECT_EQ(CategoryOf(become.conditions), FlightCategory::kVfr);

  EXPECT_FALSE(ForecastWeather(reports_, "KSEZ", Utc(12, 26, 18)).report);  // the validity has ended
}

TEST_F(StationWeatherTest, WeatherAtTakesTheTafOnlyAfterTheObservation) {
  EXPECT_EQ(WeatherAt(reports_, "KSEZ", std::nullopt).report->kind, ReportKind::kSpeci);
  EXPECT_EQ(WeatherAt(reports_, "KSEZ", Utc(12, 25, 18, 30)).report->kind, ReportKind::kSpeci);
  EXPECT_EQ(WeatherAt(reports_, "KSEZ", Utc(12, 26, 2)).report->kind, ReportKind::kTaf);
  // No TAF of the station: its observation.
  EXPECT_EQ(WeatherAt(reports_, "KFLG", Utc(12, 26, 2)).report->station, "KFLG");
}

}  // namespace
}  // namespace aero
