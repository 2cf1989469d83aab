/*
 * Keeps aviation weather reports in a data directory's weather file and shows them decoded. A run
 * either shows the kept reports or reads text files, never both. Reading parses the files first,
 * then takes the lock, loads the kept reports, merges the two with KeepReports and saves only if
 * something was added or replaced. The merge gives one result per incoming report in the same
 * order, and the printed summary depends on that pairing. The word-building functions turn decoded
 * fields into phrases, and groups that were not understood are printed as given.
 */
#include "tools/aeroscribe_data/weather_command.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <set>

#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/import.h"
#include "util/terminal_text.h"
#include "util/format.h"
#include "util/bounded_read.h"
#include "weather/report_reader.h"
#include "weather/weather_file.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "aeroscribe-data weather";

// A report read from a file, with where it stands.
struct ReadReport {
  Report report;
  std::string file;
  int line = 0;
};

std::string Plural(std::size_t n, const std::string& one, const std::string& more) {
  return std::to_string(n) + " " + (n == 1 ? one : more);
}

// "METAR KSEZ 251853Z", "TAF AMD KSEZ 251720Z".
std::string ReportName(const Report& r) {
  // Report times are in UTC, as the Z says, so the time is split with gmtime_r and not with local
  // time.
  std::tm tm{};
  gmtime_r(&r.issued, &tm);
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%02dZ", tm.tm_mday, tm.tm_hour, tm.tm_min);
  return std::string(ReportKindName(r.kind)) + (r.amended ? " AMD" : "") + (r.corrected ? " COR" : "") + " " +
         r.station + " " + time;
}

std::string Knots(double kt) { return FormatFixed(kt, 0, 0) + " kt"; }

std::string WindWords(const Wind& w) {
  if (w.Calm()) return "wind calm";
  // Wind reported in metres per second is shown in that unit with knots in brackets; other wind is
  // shown in knots alone.
  const auto speed = [&w](int value, double kt) {
    return w.metres_per_second ? std::to_string(value) + " m/s (" + Knots(kt) + ")" : Knots(kt);
  };
  std::string text = w.variable ? std::string("wind variable") : "wind from " + std::to_string(w.direction) + " true";
  text += " at " + speed(w.speed, w.SpeedKt());
  if (w.gust) text += ", gusts " + speed(*w.gust, *w.GustKt());
  // varies_to is read without a test, so it must be set whenever varies_from is.
  if (w.varies_from) text += ", varying " + std::to_string(*w.varies_from) + " to " + std::to_string(*w.varies_to);
  return text;
}

std::string VisibilityWords(const Visibility& v) {
  // CAVOK is tested first because it stands for visibility, cloud and weather at once.
  // ConditionsWords then leaves out the sky phrase for it.
  if (v.text == "CAVOK") return "CAVOK (visibility 10 km or more, no cloud below 5000 ft, no weather)";
  if (v.metres) {
    if (v.more_than) return "visibility 10 km or more";
    return "visibility " + std::to_string(*v.metres) + " m (" + FormatFixed(v.statute_miles, 0, 2) + " SM)";
  }
  // What remains is in statute miles, and the text must end in the two letters "SM". "10SM"
  // becomes "10".
  std::string miles = v.text.substr(0, v.text.size() - 2);
  // A bounded value still carries its leading letter here. "P6SM" was cut to "P6" and becomes
  // "more than 6"; "M1/4SM" becomes "less than 1/4".
  if (v.less_than || v.more_than) miles = (v.less_than ? "less than " : "more than ") + miles.substr(1);
  return "visibility " + miles + " SM";
}

