#include "winds/forecast_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "fuzz/winds_exercise.h"
#include "support/temp_dir.h"
#include "winds/forecast_limits.h"

namespace aero {
namespace {

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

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

TEST(ForecastFile, KeepsEveryFigureOfBothSourcesSideBySide) {
  testing::TempDir dir;
  const std::vector<Forecast> kept = {SampleFb(), SampleGrib()};
  ASSERT_TRUE(SaveForecasts(dir.path(), kept).ok);
  const std::vector<Forecast> read = LoadForecasts(dir.path());
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const Forecast& f = kept[k];
    const Forecast* back = &read[k];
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
  // A second save keeps the first file as WINDS.ASB.BAK.
  ASSERT_TRUE(SaveForecast(dir.path(), SampleFb()).ok);
  EXPECT_EQ(LoadForecasts(dir.path()).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir / "WINDS.ASB.BAK"));
}

// A WINDS.ASB of the first version, which held one forecast and no count, is
// read as it stands.
TEST(ForecastFile, AFileOfTheFirstVersionIsReadAsOneForecast) {
  std::string text = ForecastFileText({SampleFb()});
  text = Replaced(Replaced(text, "AEROSCRIBE WINDS 2", "AEROSCRIBE WINDS 1"), "FORECASTS 1\r\n", "");
  const std::vector<Forecast> read = ParseForecastFile(text);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].stations[0].groups, SampleFb().stations[0].groups);
  EXPECT_EQ(read[0].to, SampleFb().to);
}

TEST(ForecastFile, NoFileIsNoForecastAndADamagedOneIsRefusedWithItsLine) {
  testing::TempDir dir;
  EXPECT_TRUE(LoadForecasts(dir.path()).empty());
  const std::string whole = ForecastFileText({SampleGrib()});
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {whole.substr(0, whole.size() - 5), "WINDS.ASB ends too soon, after line 14"},
      {whole.substr(0, whole.find("LEVELS")), "WINDS.ASB ends too soon, after line 9"},
      {"AEROSCRIBE WINDS 3\r\n", "WINDS.ASB line 1: not a forecast kept by aeroscribe-data winds"},
      {"AEROSCRIBE WINDS 2\r\nFORECASTS 65\r\n", "WINDS.ASB line 2: '65' is not a whole number from 0 to 64"},
      {std::string(whole).replace(whole.find("1.25"), 4, "1.2x"), "WINDS.ASB line 11: '1.2x' is not a number"},
      {std::string(whole).replace(whole.find("1.25"), 4, "1e30"), "WINDS.ASB line 11: '1e30' is no wind"},
      // Content that no forecast has, as the forecast fuzzer found it.
      {Replaced(whole, "LEVELS 2 850 700", "LEVELS 2 8" + std::string(62, '0') + " 700"),
       "WINDS.ASB line 10: '8" + std::string(62, '0') + "' is no level: whole hPa from 50 to 1100"},
      {Replaced(whole, "LEVELS 2 850 700", "LEVELS 2 0 700"), "WINDS.ASB line 10: '0' is no level: whole hPa from 50 to 1100"},
      {Replaced(whole, "LEVELS 2 850 700", "LEVELS 2 850.5 700"),
       "WINDS.ASB line 10: '850.5' is no level: whole hPa from 50 to 1100"},
      {Replaced(whole, "LEVELS 2 850 700", "LEVELS 2 700 850"),
       "WINDS.ASB line 10: the levels are out of order: 850 hPa after 700 hPa"},
      {Replaced(whole, "LEVELS 2 850 700", "LEVELS 2 850 850"),
       "WINDS.ASB line 10: the levels are out of order: 850 hPa after 850 hPa"},
      {Replaced(whole, "TO 2026-12-25T18:00Z", "TO 2026-12-25T17:59Z"),
       "WINDS.ASB line 7: the period of use ends before it begins"},
      {Replaced(whole, "GRID 2 3 31.0000 -116.0000 0.2500", "GRID 2 3 80.0000 -116.0000 20.0000"),
       "WINDS.ASB line 9: the grid reaches beyond a pole"},
      {Replaced(whole, "GRID 2 3 31.0000 -116.0000", "GRID 2 3 31.0000 200.0000"),
       "WINDS.ASB line 9: the grid reaches beyond the globe's longitudes"},
      {Replaced(whole, "GRID 2 3 31.0000 -116.0000 0.2500 0.2500", "GRID 2000 1001 31.0000 -116.0000 0.0100 0.0100"),
       "WINDS.ASB line 10: a grid of 2000 x 1001 points on 2 levels is 4004000 points, more than a forecast can hold "
       "(4000000)"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "WINDS.ASB", std::ios::binary | std::ios::trunc) << c.text;
    try {
      LoadForecasts(dir.path());
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const WindsError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Side by side, the forecasts hold no more stations, grid points and files
// together than one forecast may: the reader refuses more at the block that
// goes beyond, and the writer never writes it.
TEST(ForecastFile, TheForecastsKeptTogetherStayWithinTheLimitsOfOne) {
  Forecast many = SampleFb();
  many.stations.assign(static_cast<std::size_t>(kMaxStations), many.stations[0]);
  Forecast files = SampleFb();
  files.files.assign(kMaxForecastFiles, "fb.txt");
  const struct {
    std::vector<Forecast> kept;
    std::string message;
  } cases[] = {
      {{many, SampleFb()},
       "line " + std::to_string(kMaxStations + 17) +
           ": with the forecasts before it, more stations than the forecasts kept together hold (46656)"},
      {{files, SampleFb()},
       "line " + std::to_string(kMaxForecastFiles + 12) +
           ": more FILE lines than the 1000 files the forecasts kept are read from"},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    ASSERT_TRUE(SaveForecasts(dir.path(), {c.kept[0]}).ok);  // each alone is kept
    const std::string text = ForecastFileText(c.kept);
    try {
      ParseForecastFile(text);
      ADD_FAILURE() << "read";
    } catch (const WindsError& e) {
      EXPECT_EQ(std::string(e.what()), "WINDS.ASB " + c.message);
    }
    EXPECT_THROW(SaveForecasts(dir.path(), c.kept), WindsError);
    EXPECT_EQ(LoadForecasts(dir.path()).size(), 1u);
  }
  std::vector<Forecast> too_many(kMaxKeptForecasts + 1, SampleFb());
  EXPECT_THROW(SaveForecasts(dir.path(), too_many), WindsError);
}

// The inputs kept from the forecast fuzzer (content that no forecast has, once
// accepted and filled legs from), replayed through its own check: each keeps
// the reader's promises now, refused as damage with its line.
TEST(ForecastFile, FuzzerFindingsKeepTheReadersPromises) {
  const std::filesystem::path kept = std::filesystem::path(AERO_SOURCE_DIR) / "fuzz/corpus/winds_fuzz";
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kept)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(fuzzing::KeptForecastProblem(text), "");
    try {
      ParseForecastFile(text);
    } catch (const WindsError& e) {
      const std::string said = e.what();
      EXPECT_TRUE(said.rfind("WINDS.ASB line ", 0) == 0 || said.rfind("WINDS.ASB ends too soon", 0) == 0) << said;
    }
    ++replayed;
  }
  EXPECT_GE(replayed, 4);
}

