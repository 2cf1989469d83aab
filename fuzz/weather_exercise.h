// What the weather fuzzer does with its input, shared with the unit test that
// replays the inputs it found: the input read as a file of saved reports and as
// WEATHER.ASB. Neither reader may crash, and what they accept must hold:
//   - a report read from a file decodes again from its one line to the same
//     line, station and issue time, and kept in WEATHER.ASB reads back alike;
//   - what the WEATHER.ASB reader accepts is written and read back to the same text;
//   - the decoded figures a page would show are in their ranges.
#pragma once

#include <cmath>
#include <ctime>
#include <string>
#include <string_view>

#include "weather/report_reader.h"
#include "weather/report_text.h"
#include "weather/station_weather.h"
#include "weather/weather_file.h"

namespace aero::fuzzing {

// 1 March 2026 00:30Z: the days of the month before and after it are near.
inline constexpr std::time_t kWeatherReadAt = 1772325000;

// Empty when every property holds, else the first that does not.
inline std::string ExerciseWeather(std::string_view input) {
  const ReportsRead read = ReadReports(input, kWeatherReadAt);
  if (read.lines.size() != read.reports.size()) return "a report without its line";
  for (const Report& r : read.reports) {
    std::string error;
    const auto again = DecodeReport(r.text, r.issued, {}, error);
    if (!again) return "\"" + r.text + "\" does not decode again: " + error;
    if (again->text != r.text || again->station != r.station || again->issued != r.issued || again->kind != r.kind) {
      return "\"" + r.text + "\" decodes again to another report";
    }
    if (r.kind == ReportKind::kTaf && !r.nil && !(r.valid_from < r.valid_to)) return "a TAF of no validity";
    for (const ForecastChange& c : r.changes) {
      if (c.from > c.to || c.from < r.valid_from || c.to > r.valid_to) return "a change outside the TAF";
    }
    const FlightCategory category = CategoryOf(r.conditions);
    if (category < FlightCategory::kUnknown || category > FlightCategory::kLifr) return "no such category";
    ReportLine(r, r.conditions);
    if (r.conditions.wind) {
      const WindComponents w = HeadwindCrosswind(45.8, *r.conditions.wind);
      if (!std::isfinite(w.headwind_kt) || std::fabs(w.headwind_kt) > 1000) return "a wind component beyond any wind";
    }
  }
  const std::string kept = WeatherFileText(read.reports);
  const WeatherFileRead back = ParseWeatherFile(kept);
  if (!back.problems.empty()) return "a report read does not read back from WEATHER.ASB: " + back.problems.front();
  if (WeatherFileText(back.reports) != kept) return "WEATHER.ASB reads back to another text";

  const WeatherFileRead file = ParseWeatherFile(input);
  const std::string once = WeatherFileText(file.reports);
  const WeatherFileRead twice = ParseWeatherFile(once);
  if (!twice.problems.empty() || WeatherFileText(twice.reports) != once) return "WEATHER.ASB does not round-trip";
  for (const Report& r : file.reports) {
    if (!KeepReports({}, {r}).reports.empty() && KeepReports({r}, {r}).results[0] != KeepResult::kAlreadyKept) {
      return "a report kept is not the same report again";
    }
  }
  return {};
}

}  // namespace aero::fuzzing
