#include "winds/forecast_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "support/temp_dir.h"

namespace aero {
namespace {

Forecast SampleFb() {
  Forecast f;
  f.source = ForecastSource::kFb;
  f.files = {"fb low.txt"};
  f.valid = UtcSeconds(2026, 12, 25, 18, 0);
  f.from = UtcSeconds(2026, 12, 25, 14, 0);
  f.to = UtcSeconds(2026, 12, 25, 21, 0);
  f.read_at = UtcSeconds(2026, 12, 25, 13, 58);
  FbStation s{"ABQ", "ABQ", 35.0433, 106.815, 5740, {}};
  s.groups[2] = {true, false, 270, 14, true, 3};
  s.groups[0] = {true, true, 0, 0, false, 0};
  s.groups[8] = {true, false, 250, 199, true, -59};
  f.stations = {s};
  return f;
}

Forecast SampleGrib() {
  Forecast f;
  f.source = ForecastSource::kGrib;
  f.files = {"gfs.t12z.pgrb2.0p25.f006"};
  f.valid = f.from = f.to = f.read_at = UtcSeconds(2026, 12, 25, 18, 0);
  GribGrid& g = f.grid;
  g.lat0 = 31, g.lon0 = -116, g.dlat = g.dlon = 0.25, g.nlat = 2, g.nlon = 3;
  g.levels_hpa = {850, 700};
  for (int i = 0; i < 12; ++i) {
    g.u.push_back(i * 1.25f);
    g.v.push_back(-i * 0.5f);
    g.t.push_back(i == 5 ? NAN : 270.5f + i);
  }
  return f;
}

TEST(ForecastFile, KeepsEveryFigureOfBothSources) {
  testing::TempDir dir;
  for (const Forecast& f : {SampleFb(), SampleGrib()}) {
    ASSERT_TRUE(SaveForecast(dir.path(), f).ok);
    const auto back = LoadForecast(dir.path());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->source, f.source);
    EXPECT_EQ(back->files, f.files);
    EXPECT_EQ(back->valid, f.valid);
    EXPECT_EQ(back->from, f.from);
    EXPECT_EQ(back->to, f.to);
    EXPECT_EQ(back->read_at, f.read_at);
    ASSERT_EQ(back->stations.size(), f.stations.size());
    for (std::size_t s = 0; s < f.stations.size(); ++s) {
      EXPECT_EQ(back->stations[s].groups, f.stations[s].groups);
      EXPECT_EQ(back->stations[s].placed_by, f.stations[s].placed_by);
      EXPECT_DOUBLE_EQ(back->stations[s].lat, f.stations[s].lat);
      EXPECT_DOUBLE_EQ(back->stations[s].lon, f.stations[s].lon);
    }
    EXPECT_EQ(back->grid.levels_hpa, f.grid.levels_hpa);
    EXPECT_EQ(back->grid.u, f.grid.u);
    EXPECT_EQ(back->grid.v, f.grid.v);
    for (std::size_t i = 0; i < f.grid.t.size(); ++i) {
      EXPECT_EQ(std::isnan(back->grid.t[i]), std::isnan(f.grid.t[i]));
      if (!std::isnan(f.grid.t[i])) {
        EXPECT_EQ(back->grid.t[i], f.grid.t[i]);
      }
    }
  }
  // The second save kept the first file as WINDS.ASB.BAK.
  EXPECT_TRUE(std::filesystem::exists(dir / "WINDS.ASB.BAK"));
}

TEST(ForecastFile, NoFileIsNoForecastAndADamagedOneIsRefusedWithItsLine) {
  testing::TempDir dir;
  EXPECT_FALSE(LoadForecast(dir.path()));
  const std::string whole = ForecastFileText(SampleGrib());
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {whole.substr(0, whole.size() - 5), "WINDS.ASB ends too soon, after line 13"},
      {whole.substr(0, whole.find("LEVELS")), "WINDS.ASB ends too soon, after line 8"},
      {"AEROSCRIBE WINDS 2\r\n", "WINDS.ASB line 1: not a forecast kept by aeroscribe-data winds"},
      {std::string(whole).replace(whole.find("1.25"), 4, "1.2x"), "WINDS.ASB line 10: '1.2x' is not a number"},
      {std::string(whole).replace(whole.find("1.25"), 4, "1e30"), "WINDS.ASB line 10: '1e30' is no wind"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "WINDS.ASB", std::ios::binary | std::ios::trunc) << c.text;
    try {
      LoadForecast(dir.path());
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const WindsError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace aero
