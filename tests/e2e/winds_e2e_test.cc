// The forecast key in the real program and terminal: F2 in the wind direction
// fills the leg's wind and the departure temperature from the kept forecast,
// and a forecast out of date is refused with its period.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "e2e/plan_flow.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"
#include "winds/forecast_file.h"

namespace aero {
namespace {

using testing::Field;
using testing::TempDir;
using testing::TmuxSession;

// Phoenix: 270/10 at 6000 and 270/20 at 9000 ft, +14 C at 6000 ft.
Forecast PhoenixForecast(std::time_t valid) {
  Forecast f;
  f.source = ForecastSource::kFb;
  f.files = {"fb.txt"};
  f.valid = f.read_at = valid;
  f.from = valid - 3 * 3600;
  f.to = valid + 3 * 3600;
  FbStation phx{"PHX", "KPHX", 33.435, 112.0067, 1135, {}};
  phx.groups[1] = {true, false, 270, 10, true, 14};
  phx.groups[2] = {true, false, 270, 20, true, 7};
  f.stations = {phx};
  return f;
}

// From the main menu to the wind direction of leg 1 of KPHX-KSEZ at 7500 ft.
void ToLegOneWind(TmuxSession& tmux) {
  testing::ReachMainMenu(tmux);
  ASSERT_NO_FATAL_FAILURE(testing::RouteToFirstWind(tmux, "7500"));
  ASSERT_TRUE(tmux.WaitFor("or F2 for the forecast wind and temp")) << tmux.Screen();
}

TEST(WindsEndToEnd, F2FillsTheLegFromTheForecastAndRefusesOneOutOfDate) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  const std::time_t now = std::time(nullptr);
  {
    ASSERT_TRUE(SaveForecast(dir.path(), PhoenixForecast(now)).ok);
    TmuxSession tmux(dir.path());
    ASSERT_NO_FATAL_FAILURE(ToLegOneWind(tmux));
    tmux.Key("F2");
    ASSERT_TRUE(tmux.WaitFor("FB PHX valid")) << tmux.Screen();
    EXPECT_NE(tmux.Row(25).find(": 270/15 kt, 75 F"), std::string::npos) << tmux.Row(25);
    EXPECT_NE(tmux.Row(11).find("KPHX-KSEZ    7500    270    15"), std::string::npos) << tmux.Row(11);
    EXPECT_NE(tmux.Row(11).find("temperature (F):      75"), std::string::npos) << tmux.Row(11);
    Field(tmux);        // the filled direction kept
    Field(tmux, "12");  // the speed typed over
    ASSERT_TRUE(tmux.WaitFor("Enter the temperature of the departure airport")) << tmux.Screen();
    for (int n = 0; n < 6; ++n) Field(tmux);
    ASSERT_TRUE(tmux.WaitFor("Remaining at destination:")) << tmux.Screen();
  }
  {
    ASSERT_TRUE(SaveForecast(dir.path(), PhoenixForecast(now - 24 * 3600)).ok);
    TmuxSession tmux(dir.path());
    ASSERT_NO_FATAL_FAILURE(ToLegOneWind(tmux));
    tmux.Key("F2");
    ASSERT_TRUE(tmux.WaitFor("only: not filled")) << tmux.Screen();
    EXPECT_NE(tmux.Row(25).find("Forecast for use " + PeriodText(PhoenixForecast(now - 24 * 3600))),
              std::string::npos)
        << tmux.Row(25);
    EXPECT_NE(tmux.Row(11).find("KPHX-KSEZ    7500      0     0"), std::string::npos) << tmux.Row(11);
  }
}

}  // namespace
}  // namespace aero