std::string SkyWords(const Conditions& c) {
  // Indexed by the numeric value of the layer's cover, so the order must match that enumeration
  // and a new cover needs an entry here.
  static const char* const kCover[] = {"few", "scattered", "broken", "overcast", "sky obscured, vertical visibility"};
  std::string text;
  if (c.clear_sky == "SKC" || c.clear_sky == "CLR") text = "sky clear (" + c.clear_sky + ")";
  if (c.clear_sky == "NSC") text = "no significant cloud (NSC)";
  if (c.clear_sky == "NCD") text = "no cloud detected (NCD)";
  for (const SkyLayer& layer : c.sky) {
    text += (text.empty() ? "" : ", ") + std::string(kCover[static_cast<int>(layer.cover)]) + " " +
            FormatInt(layer.height_ft, 0) + " ft" + (layer.cloud.empty() ? "" : " " + layer.cloud);
  }
  const auto ceiling = CeilingFt(c);
  if (c.clear_sky != "CAVOK") {
    // A ceiling that could be worked out comes first. Only without one does an unmeasured layer
    // make it "not known", which must not be read as "no ceiling".
    text += ceiling                ? "; ceiling " + FormatInt(*ceiling, 0) + " ft"
            : c.ceiling_unmeasured ? "; ceiling not known (a layer of no height given)"
                                   : "; no ceiling";
  }
  return text;
}

// Every element the conditions give, decoded, in the report's order.
std::string ConditionsWords(const Conditions& c) {
  std::vector<std::string> parts;
  if (c.wind) parts.push_back(WindWords(*c.wind));
  if (c.visibility) parts.push_back(VisibilityWords(*c.visibility));
  for (const WeatherGroup& w : c.weather) parts.push_back(WeatherWords(w) + " (" + w.text + ")");
  if (c.no_significant_weather) parts.push_back("no significant weather (NSW)");
  if (c.sky_reported && c.clear_sky != "CAVOK") parts.push_back(SkyWords(c));
  std::string text;
  // The separator goes before every part but the first, so conditions that give nothing yield an
  // empty string.
  for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
  return text;
}

std::string ObservationWords(const Report& r) {
  std::string text = ConditionsWords(r.conditions);
  const auto add = [&text](const std::string& more) { text += (text.empty() ? "" : "; ") + more; };
  if (r.temperature_c) {
    // The dew point is shown only along with a temperature.
    add("temperature " + std::to_string(*r.temperature_c) + " C" +
        (r.dewpoint_c ? ", dew point " + std::to_string(*r.dewpoint_c) + " C" : std::string()));
  }
  if (r.altimeter) {
    add(r.altimeter->hpa ? "altimeter " + FormatFixed(r.altimeter->value, 0, 0) + " hPa (" +
                               FormatFixed(r.altimeter->InHg(), 0, 2) + " inHg)"
                         : "altimeter " + FormatFixed(r.altimeter->value, 0, 2) + " inHg");
  }
  return text;
}

std::string Category(const Conditions& c) { return FlightCategoryName(CategoryOf(c)); }

// Prints the groups on one line joined by spaces, and prints nothing at all, not even the label,
// when there are none.
void ShowRaw(std::ostream& out, const std::string& label, const std::vector<std::string>& groups) {
  if (groups.empty()) return;
  std::string text;
  for (const std::string& g : groups) text += (text.empty() ? "" : " ") + g;
  out << "    " << label << ": " << EscapedText(text) << "\n";
}

void ShowChange(std::ostream& out, const ForecastChange& c) {
  // A kind other than the first three is written as a probability group, for example "PROB30
  // TEMPO" when the probability is 30 and tempo is set.
  const std::string head = c.kind == ChangeKind::kFrom       ? "FM"
                           : c.kind == ChangeKind::kBecoming ? "BECMG"
                           : c.kind == ChangeKind::kTempo    ? "TEMPO"
                                                             : "PROB" + std::to_string(c.probability) +
                                                                   (c.tempo ? " TEMPO" : "");
  out << "  " << head << " " << UtcText(c.from) << " to " << UtcText(c.to) << ": "
      << EscapedText(ConditionsWords(c.conditions)) << (c.kind == ChangeKind::kFrom ? "; " + Category(c.conditions) : "")
      << "\n";
  ShowRaw(out, "not understood, as given", c.unknown);
}

