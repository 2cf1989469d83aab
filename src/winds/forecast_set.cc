/*
 * Chooses the forecast for a moment and decides which forecasts remain when new ones arrive.
 * ChooseForecast prefers GRIB2, if possible two forecasts with a weight between them, and falls
 * back to FB. KeepForecasts sorts old and new into kept, replaced and passed, using the same
 * kGribMaxStep as the choice so that a forecast still needed for a pair is not dropped.
 * KeptForecastsProblem tests the sums that the reader of WINDS.ASB enforces.
 */
#include "winds/forecast_set.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "winds/forecast_limits.h"

namespace aero {
namespace {

bool IsGrib(const Forecast& f) { return f.source == ForecastSource::kGrib; }

// Both ends belong to the period, so two periods that meet both cover the moment they share;
// Nearer then decides.
bool Covers(const Forecast& f, std::time_t moment) { return moment >= f.from && moment <= f.to; }

// `a` is preferred to `b` at `moment`: valid nearer to it; as near, read later;
// read at once, the later (at the moment one period ends and the next begins).
bool Nearer(const Forecast& a, const Forecast& b, std::time_t moment) {
  const auto da = std::llabs(a.valid - moment), db = std::llabs(b.valid - moment);
  if (da != db) return da < db;
  return a.read_at != b.read_at ? a.read_at > b.read_at : a.valid > b.valid;
}

std::optional<ForecastChoice> GribChoice(const std::vector<Forecast>& kept, std::time_t moment) {
  const Forecast *before = nullptr, *after = nullptr;  // the last valid at or before the moment, the first at or after
  for (const Forecast& f : kept) {
    if (!IsGrib(f)) continue;
    if (f.valid <= moment && (!before || f.valid > before->valid)) before = &f;
    if (f.valid >= moment && (!after || f.valid < after->valid)) after = &f;
  }
  if (before && after) {
    // Both are valid exactly at the moment. Without this case the weight below would divide by
    // zero.
    if (before->valid == after->valid) return ForecastChoice{before, nullptr, 0, moment};
    if (after->valid - before->valid <= kGribMaxStep) {
      // The share of the second forecast: valid at 12:00 and 15:00, a moment of 13:00 gives 1/3.
      // The periods of use are not consulted for a pair, only the distance between the valid
      // times.
      const double weight = static_cast<double>(moment - before->valid) / static_cast<double>(after->valid - before->valid);
      return ForecastChoice{before, after, weight, moment};
    }
  }
  const Forecast* alone = nullptr;
  // Reached when one side is missing or the two lie too far apart. One forecast then has to do
  // alone, and only within its own period of use.
  for (const Forecast* f : {before, after}) {
    if (f && Covers(*f, moment) && (!alone || Nearer(*f, *alone, moment))) alone = f;
  }
  if (!alone) return std::nullopt;
  return ForecastChoice{alone, nullptr, 0, moment};
}

// The time of reading is left out on purpose of the comparison: a forecast read again replaces the
// earlier reading.
bool SameForecast(const Forecast& a, const Forecast& b) { return a.source == b.source && a.valid == b.valid; }

// FB first, then each source by valid time.
bool KeptOrder(const Forecast& a, const Forecast& b) {
  if (a.source != b.source) return a.source == ForecastSource::kFb;
  return a.valid != b.valid ? a.valid < b.valid : a.read_at < b.read_at;
}

std::size_t GridPoints(const Forecast& f) {
  if (!IsGrib(f)) return 0;
  // A negative count turned into size_t would become enormous, so it is taken as 0.
  return f.grid.levels_hpa.size() * static_cast<std::size_t>(std::max(0, f.grid.nlat)) *
         static_cast<std::size_t>(std::max(0, f.grid.nlon));
}

}  // namespace

// The choice points into `kept`, which must stay alive and unchanged for as long as the choice is
// used.
std::optional<ForecastChoice> ChooseForecast(const std::vector<Forecast>& kept, std::time_t moment) {
  if (auto grib = GribChoice(kept, moment)) return grib;
  const Forecast* best = nullptr;
  for (const Forecast& f : kept) {
    if (!IsGrib(f) && Covers(f, moment) && (!best || Nearer(f, *best, moment))) best = &f;
  }
  if (!best) return std::nullopt;
  return ForecastChoice{best, nullptr, 0, moment};
}

namespace {

// The valid times of the GRIB2 forecasts among `kept` and `more`.
std::vector<std::time_t> GribTimes(const std::vector<Forecast>& kept, const std::vector<Forecast>& more = {}) {
  std::vector<std::time_t> times;
  for (const auto* list : {&kept, &more}) {
    for (const Forecast& f : *list) {
      if (IsGrib(f)) times.push_back(f.valid);
    }
  }
  return times;
}

// A GRIB2 forecast can serve past its own period as the first of a pair. Valid at 12:00 and for
// use to 13:30, it lasts until 15:00 if another is valid then and the step is within kGribMaxStep.
std::time_t LastUseAmong(const Forecast& f, const std::vector<std::time_t>& grib_times) {
  std::time_t last = f.to;
  if (!IsGrib(f)) return last;
  for (const std::time_t t : grib_times) {
    if (t > f.valid && t - f.valid <= kGribMaxStep) last = std::max(last, t);
  }
  return last;
}

}  // namespace

std::time_t LastUse(const std::vector<Forecast>& kept, const Forecast& f) { return LastUseAmong(f, GribTimes(kept)); }

KeptChange KeepForecasts(std::vector<Forecast> kept, std::vector<Forecast> fresh, std::time_t now) {
  KeptChange change;
  // The fresh forecasts count too, since a new one valid later can keep an old one in use.
  const std::vector<std::time_t> grib_times = GribTimes(kept, fresh);
  std::vector<std::pair<Forecast, bool>> staying;  // and whether it is a fresh one
  for (Forecast& f : kept) {
    const bool renewed = std::any_of(fresh.begin(), fresh.end(), [&](const Forecast& n) { return SameForecast(f, n); });
    // Tested before the age, so an old forecast that is both renewed and out of date is reported
    // as replaced.
    if (renewed) {
      change.replaced.push_back(std::move(f));
    } else if (LastUseAmong(f, grib_times) < now) {
      change.passed.push_back(std::move(f));
    } else {
      staying.emplace_back(std::move(f), false);
    }
  }
  // Fresh forecasts all stay, whatever their age, and are not compared with one another.
  for (Forecast& f : fresh) staying.emplace_back(std::move(f), true);
  std::stable_sort(staying.begin(), staying.end(),
                   [](const auto& a, const auto& b) { return KeptOrder(a.first, b.first); });
  for (auto& [f, is_fresh] : staying) {
    // The size before the push is the index the forecast is about to get. Taken after sorting, it
    // stays right for the final list.
    if (is_fresh) change.added.push_back(change.kept.size());
    change.kept.push_back(std::move(f));
  }
  return change;
}

// Reports the sums over all forecasts, whereas the parser's Budget stops at the first block that
// goes over.
std::string KeptForecastsProblem(const std::vector<Forecast>& kept) {
  if (kept.size() > kMaxKeptForecasts) {
    return std::to_string(kept.size()) + " forecasts, more than are kept side by side (" +
           std::to_string(kMaxKeptForecasts) + ")";
  }
  std::size_t points = 0, stations = 0, files = 0;
  for (const Forecast& f : kept) {
    points += GridPoints(f);
    stations += f.stations.size();
    files += f.files.size();
  }
  if (points > kMaxGridValues) {
    return "the forecasts kept would hold " + std::to_string(points) + " grid points together, more than " +
           std::to_string(kMaxGridValues);
  }
  if (stations > static_cast<std::size_t>(kMaxStations)) {
    return "the forecasts kept would hold " + std::to_string(stations) + " stations together, more than " +
           std::to_string(kMaxStations);
  }
  if (files > kMaxForecastFiles) {
    return "the forecasts kept would come from " + std::to_string(files) + " files, more than " +
           std::to_string(kMaxForecastFiles);
  }
  return {};
}

std::string DayTimeText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02dZ", tm.tm_mday, tm.tm_hour, tm.tm_min);
  return text;
}

std::string ChoiceText(const ForecastChoice& choice) {
  const std::string source = IsGrib(*choice.first) ? "GRIB2 " : "FB ";
  const std::string first = DayTimeText(choice.first->valid);
  if (!choice.second) return source + first;
  const std::string second = DayTimeText(choice.second->valid);
  // "040900-1200Z" within a day, else both days.
  const bool same_day = first.substr(0, 2) == second.substr(0, 2);
  // "040900Z" and "041200Z" give "040900-1200Z"; "042100Z" and "050000Z" give "042100-050000Z".
  // The first loses its Z, the second its day if that is the same.
  return source + first.substr(0, 6) + "-" + (same_day ? second.substr(2) : second);
}

}  // namespace aero
