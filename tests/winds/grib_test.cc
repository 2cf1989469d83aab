#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "support/temp_dir.h"
#include "winds/grib_maker.h"
#include "winds/grib_reader.h"
#include "winds/std_atmosphere.h"
#include "winds/wind_fill.h"

namespace aero {
namespace {

using test::GribField;
using test::GribLayout;
using test::PlaneFields;
using test::WriteConstantGrib;
using test::WriteGrib;

constexpr double kKtPerMs = 1.943844;

std::string AreaOf(const GeoBox& b) {
  return std::to_string(b.south) + " " + std::to_string(b.west) + " " + std::to_string(b.north) + " " +
         std::to_string(b.east);
}
const GeoBox kWholeGrid{-90, -180, 90, 180};

Forecast GribForecastOf(const std::filesystem::path& file, const GeoBox& box = kWholeGrid) {
  GribRead read = ReadGribFiles({file}, box);
  EXPECT_EQ(read.forecasts.size(), 1u);
  Forecast f;
  f.source = ForecastSource::kGrib;
  f.grid = std::move(read.forecasts.front().grid);
  f.valid = read.forecasts.front().valid;
  return f;
}

// The wind of components u and v (m/s), as a pilot reads it: from where, kt.
void ExpectWind(const PointForecast& p, double u, double v) {
  double from = std::atan2(-u, -v) * 180 / M_PI;
  if (from <= 0) from += 360;
  EXPECT_NEAR(p.speed, std::hypot(u, v) * kKtPerMs, 1e-3);
  EXPECT_NEAR(p.direction, from, 1e-3);
}

TEST(StandardAtmosphere, PressureLevelsStandForTheirAltitudes) {
  const struct {
    double hpa, ft;
  } cases[] = {{1013.25, 0}, {850, 4781}, {700, 9882}, {500, 18289}, {300, 30065}, {250, 33999}, {200, 38662}, {50, 67507}};
  for (const auto& c : cases) EXPECT_NEAR(PressureAltitudeFt(c.hpa), c.ft, 2) << c.hpa;
}

// u = lat + p/100, v = -lon/2 - 50, t = 200 + p/10 - lat/10 (kelvin) on each
// level: planes, which the bilinear interpolation gives back exactly.
TEST(GribForecast, ValuesBetweenGridPointsAndLevelsComeFromTheFourPointsAndTwoLevels) {
  testing::TempDir dir;
  for (bool south_first : {false, true}) {
    SCOPED_TRACE(south_first ? "rows from the south" : "rows from the north, as GFS writes them");
    GribLayout layout;
    layout.j_positive = south_first;
    layout.lat_first = south_first ? 32 : 36;
    layout.lon_first = 240;  // 120 W
    const auto file = dir / (south_first ? "s.grib2" : "n.grib2");
    WriteGrib(file, layout, PlaneFields({850, 700, 500}));
    const Forecast f = GribForecastOf(file);
    EXPECT_EQ(UtcText(f.valid), "2026-12-25 18:00Z");
    ASSERT_EQ(f.grid.levels_hpa, (std::vector<double>{850, 700, 500}));

    const double lat = 33.4, lon_e = -117.3, lon_w = 117.3;
    const double a850 = PressureAltitudeFt(850), a700 = PressureAltitudeFt(700), a500 = PressureAltitudeFt(500);
    const double v = -lon_e / 2 - 50;
    ExpectWind(WindAt(f, lat, lon_w, a700), lat + 7, v);                           // on a level
    ExpectWind(WindAt(f, lat, lon_w, (a850 + a700) / 2), lat + 7.75, v);           // halfway between two
    ExpectWind(WindAt(f, lat, lon_w, a700 + 0.25 * (a500 - a700)), lat + 6.5, v);  // a quarter of the way
    ExpectWind(WindAt(f, lat, lon_w, 40000), lat + 5, v);                           // above the top: held
    EXPECT_EQ(WindAt(f, lat, lon_w, a700).place, "33.00N 117.00W");

    // Temperatures in the column; below the lowest level 2 degrees C a thousand feet warmer.
    const double t850 = 200 + 85 - lat / 10 - 273.15, t700 = 200 + 70 - lat / 10 - 273.15;
    EXPECT_NEAR(TemperatureAt(f, lat, lon_w, (a850 + a700) / 2).temp_c, (t850 + t700) / 2, 1e-3);
    EXPECT_NEAR(TemperatureAt(f, lat, lon_w, 1000).temp_c, t850 + 2 * (a850 - 1000) / 1000, 1e-3);
  }
}

TEST(GribForecast, OnlyTheAreaAskedForIsKeptAcrossTheGreenwichMeridian) {
  testing::TempDir dir;
  GribLayout layout;
  layout.lat_first = 90;
  layout.lon_first = 0;
  layout.ni = 360;
  layout.nj = 181;
  const auto file = dir / "global.grib2";
  auto cosine = [](double, double lon) { return 10 * std::cos(lon * M_PI / 180); };
  WriteGrib(file, layout,
            {{"u", 850, cosine}, {"v", 850, [](double lat, double) { return lat; }}, {"t", 850, [](double, double) { return 280; }}});
  const Forecast f = GribForecastOf(file, GeoBox{50, -2.5, 52.5, 1.5});
  EXPECT_EQ(f.grid.nlat, 4);  // 50..53
  EXPECT_EQ(f.grid.nlon, 6);  // 3 W .. 2 E
  EXPECT_EQ(f.grid.lon0, -3);
  // Half a degree west: between 359 and 0 east.
  const PointForecast p = WindAt(f, 51, 0.5, 5000);
  const double u = 10 * (std::cos(M_PI / 180) + 1) / 2;
  ExpectWind(p, u, 51);
  EXPECT_THROW(WindAt(f, 51, 5, 5000), WindsError);
}

// A regional grid across the date line, 170 E to 161 W: the area kept is the
// part of the grid under the box, however the box lies against the line.
TEST(GribForecast, ARegionalGridAcrossTheDateLineKeepsAllOfItUnderTheArea) {
  testing::TempDir dir;
  GribLayout layout;
  layout.lat_first = 60, layout.lon_first = 170, layout.ni = 30, layout.nj = 21;
  const auto file = dir / "pacific.grib2";
  auto u = [](double, double lon) { return lon < 0 ? lon + 360 - 170 : lon - 170; };  // columns from the west
  WriteGrib(file, layout, {{"u", 850, u}, {"v", 850, [](double, double) { return 0; }}, PlaneFields({850})[2]});
  const struct {
    GeoBox box;
    double lon0;
    int nlon;
  } cases[] = {
      {{45, -180, 55, 180}, 170, 30},        // everything
      {{45, -172, 55, 176}, 170, 30},        // waypoints on both sides of the line
      {{45, 175.5, 55, 179.5}, 175, 6},      // west of the line only
      {{45, -174.5, 55, -165.5}, -175, 11},  // east of it only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(AreaOf(c.box));
    const Forecast f = GribForecastOf(file, c.box);
    EXPECT_EQ(f.grid.lon0, c.lon0);
    EXPECT_EQ(f.grid.nlon, c.nlon);
    for (double lon_e : {c.box.west, c.box.east}) {
      if (std::fabs(lon_e) == 180) continue;
      EXPECT_NEAR(WindAt(f, 50, -lon_e, 5000).speed, u(50, lon_e) * kKtPerMs, 1e-2) << lon_e;
    }
  }
}

// A small area of a large grid is decoded point by point, a large one (or any
// grid with a bitmap, or other packings) whole: the values kept are the same,
// to the bit, and a point missing from the bitmap is kept as missing.
TEST(GribForecast, TheAreaKeptHoldsTheFilesValuesHoweverItIsDecoded) {
  testing::TempDir dir;
  GribLayout layout;
  layout.lat_first = 90, layout.lon_first = 0, layout.ni = 360, layout.nj = 181;
  auto u = [](double lat, double lon) { return 10 * std::cos(lon * M_PI / 180) + lat / 7; };
  auto v = [](double lat, double lon) { return lat > 51 && lon < 0 ? NAN : lat / 3 - lon / 11; };
  auto t = [](double lat, double) { return 250 + lat / 9; };
  const struct {
    const char* name;
    std::vector<GribField> fields;
    const char* packing;
  } files[] = {
      {"simple.grib2", {{"u", 850, u}, {"v", 850, u}, {"t", 850, t}}, nullptr},
      {"bitmap.grib2", {{"u", 850, u}, {"v", 850, v}, {"t", 850, t}}, nullptr},
      {"complex.grib2", {{"u", 850, u}, {"v", 850, u}, {"t", 850, t}}, "grid_complex_spatial_differencing"},
  };
  const GeoBox small{50, -2.5, 52.5, 1.5};  // 4 x 6 points, across the Greenwich meridian
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    WriteGrib(dir / file.name, layout, file.fields, "regular_ll_pl_grib2", 16, file.packing);
    const Forecast part = GribForecastOf(dir / file.name, small), whole = GribForecastOf(dir / file.name);
    ASSERT_EQ(part.grid.nlat * part.grid.nlon, 24);
    std::size_t missing = 0;
    for (int r = 0; r < part.grid.nlat; ++r) {
      for (int c = 0; c < part.grid.nlon; ++c) {
        const double lat = part.grid.lat0 + r, lon = part.grid.lon0 + c;
        const std::size_t at = static_cast<std::size_t>(r * part.grid.nlon + c);
        const double col = std::fmod(lon - whole.grid.lon0 + 360, 360);
        const std::size_t in_whole = static_cast<std::size_t>((lat - whole.grid.lat0) * whole.grid.nlon + col);
        for (auto [a, b] : {std::pair{&part.grid.u, &whole.grid.u}, {&part.grid.v, &whole.grid.v},
                            {&part.grid.t, &whole.grid.t}}) {
          const float mine = (*a)[at], theirs = (*b)[in_whole];
          if (std::isnan(theirs)) {
            EXPECT_TRUE(std::isnan(mine)) << lat << " " << lon;
            ++missing;
          } else {
            EXPECT_EQ(mine, theirs) << lat << " " << lon;
          }
        }
        EXPECT_NEAR(part.grid.u[at], u(lat, lon), 0.01);
        EXPECT_NEAR(part.grid.t[at], t(lat, lon), 0.01);
      }
    }
    EXPECT_EQ(missing, std::string(file.name) == "bitmap.grib2" ? 6u : 0u);  // 52 and 53 N, 3 to 1 W
  }
}

TEST(GribForecast, BadFilesAreRefusedWithTheirMessageAndNothingRead) {
  testing::TempDir dir;
  GribLayout layout;
  auto write_text = [&](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  };
  // A GRIB2 without temperature; one whose second message is cut; one of GRIB1.
  const auto no_t = dir / "no_t.grib2";
  WriteGrib(no_t, layout, {PlaneFields({850})[0], PlaneFields({850})[1]});
  const auto whole = dir / "whole.grib2";
  WriteGrib(whole, layout, PlaneFields({850}));
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto cut = write_text("cut.grib2", bytes.substr(0, bytes.size() - 40));
  const auto grib1 = dir / "one.grib";
  WriteGrib(grib1, layout, PlaneFields({850}), "regular_ll_pl_grib1");
  // Values and levels that no atmosphere has: the reader of WINDS.ASB would
  // refuse them, so they are never kept.
  const auto hot = dir / "hot.grib2";
  WriteGrib(hot, layout, {PlaneFields({850})[0], PlaneFields({850})[1], {"t", 850, [](double, double) { return 500; }}});
  const auto gale = dir / "gale.grib2";
  WriteGrib(gale, layout, {{"u", 850, [](double lat, double) { return lat > 38 ? 400 : 10; }}, PlaneFields({850})[1],
                           PlaneFields({850})[2]});
  const auto deep = dir / "deep.grib2";
  WriteGrib(deep, layout, PlaneFields({2000}));
  // Every other row scanned east to west, or odd rows offset by half a step:
  // read as the others, their values would stand at other places.
  auto scanned = [&](const char* name, long flags) {
    GribLayout g = layout;
    g.scanning_flags = flags;
    WriteGrib(dir / name, g, PlaneFields({850}));
    return dir / name;
  };
  const auto zigzag = scanned("zigzag.grib2", 0x10), offset = scanned("offset.grib2", 0x08);
  // Messages are decoded side by side: of several faults, the first in the file is told.
  const auto faults = dir / "faults.grib2";
  WriteGrib(faults, layout,
            {PlaneFields({850})[0], PlaneFields({850})[1], {"t", 850, [](double, double) { return 500; }},
             {"u", 700, [](double, double) { return 400; }}, PlaneFields({2000})[0]});
  // u and v in one message, as NCEP writes them: ecCodes would show the u alone.
  const auto together = dir / "together.grib2";
  test::WriteMultiFieldGrib(together, layout, {PlaneFields({850})[0], PlaneFields({850})[1]});
  WriteGrib(together, layout, {PlaneFields({850})[2]});
  GribLayout other = layout;
  other.forecast_hours = 12;
  const auto two_times = dir / "times.grib2";  // the second time has u and v only
  WriteGrib(two_times, layout, PlaneFields({850}));
  WriteGrib(two_times, other, {PlaneFields({700})[0], PlaneFields({700})[1]});

  const struct {
    std::filesystem::path file;
    std::string message;
  } cases[] = {
      {write_text("text.grib2", "FT  3000    6000\n"), "text.grib2 is not a GRIB2 file: no GRIB message in it"},
      {no_t, "no_t.grib2 hold no temperature (t) on pressure levels"},
      {cut, "cut.grib2 message 3: End of resource reached when reading message"},
      {grib1, "one.grib message 1 is GRIB edition 1; only GRIB2 is read"},
      {two_times, "times.grib2 have no pressure level with u, v and t together valid 2026-12-26 00:00Z"},
      {hot, "hot.grib2 message 3: a value of 500.00 K, which no atmosphere has"},
      {gale, "gale.grib2 message 1: a value of 400.00 m/s, which no atmosphere has"},
      {deep, "deep.grib2 message 1 (u at 2000 hPa): a level that no atmosphere has (50 to 1100 hPa)"},
      {zigzag, "zigzag.grib2 message 1 (u at 850 hPa): its rows are scanned in alternate directions or offset "
               "(scanning mode 16); only rows scanned alike are read"},
      {offset, "offset.grib2 message 1 (u at 850 hPa): its rows are scanned in alternate directions or offset "
               "(scanning mode 8); only rows scanned alike are read"},
      {faults, "faults.grib2 message 3: a value of 500.00 K, which no atmosphere has"},
      {together, "together.grib2 message 1 holds more than one field, or bytes after its values; a message of "
                 "several fields is read once each is a message of its own (grib_copy FILE SPLIT-FILE)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    try {
      ReadGribFiles({c.file}, kWholeGrid);
      ADD_FAILURE() << "accepted";
    } catch (const WindsError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // A grid that does not reach the area of the waypoints.
  EXPECT_THROW(ReadGribFiles({whole}, GeoBox{10, -80, 12, -78}), WindsError);
  // The last flag of the scanning mode (the rows' lengths when offset) alone is no fault.
  EXPECT_NO_THROW(ReadGribFiles({scanned("lengths.grib2", 0x01)}, kWholeGrid));
}

// The messages of several valid times, in one file or several, are a forecast
// each, the earliest first, each naming the files its fields came from.
TEST(GribForecast, EachValidTimeIsAForecastOfItsOwn) {
  testing::TempDir dir;
  GribLayout at6, at9;
  at6.lat_first = at9.lat_first = 36, at6.lon_first = at9.lon_first = 240;
  at9.forecast_hours = 9;
  const auto both = dir / "f006-f009.grib2", later = dir / "f009-t.grib2";
  WriteGrib(both, at9, {PlaneFields({850})[0], PlaneFields({850})[1]});
  WriteGrib(both, at6, PlaneFields({850, 700}));
  WriteGrib(later, at9, {PlaneFields({850})[2]});
  const GribRead read = ReadGribFiles({both, later}, kWholeGrid);
  ASSERT_EQ(read.forecasts.size(), 2u);
  EXPECT_EQ(UtcText(read.forecasts[0].valid), "2026-12-25 18:00Z");
  EXPECT_EQ(read.forecasts[0].grid.levels_hpa, (std::vector<double>{850, 700}));
  EXPECT_EQ(read.forecasts[0].files, (std::vector<std::string>{"f006-f009.grib2"}));
  EXPECT_EQ(UtcText(read.forecasts[1].valid), "2026-12-25 21:00Z");
  EXPECT_EQ(read.forecasts[1].grid.levels_hpa, (std::vector<double>{850}));
  EXPECT_EQ(read.forecasts[1].files, (std::vector<std::string>{"f006-f009.grib2", "f009-t.grib2"}));
}

// Three constant messages of 20000 x 10000 points are a file of 537 bytes that
// would take gigabytes to decode: a message's grid is held to what a forecast
// can hold before a value of it is decoded, and so are the counts of values
// that ecCodes allocates by (it ends the process when it cannot). The grid over
// the area and the levels together are held to it as they are read.
TEST(GribForecast, WhatAForecastCannotHoldIsRefusedBeforeItIsDecoded) {
  testing::TempDir dir;
  GribLayout huge;
  huge.lat_first = 90, huge.lon_first = 0, huge.ni = 20000, huge.nj = 10000, huge.step = 0.018;
  const auto three = dir / "three.grib2";
  WriteConstantGrib(three, huge, {{"u", 850}, {"v", 850}, {"t", 850}}, 250);
  ASSERT_EQ(std::filesystem::file_size(three), 537u);

  GribLayout small;  // 5 x 5
  const auto counts = dir / "counts.grib2";
  WriteConstantGrib(counts, small, {{"u", 850}}, 10, 4'000'000'000);
  const auto bitmap_counts = dir / "bitmap.grib2";
  WriteConstantGrib(bitmap_counts, small, {{"u", 850}}, 10, 4'000'000'000, true);

  GribLayout tall;  // 2001 rows over the area, one more than a forecast holds
  tall.lat_first = 50, tall.ni = 2, tall.nj = 2001, tall.step = 0.01;
  const auto rows = dir / "rows.grib2";
  WriteConstantGrib(rows, tall, {{"u", 850}}, 10);

  GribLayout million;  // a million points a level: four levels fit, the fifth does not
  million.lat_first = 90, million.lon_first = 0, million.ni = 1000, million.nj = 1000, million.step = 0.1;
  const auto levels = dir / "levels.grib2";
  for (long hpa : {1000, 850, 700, 500, 300}) WriteConstantGrib(levels, million, {{"u", hpa}, {"v", hpa}, {"t", hpa}}, 250);
  // Four levels at one valid time and one at the next: as many points, kept side by side.
  const auto times = dir / "times.grib2";
  for (long hpa : {1000, 850, 700, 500}) WriteConstantGrib(times, million, {{"u", hpa}, {"v", hpa}, {"t", hpa}}, 250);
  GribLayout later = million;
  later.forecast_hours = 9;
  WriteConstantGrib(times, later, {{"u", 850}}, 250);

  const std::string area = " (-90.00 to 90.00 north, -180.00 to 180.00 east), ";
  const struct {
    std::filesystem::path file;
    std::string message;
  } cases[] = {
      {three, "three.grib2 message 1 (u at 850 hPa): a grid of 20000 x 10000 points, more than a forecast can hold "
              "(4000000 points)"},
      {counts, "counts.grib2 message 1: its counts of values (4000000000, 4000000000 packed) do not fit a grid of 25 points"},
      {bitmap_counts, "bitmap.grib2 message 1: its counts of values (25, 4000000000 packed) do not fit a grid of 25 points"},
      {rows, "rows.grib2: over the area kept" + area + "a grid of 2001 x 2 points is more than a forecast can hold (2000 x 4000)"},
      {levels, "levels.grib2 message 13 (u at 300 hPa): over the area kept" + area +
                   "a grid of 1000 x 1000 points on 5 levels is 5000000 points, more than a forecast can hold (4000000)"},
      {times, "times.grib2 message 13 (u at 850 hPa): over the area kept" + area +
                  "the levels of all valid times are 5000000 points, more than the forecasts kept together can hold "
                  "(4000000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    try {
      ReadGribFiles({c.file}, kWholeGrid);
      ADD_FAILURE() << "accepted";
    } catch (const WindsError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Bytes this process has read so far, as the kernel counts them.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

// A file of zeros within the size limit would be scanned by ecCodes to its end
// for a message: one with none near its start is refused unread.
TEST(GribForecast, AFileWithNoMessageNearItsStartIsNotReadThrough) {
  testing::TempDir dir;
  const auto zeros = dir / "zeros.grib2";
  std::ofstream(zeros, std::ios::binary).close();
  std::filesystem::resize_file(zeros, 256 << 20);
  const long long before = BytesRead();
  ASSERT_GE(before, 0);
  try {
    ReadGribFiles({zeros}, kWholeGrid);
    ADD_FAILURE() << "accepted";
  } catch (const WindsError& e) {
    EXPECT_EQ(std::string(e.what()), "zeros.grib2 is not a GRIB2 file: no GRIB message in it");
  }
  EXPECT_LT(BytesRead() - before, 1 << 20);
}

}  // namespace
}  // namespace aero
