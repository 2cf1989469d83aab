// The forecasts kept side by side: which one a moment is filled from, and what
// keeping new ones drops.
#include "winds/forecast_set.h"

#include <gtest/gtest.h>

#include <cmath>

#include "winds/forecast_limits.h"
#include "winds/std_atmosphere.h"
#include "winds/wind_fill.h"

namespace aero {
namespace {

std::time_t At(int day, int hour, int minute = 0) { return UtcSeconds(2026, 1, day, hour, minute); }

// An FB bulletin of one station whose 9000 ft wind is `dir`/`speed`.
Forecast Fb(std::time_t valid, std::time_t from, std::time_t to, int dir, int speed, std::time_t read_at = 0) {
  Forecast f;
  f.source = ForecastSource::kFb;
  f.valid = valid, f.from = from, f.to = to, f.read_at = read_at;
  FbStation prc{"PRC", "PRC", 34.7, 112.5, 5045, {}};
  prc.groups[2] = {true, false, dir, speed, true, 5};
  f.stations = {prc};
  return f;
}

// The 6-, 12- and 24-hour bulletins of the 0000Z issue, each with its period.
std::vector<Forecast> ThreeBulletins() {
  return {Fb(At(4, 6), At(4, 2), At(4, 9), 250, 20), Fb(At(4, 12), At(4, 9), At(4, 18), 270, 30),
          Fb(At(5, 0), At(4, 18), At(5, 6), 290, 40)};
}

// A GRIB2 forecast of one 2 x 2 grid over Prescott: u and v in m/s, t in K everywhere.
Forecast Grib(std::time_t valid, float u, float v, float t) {
  Forecast f;
  f.source = ForecastSource::kGrib;
  f.valid = valid, f.from = valid - kGribHalfPeriod, f.to = valid + kGribHalfPeriod;
  GribGrid& g = f.grid;
  g.lat0 = 34, g.lon0 = -113, g.dlat = g.dlon = 1, g.nlat = g.nlon = 2;
  g.levels_hpa = {700};
  g.u.assign(4, u), g.v.assign(4, v), g.t.assign(4, t);
  return f;
}

TEST(ForecastSet, EachBulletinServesItsOwnPeriod) {
  const std::vector<Forecast> kept = ThreeBulletins();
  const struct {
    std::time_t moment;
    int expected;  // the bulletin, from 0; -1 none
  } cases[] = {
      {At(4, 1, 59), -1}, {At(4, 2), 0}, {At(4, 8), 0}, {At(4, 10, 30), 1}, {At(4, 17), 1},
      {At(4, 9), 1},  // one period ends and the next begins: as near to both, the later
      {At(4, 23), 2}, {At(5, 6), 2}, {At(5, 6, 1), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UtcText(c.moment));
    const auto choice = ChooseForecast(kept, c.moment);
    if (c.expected < 0) {
      EXPECT_FALSE(choice);
      continue;
    }
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->first, &kept[c.expected]);
    EXPECT_EQ(choice->second, nullptr);
  }
}

// Between two GRIB2 forecasts the wind and temperature go linearly in time as
// components: 270/20 m/s at 0900Z and 360/20 at 1200Z give at 1000Z two thirds
// of the westerly and a third of the northerly.
TEST(ForecastSet, GribForecastsAreInterpolatedInTimeBetweenTheTwoAroundTheMoment) {
  const std::vector<Forecast> kept = {Grib(At(4, 9), 20, 0, 270), Grib(At(4, 12), 0, -20, 282),
                                      Grib(At(4, 21), 10, 0, 290), Fb(At(4, 18), At(4, 14), At(4, 21), 250, 20)};
  const auto choice = ChooseForecast(kept, At(4, 10));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->first, &kept[0]);
  EXPECT_EQ(choice->second, &kept[1]);
  EXPECT_NEAR(choice->weight, 1.0 / 3, 1e-12);
  EXPECT_EQ(ChoiceText(*choice), "GRIB2 040900-1200Z");
  const double alt = PressureAltitudeFt(700);
  const PointForecast w = WindAt(*choice, 34.5, 112.5, alt);
  const double u = 20.0 * 2 / 3, v = -20.0 / 3;
  EXPECT_NEAR(w.speed, std::hypot(u, v) * 3600 / 1852, 1e-6);
  EXPECT_NEAR(w.direction, std::atan2(-u, -v) * 57.295778 + 360, 1e-3);
  EXPECT_NEAR(TemperatureAt(*choice, 34.5, 112.5, alt).temp_c, 274 - 273.15, 1e-4);
  // 1200Z to 2100Z is more than kGribMaxStep: each serves its own 90 minutes
  // only, and the bulletin the hours between.
  const auto alone = ChooseForecast(kept, At(4, 13, 30));
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->first, &kept[1]);
  EXPECT_EQ(alone->second, nullptr);
  const auto fb = ChooseForecast(kept, At(4, 16));
  ASSERT_TRUE(fb);
  EXPECT_EQ(fb->first, &kept[3]);
  // Where a grid serves, it comes before the bulletin.
  EXPECT_EQ(ChooseForecast(kept, At(4, 20))->first, &kept[2]);
  EXPECT_EQ(ChooseForecast(kept, At(4, 12))->first, &kept[1]);
  EXPECT_EQ(ChooseForecast(kept, At(4, 12))->second, nullptr);
}

