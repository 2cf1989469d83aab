// The forecasts kept side by side, and the one a moment is filled from.
//
// An FB bulletin is for use in the period it gives (the 6-hour bulletin from
// 4 hours before its valid time to 3 hours after, the 12- and 24-hour ones in
// periods of their own that follow). A GRIB2 forecast is valid at one time; the
// moments between two kept within kMaxGribStep of each other are interpolated in
// time between them, and a GRIB2 forecast alone serves kGribHalfPeriod either
// side of its valid time. A GRIB2 forecast that serves the moment comes before
// the FB bulletins: it is the finer forecast, and the one nearer in time.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "winds/forecast.h"

namespace aero {

// Half the three hours between the steps of a global model: what one GRIB2
// forecast alone serves either side of its valid time.
inline constexpr std::time_t kGribHalfPeriod = 90 * 60;
// Two GRIB2 forecasts further apart than this are not interpolated between.
inline constexpr std::time_t kGribMaxStep = 6 * 3600;

// The forecast a moment is filled from: one, or two GRIB2 forecasts around it,
// the value being (1 - weight) x first's + weight x second's.
struct ForecastChoice {
  const Forecast* first = nullptr;
  const Forecast* second = nullptr;
  double weight = 0;
  std::time_t moment = 0;
};

// The forecast of `kept` for `moment`, nothing when none serves it. Of several
// FB bulletins whose periods hold the moment, the one valid nearest to it; of
// two as near, the one read last, and of two read at once the later (where one
// period ends and the next begins).
std::optional<ForecastChoice> ChooseForecast(const std::vector<Forecast>& kept, std::time_t moment);

// The last moment `f` serves among `kept`: the end of its period, or for a
// GRIB2 forecast the valid time of the next one it is interpolated with.
std::time_t LastUse(const std::vector<Forecast>& kept, const Forecast& f);

// What keeping new forecasts did to those kept before.
struct KeptChange {
  std::vector<Forecast> kept;      // what is kept now: FB first, each source by valid time
  std::vector<Forecast> passed;    // dropped: no moment from now on is filled from them
  std::vector<Forecast> replaced;  // dropped: a new one of the same source and valid time came
  std::vector<std::size_t> added;  // where in `kept` the fresh ones are
};
// `fresh` added to `kept` at `now`: a kept forecast of the same source and valid
// time as a fresh one is replaced by it, and one whose last use is before `now`
// dropped. The fresh ones are kept whatever their period.
KeptChange KeepForecasts(std::vector<Forecast> kept, std::vector<Forecast> fresh, std::time_t now);

// What keeps `kept` from being held in WINDS.ASB (more forecasts, grid points,
// stations or files than the forecasts kept together may have), or "".
std::string KeptForecastsProblem(const std::vector<Forecast>& kept);

// "FB" or "GRIB2", and the valid time as the bulletins write it: "FB 041200Z",
// "GRIB2 040900-1200Z" for two interpolated (the day of the second when it is
// another: "GRIB2 042100-050000Z").
std::string ChoiceText(const ForecastChoice& choice);
// "041200Z": day of the month, hours and minutes, UTC.
std::string DayTimeText(std::time_t t);

}  // namespace aero
