// What the kept reports say of one airport at one time, and the figures a
// takeoff is worked out from: the wind along and across a runway, the
// pressure altitude from the altimeter setting, the temperature in degrees F.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "weather/report.h"

namespace aero {

// The weather at a station as one report gives it.
struct StationWeather {
  std::optional<Report> report;  // the METAR or SPECI, or the TAF; nothing when none is kept
  Conditions conditions;         // observed, or the TAF's prevailing ones at the time
  // TAF: the TEMPO and PROB changes in force at the time, and a BECMG change
  // under way then (it is complete, and counted as prevailing, at its end).
  std::vector<ForecastChange> possible;
  // TAF: the start and end of the prevailing period (its first or FM period).
  std::time_t period_from = 0, period_to = 0;
};

// The latest METAR or SPECI of `station` among `reports`.
StationWeather ObservedWeather(const std::vector<Report>& reports, std::string_view station);

// The prevailing conditions at `at` of the latest TAF of `station` whose
// validity holds `at` (from its start up to its end): the first or FM period in
// force, with every BECMG change completed by then laid over it (only the
// elements it gives: wind, visibility, weather, sky); no report when none holds it.
StationWeather ForecastWeather(const std::vector<Report>& reports, std::string_view station, std::time_t at);

// The conditions of `c` with a change's given elements laid over them, as a
// BECMG or an FM group changes them (an NSW ends the weather, CAVOK sets sky
// and visibility).
Conditions WithChange(Conditions c, const Conditions& change);

// The METAR or SPECI, unless `at` is given, is later than it, and a TAF holds
// `at`: then the TAF's forecast for then.
StationWeather WeatherAt(const std::vector<Report>& reports, std::string_view station, std::optional<std::time_t> at);

struct WindComponents {
  bool known = false;        // false for a variable wind (VRB), which has no direction
  double headwind_kt = 0;    // along the runway; negative: a tailwind
  double crosswind_kt = 0;   // across it; positive from the right, negative from the left
  std::optional<double> gust_headwind_kt, gust_crosswind_kt;  // the same of the gusts
};

// The wind's components along and across a runway of the true heading
// `runway_heading_true` (the report's wind is true too). A calm gives 0 and 0.
WindComponents HeadwindCrosswind(double runway_heading_true, const Wind& wind);

// Of the runway ends of these true headings (nothing where an end has none),
// the one most into the wind: the largest headwind component. Nothing for a
// calm, a variable wind or no heading known.
std::optional<std::size_t> MostIntoWind(const std::vector<std::optional<double>>& headings_true, const Wind& wind);

// The pressure altitude of a field of elevation `elevation_ft` under the
// altimeter setting: elevation + (29.92 - setting in inHg) x 1000 ft.
double PressureAltitudeFt(double elevation_ft, const Altimeter& altimeter);

double FahrenheitFromCelsius(double celsius);

}  // namespace aero