// Keeping new forecasts replaces one of the same source and valid time and
// drops those no moment from now on is filled from; a GRIB2 forecast stays
// while the moments up to the next one are interpolated with it.
TEST(ForecastSet, KeepingDropsWhatHasPassedAndReplacesTheSameForecast) {
  std::vector<Forecast> before = ThreeBulletins();
  before.push_back(Grib(At(4, 3), 1, 1, 280));
  before.push_back(Grib(At(4, 6), 1, 1, 280));
  Forecast renewed = Fb(At(4, 12), At(4, 9), At(4, 18), 300, 10, At(4, 3));
  const KeptChange change = KeepForecasts(before, {renewed}, At(4, 5));
  // 0300Z serves until 0430Z alone, but until 0600Z with the next: kept.
  ASSERT_EQ(change.kept.size(), 5u);
  EXPECT_EQ(change.kept[1].stations[0].groups[2].direction, 300);  // the renewed 12-hour bulletin, in its place
  EXPECT_EQ(change.added, std::vector<std::size_t>{1});
  EXPECT_EQ(change.replaced.size(), 1u);
  EXPECT_TRUE(change.passed.empty());

  const KeptChange later = KeepForecasts(change.kept, {Fb(At(5, 12), At(5, 9), At(5, 18), 200, 5)}, At(4, 10));
  // At 1000Z the 6-hour bulletin (to 0900Z) and both grids (to 0730Z) have passed.
  ASSERT_EQ(later.passed.size(), 3u);
  ASSERT_EQ(later.kept.size(), 3u);
  EXPECT_EQ(later.kept[0].valid, At(4, 12));
  EXPECT_EQ(later.kept[2].valid, At(5, 12));
  for (const Forecast& f : later.kept) EXPECT_EQ(f.source, ForecastSource::kFb);
}

TEST(ForecastSet, TheKeptForecastsTogetherStayWithinTheLimitsOfOne) {
  Forecast big = Grib(At(4, 9), 1, 1, 280);
  big.grid.nlat = 1000, big.grid.nlon = 1000;
  big.grid.levels_hpa = {850, 700};  // 2 million points
  EXPECT_EQ(KeptForecastsProblem({big, big}), "");
  EXPECT_EQ(KeptForecastsProblem({big, big, Grib(At(4, 12), 1, 1, 280)}),
            "the forecasts kept would hold 4000004 grid points together, more than 4000000");
  EXPECT_EQ(KeptForecastsProblem(std::vector<Forecast>(kMaxKeptForecasts + 1, ThreeBulletins()[0])),
            "65 forecasts, more than are kept side by side (64)");
}

}  // namespace
}  // namespace aero
