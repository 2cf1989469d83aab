// The forecast key in the real program and terminal: F2 in the wind direction
// asks the departure time, then fills the leg's wind and the departure
// temperature from the kept forecast of that time; one out of date fills nothing.
#include <gtest/gtest.h>

#include <cstdio>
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

// Phoenix: 270/10 at 6000 and 270/20 at 9000 ft, +14 C at 6000 ft, in the
// period from `from` to `to`.
Forecast PhoenixForecast(std::time_t valid, std::time_t from, std::time_t to, int dir = 270) {
  Forecast f;
  f.source = ForecastSource::kFb;
  f.files = {"fb.txt"};
  f.valid = f.read_at = valid;
  f.from = from;
  f.to = to;
  FbStation phx{"PHX", "KPHX", 33.435, 112.0067, 1135, {}};
  phx.groups[1] = {true, false, dir, 10, true, 14};
  phx.groups[2] = {true, false, dir, 20, true, 7};
  f.stations = {phx};
  return f;
}

// From the main menu to the wind direction of leg 1 of KPHX-KSEZ at 7500 ft.
void ToLegOneWind(TmuxSession& tmux) {
  testing::ReachMainMenu(tmux);
  ASSERT_NO_FATAL_FAILURE(testing::RouteToFirstWind(tmux, "7500"));
  ASSERT_TRUE(tmux.WaitFor("or F2 for the forecast wind and temp")) << tmux.Screen();
}

std::string DayTime(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%02d%02d%02dZ", tm.tm_mday, tm.tm_hour, tm.tm_min);
  return text;
}

// The 6-hour bulletin for use around now and the 12-hour one for the hours
// after: F2 asks the departure time in a box over the data screen, and a time
// typed in the 12-hour period fills the leg from that bulletin.
TEST(WindsEndToEnd, F2AsksTheDepartureTimeAndFillsFromTheBulletinOfItsPeriod) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  const std::time_t now = std::time(nullptr) / 3600 * 3600;
  const Forecast six = PhoenixForecast(now + 3 * 3600, now - 3600, now + 6 * 3600, 270);
  const Forecast twelve = PhoenixForecast(now + 9 * 3600, now + 6 * 3600, now + 15 * 3600, 200);
  ASSERT_TRUE(SaveForecasts(dir.path(), {six, twelve}).ok);
  TmuxSession tmux(dir.path());
  ASSERT_NO_FATAL_FAILURE(ToLegOneWind(tmux));
  tmux.Key("F2");
  ASSERT_TRUE(tmux.WaitFor("Departure time (UTC)")) << tmux.Screen();
  EXPECT_NE(tmux.Row(25).find("Enter the departure date (UTC) as YYYY-MM-DD"), std::string::npos) << tmux.Row(25);
  EXPECT_NE(tmux.Row(20).find("Date: "), std::string::npos) << tmux.Row(20);
  EXPECT_NE(tmux.Row(20).find("Time: "), std::string::npos) << tmux.Row(20);
  const std::time_t departure = now + 8 * 3600;
  std::tm tm{};
  gmtime_r(&departure, &tm);
  char date[48], clock[48];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  std::snprintf(clock, sizeof clock, "%02d%02d", tm.tm_hour, tm.tm_min);
  Field(tmux, date);
  ASSERT_TRUE(tmux.WaitFor("Enter the departure time (UTC)")) << tmux.Screen();
  Field(tmux, clock);
  const std::string footer = "FB " + DayTime(twelve.valid) + ": 200/15 kt at PHX, 75 F at PHX";
  ASSERT_TRUE(tmux.WaitFor(footer)) << tmux.Screen();
  EXPECT_NE(tmux.Row(11).find("KPHX-KSEZ    7500    200    15"), std::string::npos) << tmux.Row(11);
  EXPECT_NE(tmux.Row(11).find("temperature (F):      75"), std::string::npos) << tmux.Row(11);
  EXPECT_NE(tmux.Row(9).find("Departure (UTC):"), std::string::npos) << tmux.Row(9);
  EXPECT_EQ(tmux.Screen().find("Departure time (UTC)"), std::string::npos) << "the box is still there";
  Field(tmux);        // the filled direction kept
  Field(tmux, "12");  // the speed typed over
  ASSERT_TRUE(tmux.WaitFor("Enter the temperature of the departure airport")) << tmux.Screen();
  for (int n = 0; n < 6; ++n) Field(tmux);
  ASSERT_TRUE(tmux.WaitFor("Remaining at destination:")) << tmux.Screen();
}

// A forecast whose period is over fills nothing, and the footer names the
// moment no forecast was kept for.
TEST(WindsEndToEnd, AForecastOutOfDateFillsNothing) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  const std::time_t now = std::time(nullptr);
  ASSERT_TRUE(SaveForecast(dir.path(), PhoenixForecast(now - 24 * 3600, now - 27 * 3600, now - 21 * 3600)).ok);
  TmuxSession tmux(dir.path());
  ASSERT_NO_FATAL_FAILURE(ToLegOneWind(tmux));
  tmux.Key("F2");
  ASSERT_TRUE(tmux.WaitFor("Departure time (UTC)")) << tmux.Screen();
  Field(tmux);
  Field(tmux);
  ASSERT_TRUE(tmux.WaitFor("No forecast kept for ")) << tmux.Screen();
  EXPECT_NE(tmux.Row(25).find(": aeroscribe-data winds --show lists them"), std::string::npos) << tmux.Row(25);
  EXPECT_NE(tmux.Row(11).find("KPHX-KSEZ    7500      0     0"), std::string::npos) << tmux.Row(11);
}

}  // namespace
}  // namespace aero
