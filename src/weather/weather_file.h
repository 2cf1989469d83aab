// The kept reports, WEATHER.ASB in the data directory: a text file of our own,
// lines ended by CR LF, saved atomically with WEATHER.ASB.BAK as every data file.
//
//   AEROSCRIBE WEATHER 1
//   2026-12-25T18:53Z METAR KSEZ 251853Z AUTO 21015G25KT 10SM CLR 12/M04 A3002 RMK AO2
//   2026-12-25T17:20Z TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050 FM252200 ...
//
// One report a line as it was received, on one line with its heading, after
// the UTC date and time of its issue (which the report itself gives only as a
// day and a time). Of each station the file keeps the latest observation
// (METAR or SPECI) and the latest TAF, by station and kind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/atomic_save.h"
#include "weather/report.h"

namespace aero {

inline constexpr const char* kWeatherFileName = "WEATHER.ASB";
// Far more than a report of every station of the world and its TAF; checked
// before the file is read.
inline constexpr std::uint64_t kMaxWeatherFileBytes = 16u << 20;

// The reports in the order given.
std::string WeatherFileText(const std::vector<Report>& reports);

struct WeatherFileRead {
  bool present = false;               // the file exists
  std::vector<Report> reports;        // every line that reads
  std::vector<std::string> problems;  // "line 4: ...", or the file's own problem
};
WeatherFileRead ParseWeatherFile(std::string_view text);

// WEATHER.ASB of `dir`: nothing kept when there is none; a file too large, not
// a regular file or that cannot be read is a problem and gives no reports.
WeatherFileRead LoadWeather(const std::filesystem::path& dir);
SaveResult SaveWeather(const std::filesystem::path& dir, const std::vector<Report>& reports);

enum class KeepResult {
  kAdded,        // the first of its station and kind
  kReplaced,     // newer than the one kept, which is dropped
  kOlder,        // older than the one kept: dropped
  kAlreadyKept,  // the very report is kept already
};

struct KeptReports {
  std::vector<Report> reports;      // by station, the observation before the TAF
  std::vector<KeepResult> results;  // one for each incoming report
};

// The incoming reports laid over the kept ones, in order: a report replaces
// the one of its station and kind (METAR and SPECI count as one) issued
// before it, or at the same time with another text (a correction); an older
// one is dropped.
KeptReports KeepReports(std::vector<Report> kept, const std::vector<Report>& incoming);

}  // namespace aero
