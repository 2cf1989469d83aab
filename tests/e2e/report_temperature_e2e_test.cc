// The report key in the real program and terminal: F2 in the departure
// temperature fills it from Phoenix's METAR kept in WEATHER.ASB, and the plan's
// takeoff box names the report's altimeter setting it was worked from.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "e2e/plan_flow.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"
#include "weather/report.h"
#include "weather/weather_file.h"

namespace aero {
namespace {

using testing::Field;
using testing::TempDir;
using testing::TmuxSession;

TEST(ReportTemperatureEndToEnd, F2FillsTheMetarsTemperatureAndTheTakeoffBoxNamesItsAltimeter) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  // Issued ten minutes ago, as a pilot would have saved it.
  const std::time_t issued = std::time(nullptr) / 60 * 60 - 600;
  std::tm tm{};
  gmtime_r(&issued, &tm);
  char text[96];
  std::snprintf(text, sizeof text, "METAR KPHX %02d%02d%02dZ 27008KT 10SM CLR 25/M02 A3042", tm.tm_mday, tm.tm_hour,
                tm.tm_min);
  std::string error;
  const auto metar = DecodeReport(text, issued + 600, {}, error);
  ASSERT_TRUE(metar) << error;
  ASSERT_TRUE(SaveWeather(dir.path(), {*metar}).ok);

  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);
  ASSERT_NO_FATAL_FAILURE(testing::RouteToFirstWind(tmux, "7500"));
  Field(tmux, "270");
  Field(tmux, "10");
  ASSERT_TRUE(tmux.WaitFor("or F2 for its METAR")) << tmux.Screen();
  tmux.Key("F2");
  // 25 C is 77 F.
  ASSERT_TRUE(tmux.WaitFor(std::string(text).substr(0, 18) + ": 25 C = 77 F, A30.42")) << tmux.Screen();
  EXPECT_NE(tmux.Row(11).find("temperature (F):     77"), std::string::npos) << tmux.Row(11);
  for (int n = 0; n < 6; ++n) Field(tmux);  // the temperature filled, fuel, power, descent, costs
  ASSERT_TRUE(tmux.WaitFor("Remaining at destination:")) << tmux.Screen();
  // Phoenix, 1135 ft, under 30.42: 635 ft of pressure altitude.
  EXPECT_NE(tmux.Row(13).find("Altimeter: 30.42 METAR"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Row(14).find("Press alt:   635 ft"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Row(1).find("Airport temp:  77 F"), std::string::npos) << tmux.Row(1);
}

}  // namespace
}  // namespace aero
