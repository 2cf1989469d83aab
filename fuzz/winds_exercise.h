// What the reader of the kept forecast (WINDS.ASB) promises of every forecast it
// accepts, checked on its own: the content is one that a forecast can have, the
// fill of a leg gives figures from it (or refuses the point), and it is written
// back alike. The forecast fuzzer stops on a broken promise; the unit tests
// replay the inputs it found through the same check.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "winds/forecast_file.h"
#include "winds/forecast_limits.h"
#include "winds/forecast_set.h"
#include "winds/wind_fill.h"

namespace aero::fuzzing {

namespace internal {

inline std::string GridProblem(const GribGrid& g) {
  for (std::size_t k = 0; k < g.levels_hpa.size(); ++k) {
    const double p = g.levels_hpa[k];
    if (p != std::floor(p) || p < kLowestLevelHpa || p > kHighestLevelHpa) return "a level no forecast has";
    if (k > 0 && p >= g.levels_hpa[k - 1]) return "levels out of order";
  }
  const std::size_t values = g.levels_hpa.size() * static_cast<std::size_t>(g.nlat) * static_cast<std::size_t>(g.nlon);
  if (values > kMaxGridValues || g.u.size() != values || g.v.size() != values || g.t.size() != values) {
    return "a grid whose values are not its points'";
  }
  if (g.lat0 < -90.5 || g.lat0 + (g.nlat - 1) * g.dlat > 90.5) return "a grid beyond a pole";
  for (std::size_t i = 0; i < values; ++i) {
    if (std::fabs(g.u[i]) > kMostWindMs || std::fabs(g.v[i]) > kMostWindMs) return "a wind no atmosphere has";
    if (g.t[i] < kColdestK || g.t[i] > kHottestK) return "a temperature no atmosphere has";
  }
  return {};
}

// The points the fill is asked for: each station, or the grid's corners and middle.
inline std::vector<std::pair<double, double>> SamplePoints(const Forecast& f) {
  std::vector<std::pair<double, double>> points;  // north, west
  for (const FbStation& s : f.stations) {
    if (points.size() == 8) break;
    points.emplace_back(s.lat, s.lon);
  }
  if (f.source == ForecastSource::kGrib) {
    const GribGrid& g = f.grid;
    const double north = g.lat0 + (g.nlat - 1) * g.dlat, east = g.lon0 + (g.nlon - 1) * g.dlon;
    for (double lat : {g.lat0, (g.lat0 + north) / 2, north}) {
      for (double lon : {g.lon0, (g.lon0 + east) / 2, east}) points.emplace_back(lat, -lon);
    }
  }
  return points;
}

inline std::string FillProblem(const Forecast& f) {
  for (const auto& [lat, lon_w] : SamplePoints(f)) {
    for (double altitude : {0.0, 2500.0, 12000.0, 30000.0, 45000.0}) {
      try {
        const PointForecast w = WindAt(f, lat, lon_w, altitude);
        if (!std::isfinite(w.speed) || w.speed < 0 || w.speed > 1000 || !std::isfinite(w.direction) ||
            w.direction < 0 || w.direction > 360) {
          return "the fill gives a wind no forecast has";
        }
        const PointForecast t = TemperatureAt(f, lat, lon_w, altitude);
        if (!std::isfinite(t.temp_c) || std::fabs(t.temp_c) > 400) return "the fill gives a temperature no forecast has";
      } catch (const WindsError&) {
        // The point refused, with a reason: no fill, which is what the pilot is told.
      }
    }
  }
  return {};
}

}  // namespace internal

// "" when `text` is refused as damage, or read into a forecast that keeps every
// promise; else the promise it breaks.
inline std::string KeptForecastProblem(std::string_view text) {
  std::vector<Forecast> kept;
  try {
    kept = ParseForecastFile(text);
  } catch (const WindsError&) {
    return {};
  }
  if (kept.size() > kMaxKeptForecasts) return "more forecasts than are kept side by side";
  for (const Forecast& f : kept) {
    if (f.to < f.from) return "a period of use that ends before it begins";
    if (f.source == ForecastSource::kGrib) {
      if (std::string why = internal::GridProblem(f.grid); !why.empty()) return why;
    } else if (f.stations.empty()) {
      return "a bulletin of no station";
    }
    if (std::string why = internal::FillProblem(f); !why.empty()) return why;
  }
  if (std::string why = KeptForecastsProblem(kept); !why.empty()) return why;
  const std::string once = ForecastFileText(kept);
  try {
    if (ForecastFileText(ParseForecastFile(once)) != once) return "not written back alike";
  } catch (const WindsError& e) {
    return std::string("what it wrote is refused: ") + e.what();
  }
  return {};
}

}  // namespace aero::fuzzing