void ShowReport(std::ostream& out, const Report& r) {
  out << EscapedText(r.station) << "  " << ReportKindName(r.kind) << " issued " << UtcText(r.issued);
  // A NIL forecast has no conditions to show, so it takes the other branch and prints no validity
  // period.
  if (r.kind == ReportKind::kTaf && !r.nil) {
    out << ", valid " << UtcText(r.valid_from) << " to " << UtcText(r.valid_to) << "\n";
  } else {
    out << (r.nil ? ": NIL, no report" : ": " + Category(r.conditions)) << "\n";
  }
  // The raw text is printed for NIL reports too, before the early return.
  out << "  " << EscapedText(r.text) << "\n";
  if (r.nil) return;
  if (r.kind == ReportKind::kTaf) {
    // The main forecast comes first, then its changes in the order they are held, so the lines
    // read on from the start of validity.
    out << "  from " << UtcText(r.valid_from) << ": " << EscapedText(ConditionsWords(r.conditions)) << "; "
        << Category(r.conditions) << "\n";
    ShowRaw(out, "not understood, as given", r.unknown);
    for (const ForecastChange& c : r.changes) ShowChange(out, c);
  } else {
    out << "  " << EscapedText(ObservationWords(r)) << "\n";
    ShowRaw(out, "not understood, as given", r.unknown);
    if (!r.trend.empty()) out << "    trend, not decoded: " << EscapedText(r.trend) << "\n";
  }
  if (!r.remarks.empty()) out << "    remarks, not decoded: " << EscapedText(r.remarks) << "\n";
}

// A set is used because one station can have both an observation and a forecast, which count as
// one station.
std::size_t StationCount(const std::vector<Report>& reports) {
  std::set<std::string> stations;
  for (const Report& r : reports) stations.insert(r.station);
  return stations.size();
}

// The kept reports; a damaged file is refused, since saving over it would lose
// the reports it could not read.
std::vector<Report> KeptOrRefuse(const fs::path& dir) {
  WeatherFileRead read = LoadWeather(dir);
  if (!read.problems.empty()) {
    throw DataError(std::string(kWeatherFileName) + " in " + dir.string() + " is damaged (" +
                    EscapedText(read.problems.front()) + "); '" + "aeroscribe-data check" +
                    "' names the problems. Nothing was kept.");
  }
  // Merging into an empty list applies the same rules as a normal merge, so duplicates already in
  // the file are settled before new reports are compared.
  return KeepReports({}, read.reports).reports;  // one of each station and kind, whatever the file held
}

int Show(const fs::path& dir, std::ostream& out, std::ostream& err) {
  const WeatherFileRead read = LoadWeather(dir);
  if (!read.present) {
    // Having no weather file is a normal state, not an error, so the exit code is OK.
    out << "No reports are kept in " << EscapedText(dir.string()) << " ('" << kName << " FILE...' keeps them)\n";
    return kExitOk;
  }
  out << "Kept in " << kWeatherFileName << ": " << Plural(read.reports.size(), "report", "reports") << " of "
      << Plural(StationCount(read.reports), "station", "stations") << "\n";
  // Reports that loaded are shown even if the file has problems; those follow on err and change
  // the exit code.
  for (const Report& r : read.reports) ShowReport(out, r);
  for (const std::string& p : read.problems) err << kName << ": " << kWeatherFileName << " " << EscapedText(p) << "\n";
  return read.problems.empty() ? kExitOk : kExitDataError;
}

// Every report of the files; the files and reports that cannot be read are named on `err`.
std::vector<ReadReport> ReadFiles(const std::vector<std::string>& files, std::time_t now, std::ostream& err,
                                  bool& problems) {
  std::vector<ReadReport> reports;
  for (const std::string& file : files) {
    std::string text;
    // An unreadable file is named and passed over, and the remaining files are still read.
    if (const std::string why = ReadTextWithin(file, kMaxReportFileBytes, text); !why.empty()) {
      err << kName << ": cannot read " << EscapedText(file) << ": " << why << "\n";
      problems = true;
      continue;
    }
    ReportsRead read = ReadReports(text, now);
    for (const std::string& p : read.problems) err << kName << ": " << EscapedText(file) << " " << EscapedText(p) << "\n";
    // The flag is only ever raised, so a good file does not clear a problem found in an earlier
    // one.
    problems = problems || !read.problems.empty();
    if (read.reports.empty()) {
      err << kName << ": no report in " << EscapedText(file) << "\n";
      problems = true;
    }
    for (std::size_t i = 0; i < read.reports.size(); ++i) {
      // read.lines runs parallel to read.reports. The line and file are kept for naming a dropped
      // report later.
      reports.push_back({std::move(read.reports[i]), file, read.lines[i]});
    }
  }
  return reports;
}

