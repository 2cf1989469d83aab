#include "weather/weather_file.h"

#include <algorithm>
#include <cstdio>

#include "util/bounded_read.h"
#include "util/textfile.h"

namespace aero {

namespace {

constexpr const char* kMagic = "AEROSCRIBE WEATHER 1";
constexpr const char* kEol = "\r\n";

std::string IsoTime(std::time_t t) {
  std::string text = UtcText(t);  // "2026-12-25 18:53Z"
  text[10] = 'T';
  return text;
}

std::optional<std::time_t> ParseIsoTime(std::string_view word) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  char z = 0, tail = 0;
  const std::string w(word);
  if (std::sscanf(w.c_str(), "%4d-%2d-%2dT%2d:%2d%c%c", &y, &mo, &d, &h, &mi, &z, &tail) != 6 || z != 'Z' ||
      w.size() != 17 || y < 1900 || y > 2200 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59) {
    return std::nullopt;
  }
  const std::time_t t = UtcSeconds(y, mo, d, h, mi);
  return IsoTime(t) == w ? std::optional<std::time_t>(t) : std::nullopt;  // 31 February is none
}

// One kept line: its time, then the report with its heading.
std::optional<Report> ParseLine(std::string_view line, std::string& error) {
  const std::size_t blank = line.find(' ');
  const auto issued = ParseIsoTime(line.substr(0, blank));
  if (blank == std::string_view::npos || !issued) {
    error = "no time YYYY-MM-DDTHH:MMZ of issue before the report";
    return std::nullopt;
  }
  const std::string_view text = line.substr(blank + 1);
  if (text.substr(0, 6) != "METAR " && text.substr(0, 6) != "SPECI " && text.substr(0, 4) != "TAF ") {
    error = "the report has no heading METAR, SPECI or TAF";
    return std::nullopt;
  }
  auto report = DecodeReport(text, *issued, {}, error);
  if (!report) return std::nullopt;
  if (report->issued != *issued) {
    error = "the report's issue time is not " + std::string(line.substr(0, blank));
    return std::nullopt;
  }
  if (report->text != text) {
    error = "the report is not written as kept";
    return std::nullopt;
  }
  return report;
}

bool SameKind(const Report& a, const Report& b) {
  return a.station == b.station && IsObservation(a.kind) == IsObservation(b.kind);
}

}  // namespace

std::string WeatherFileText(const std::vector<Report>& reports) {
  std::string out = std::string(kMagic) + kEol;
  for (const Report& r : reports) out += IsoTime(r.issued) + " " + r.text + kEol;
  return out;
}

WeatherFileRead ParseWeatherFile(std::string_view text) {
  WeatherFileRead read;
  read.present = true;
  const std::string not_ours = "not a file of reports kept by aeroscribe-data weather";
  read.problems = ReadMarkedLines(text, kMagic, not_ours, [&read](std::string_view line) {
    std::string error;
    if (auto report = ParseLine(line, error)) read.reports.push_back(std::move(*report));
    return error;
  });
  return read;
}

WeatherFileRead LoadWeather(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / kWeatherFileName;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {};
  std::string content;
  if (const std::string why = ReadTextWithin(path, kMaxWeatherFileBytes, content); !why.empty()) {
    WeatherFileRead read;
    read.present = true;
    read.problems.push_back("cannot read it: " + why);
    return read;
  }
  return ParseWeatherFile(content);
}

SaveResult SaveWeather(const std::filesystem::path& dir, const std::vector<Report>& reports) {
  return SaveFileAtomically(dir / kWeatherFileName, WeatherFileText(reports));
}

KeptReports KeepReports(std::vector<Report> kept, const std::vector<Report>& incoming) {
  KeptReports out;
  out.reports = std::move(kept);
  for (const Report& r : incoming) {
    auto it = std::find_if(out.reports.begin(), out.reports.end(), [&r](const Report& k) { return SameKind(k, r); });
    if (it == out.reports.end()) {
      out.reports.push_back(r);
      out.results.push_back(KeepResult::kAdded);
    } else if (it->issued > r.issued) {
      out.results.push_back(KeepResult::kOlder);
    } else if (it->issued == r.issued && it->text == r.text) {
      out.results.push_back(KeepResult::kAlreadyKept);
    } else {
      *it = r;
      out.results.push_back(KeepResult::kReplaced);
    }
  }
  std::stable_sort(out.reports.begin(), out.reports.end(), [](const Report& a, const Report& b) {
    if (a.station != b.station) return a.station < b.station;
    return IsObservation(a.kind) && !IsObservation(b.kind);
  });
  return out;
}

}  // namespace aero
