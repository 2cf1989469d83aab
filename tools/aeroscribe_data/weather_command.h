// aeroscribe-data weather: reads METAR, SPECI and TAF reports as saved from a
// weather service's text pages or bulletins and keeps them as WEATHER.ASB in
// the data directory, the latest observation and TAF of each station, for the
// flight plans; --show lists what is kept, decoded.
#pragma once

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace aero::tools {

// No file of reports a pilot saves comes near this; checked before it is read.
inline constexpr std::uint64_t kMaxReportFileBytes = 16u << 20;

struct WeatherOptions {
  std::string data_dir = ".";
  std::vector<std::string> files;
  bool show = false;
};

// Adds the subcommand to `app`; its options land in `o`.
CLI::App* AddWeatherCommand(CLI::App& app, WeatherOptions& o);

// Runs it; `now` is when the files are read (a report's day and time take its
// month and year). What was kept and the listing of --show go to `out`, the
// reports and files that cannot be read to `err` (they give exit code 1, the
// rest is kept); a data directory that is none is a usage error. Throws
// DataError when nothing can be kept: a damaged WEATHER.ASB, a failed save,
// the directory in use.
int RunWeather(const WeatherOptions& o, std::ostream& out, std::ostream& err, std::time_t now);

}  // namespace aero::tools