void PrintKept(const std::vector<ReadReport>& incoming, const KeptReports& kept, std::size_t files, std::ostream& out) {
  // Indexed by the numeric value of KeepResult, so the four phrases below depend on the order of
  // that enumeration.
  std::size_t counts[4] = {0, 0, 0, 0};
  for (const KeepResult result : kept.results) ++counts[static_cast<int>(result)];
  out << kName << ": " << Plural(incoming.size(), "report", "reports") << " read from "
      << Plural(files, "file", "files") << ": " << counts[0] << " new, " << counts[1] << " replacing an older one, "
      << counts[2] << " dropped as older than the one kept, " << counts[3] << " kept already; " << kWeatherFileName
      << " holds " << Plural(kept.reports.size(), "report", "reports") << " of "
      << Plural(StationCount(kept.reports), "station", "stations") << "\n";
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    // Only reports dropped as older are named one by one, since their content is not kept.
    // results[i] belongs to incoming[i], so neither list may be reordered between the merge and
    // this loop.
    if (kept.results[i] != KeepResult::kOlder) continue;
    out << "  dropped, older than the one kept: " << EscapedText(ReportName(incoming[i].report)) << " ("
        << EscapedText(incoming[i].file) << " line " << incoming[i].line << ")\n";
  }
}

}  // namespace

// The options are bound to the members of o, which must therefore outlive the parsing. The
// returned subcommand is owned by app.
CLI::App* AddWeatherCommand(CLI::App& app, WeatherOptions& o) {
  CLI::App* weather = app.add_subcommand(
      "weather", "Keep METAR, SPECI and TAF reports (text saved from a weather service) for the flight plans");
  weather->add_option("--data-dir", o.data_dir, "Data directory (default: the current directory)");
  weather->add_option("files", o.files, "Text files of reports, with or without their METAR, SPECI or TAF headings");
  weather->add_flag("--show", o.show, "List the reports that are kept, decoded");
  return weather;
}

int RunWeather(const WeatherOptions& o, std::ostream& out, std::ostream& err, std::time_t now) {
  const fs::path dir = o.data_dir;
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    err << kName << ": the data directory "
        << (dir.empty() ? std::string("is given as an empty name")
                        : EscapedText(dir.string()) + (fs::exists(dir, ec) ? " is not a directory" : " does not exist"))
        << "\n";
    return kExitUsage;
  }
  // Exactly one of the two must be given. With neither, false is compared with true, and with
  // both, true with false; either way the values differ and the usage message appears.
  if (o.show != o.files.empty()) {
    err << kName << ": give the files of reports to read, or --show alone\nRun '" << kName
        << " --help' for more information.\n";
    return kExitUsage;
  }
  // Showing returns before the lock is taken, so it does not keep a writer out.
  if (o.show) return Show(dir, out, err);
  bool problems = false;
  // The input files are read before the lock, so it is held only for the load, merge and save of
  // the kept reports.
  const std::vector<ReadReport> incoming = ReadFiles(o.files, now, err, problems);
  // The program and every other writer are kept out while the file is read and replaced.
  const WaypointFilesLock lock(dir, false);
  std::vector<Report> reports;
  // Copied because PrintKept still needs each incoming report with its file and line.
  for (const ReadReport& r : incoming) reports.push_back(r.report);
  // The kept reports are loaded under the lock, so no other holder of it can change them between
  // this read and the save.
  const KeptReports kept = KeepReports(KeptOrRefuse(dir), reports);
  const bool changed = std::any_of(kept.results.begin(), kept.results.end(), [](KeepResult k) {
    return k == KeepResult::kAdded || k == KeepResult::kReplaced;
  });
  // If every incoming report is older or kept already, the file is not rewritten.
  if (changed) {
    const SaveResult saved = SaveWeather(dir, kept.reports);
    if (!saved.ok) throw DataError("cannot keep the reports: " + saved.reason);
  }
  PrintKept(incoming, kept, o.files.size(), out);
  // Problems in some input do not undo the rest: the readable reports have been kept by now, and
  // only the exit code tells of the trouble.
  return problems ? kExitDataError : kExitOk;
}

}  // namespace aero::tools