// The writer keeps only what its reader reads back: a forecast the reader would
// refuse is refused before anything is written, and the one kept before stays
// as it was, without a .BAK.
TEST(ForecastFile, WhatTheReaderWouldRefuseIsNeverWritten) {
  testing::TempDir dir;
  ASSERT_TRUE(SaveForecast(dir.path(), SampleFb()).ok);
  const std::string kept = ForecastFileText({SampleFb()});
  const struct {
    const char* why;
    std::function<void(Forecast&)> spoil;
    const char* message;
  } cases[] = {
      {"more rows than a forecast holds", [](Forecast& f) {
         GribGrid& g = f.grid;
         g.nlat = 2001, g.dlat = 0.005;
         g.levels_hpa = {850};
         g.u.assign(static_cast<std::size_t>(g.nlat) * g.nlon, 1.0f), g.v = g.u, g.t.assign(g.u.size(), 270.0f);
       }, "line 9: '2001' is not a whole number from 2 to 2000"},
      {"a level of 8 x 10^62 hPa", [](Forecast& f) { f.grid.levels_hpa[0] = 8e62; }, "line 10: '8"},
      {"levels out of order", [](Forecast& f) { std::swap(f.grid.levels_hpa[0], f.grid.levels_hpa[1]); },
       "line 10: the levels are out of order"},
      {"a period that ends before it begins", [](Forecast& f) { f.to = f.from - 60; },
       "line 7: the period of use ends before it begins"},
      {"a wind no atmosphere has", [](Forecast& f) { f.grid.u[3] = 1e30f; }, "line 12: '"},
      {"a temperature no atmosphere has", [](Forecast& f) { f.grid.t[0] = 50; }, "line 11: '50.00' is no temperature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Forecast f = SampleGrib();
    c.spoil(f);
    try {
      SaveForecast(dir.path(), f);
      ADD_FAILURE() << "kept";
    } catch (const WindsError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("it would not be read back: WINDS.ASB ") + c.message),
                std::string::npos)
          << e.what();
    }
    std::ifstream in(dir / "WINDS.ASB", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == kept) << "WINDS.ASB changed";
    EXPECT_FALSE(std::filesystem::exists(dir / "WINDS.ASB.BAK"));
  }
}

}  // namespace
}  // namespace aero
