/*
 * Imports runways from a CSV file into the runway file of a data directory, exports them back to
 * CSV, and turns the load problems of the runway and weather files into check findings. An import
 * parses the CSV first, then takes the lock, completes a pending install, and sorts the rows into
 * taken, skipped and refused against the stored waypoints. Replacement goes by whole airport: the
 * kept runways of an airport with taken rows are dropped, and those of other airports are carried
 * over. One refused row is enough to leave its airport untouched, so an import cannot quietly
 * shorten an airport's list. A damaged runway file stops the import before anything is saved.
 */
#include "tools/aeroscribe_data/runways_command.h"

#include <cmath>
#include <set>

#include "runways/runways_file.h"
#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/runways_csv.h"
#include "util/terminal_text.h"
#include "util/atomic_save.h"
#include "util/format.h"
#include "util/bounded_read.h"
#include "waypoints/wpt_files.h"
#include "weather/weather_file.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kImport = "aeroscribe-data import";
constexpr const char* kExport = "aeroscribe-data export";
constexpr std::size_t kListed = 10;  // refusals listed without --verbose
constexpr double kDegreesPerRadian = 57.295778;

// One alone takes the singular, so a count of 0 reads "0 runways".
std::string Plural(std::size_t n, const std::string& one, const std::string& more) {
  return std::to_string(n) + " " + (n == 1 ? one : more);
}

// How far the runway's thresholds lie from the waypoint, at most: nautical miles
// on the chart's scale, near enough over a few miles.
double FarthestThresholdNm(const Runway& r, const WaypointRec& w) {
  // Waypoints store longitude positive to the west and the CSV positive to the east, hence the
  // minus sign. Degrees and minutes are joined first: 111 and 47 give -111.7833.
  const double lat = w.LatDeg + w.LatMin / 60, lon = -(w.LonDeg + w.LonMin / 60);
  double farthest = 0;
  for (const RunwayEnd* end : {&r.low, &r.high}) {
    // An end without a full position is passed over. A runway with neither end known therefore
    // yields 0 and passes the distance test.
    if (!end->latitude_deg.Known() || !end->longitude_deg.Known()) continue;
    // One minute of latitude is one nautical mile, and a minute of longitude shrinks with the
    // cosine of the latitude. For a waypoint at 34.85, -111.7833 and a threshold at 34.8437,
    // -111.7950, north is -0.38 and east -0.57, so the distance is about 0.69 NM.
    const double north = (end->latitude_deg.value - lat) * 60;
    const double east = (end->longitude_deg.value - lon) * 60 * std::cos(lat / kDegreesPerRadian);
    farthest = std::max(farthest, std::hypot(north, east));
  }
  return farthest;
}

// The sorted outcome of one CSV file. Once HoldBack has run, neither taken nor airports contains
// an airport of held_back, and the merge in RunRunwaysImport relies on this to decide which kept
// runways to drop.
struct RunwaysPlan {
  std::vector<Runway> taken;           // of airports in the database, in the file's order
  std::set<std::string> airports;      // theirs
  std::set<std::string> not_in_database;
  std::size_t skipped = 0;             // rows of those
  std::vector<Refusal> refused;
  // Airports a row of which was refused: their kept runways stay as they were,
  // since replacing them with the rows that read would drop the refused one.
  std::set<std::string> held_back;
};

// Takes out of the plan the runways of the airports held back.
void HoldBack(RunwaysPlan& plan) {
  std::vector<Runway> taken;
  for (Runway& r : plan.taken) {
    if (!plan.held_back.count(r.airport_ident)) taken.push_back(std::move(r));
  }
  // Both members must lose the airport together. If it stayed in airports without its rows in
  // taken, the import would delete its kept runways and put nothing in their place.
  plan.taken = std::move(taken);
  for (const std::string& airport : plan.held_back) plan.airports.erase(airport);
}

RunwaysPlan PlanImport(RunwaysCsv read, const StoredWaypoints& stored, const std::string& file) {
  RunwaysPlan plan;
  plan.refused = std::move(read.refused);
  // A refused row of an airport the database lacks holds nothing back, since the good rows of that
  // airport are skipped anyway.
  for (const std::string& airport : read.refused_airports) {
    if (stored.by_ident.count(airport)) plan.held_back.insert(airport);
  }
  for (std::size_t i = 0; i < read.runways.size(); ++i) {
    Runway& r = read.runways[i];
    const auto it = stored.by_ident.find(r.airport_ident);
    if (it == stored.by_ident.end()) {
      plan.not_in_database.insert(r.airport_ident);
      ++plan.skipped;
      continue;
    }
    // by_ident gives an index into records, whose second member is the waypoint record itself.
    const double nm = FarthestThresholdNm(r, stored.records[it->second].second);
    // A threshold at exactly the limit is still accepted.
    if (nm > kRunwayMostNmFromAirport) {
      // read.lines runs parallel to read.runways, so index i gives the line the runway came from.
      plan.refused.push_back({file, read.lines[i],
                              "a threshold of this runway of " + r.airport_ident + " lies " + FormatFixed(nm, 0, 1) +
                                  " NM from the waypoint " + r.airport_ident + " of the database"});
      plan.held_back.insert(r.airport_ident);
      continue;
    }
    plan.airports.insert(r.airport_ident);
    plan.taken.push_back(std::move(r));
  }
  // This waits until every row has been seen, because a refused row may come after good rows of
  // the same airport that are already in taken.
  HoldBack(plan);
  return plan;
}

// The runways kept; a damaged file is refused, since saving over it would lose
// the runways it could not read.
std::vector<Runway> KeptOrRefuse(const fs::path& dir) {
  RunwaysFileRead read = LoadRunways(dir);
  if (!read.problems.empty()) {
    throw DataError(std::string(kRunwaysFileName) + " in " + dir.string() + " is damaged (" +
                    EscapedText(read.problems.front()) +
                    "); 'aeroscribe-data check' names the problems. Nothing was imported.");
  }
  // A member of a local is not moved implicitly on return, so the move is spelled out to avoid
  // copying the whole list.
  return std::move(read.runways);
}

void PrintImport(const RunwaysPlan& plan, std::size_t replaced, const RunwaysImportOptions& o, std::ostream& out,
                 std::ostream& err) {
  const char* would = o.dry_run ? " would be" : "";
  out << kImport << (o.dry_run ? " (dry run: nothing written)" : "") << ": "
      << Plural(plan.taken.size(), "runway", "runways") << " of " << Plural(plan.airports.size(), "airport", "airports")
      << would << " imported into " << kRunwaysFileName << " (replacing the runways kept of "
      << Plural(replaced, "airport", "airports") << "), " << plan.skipped
      << " skipped (airport not in the waypoint database), " << plan.refused.size() << " refused\n";
  if (!plan.held_back.empty()) {
    out << "  left as they were, a row of theirs being refused:";
    for (const std::string& ident : plan.held_back) out << " " << EscapedText(ident);
    out << "\n";
  }
  if (o.verbose && !plan.not_in_database.empty()) {
    out << "  skipped, not in the waypoint database:";
    for (const std::string& ident : plan.not_in_database) out << " " << EscapedText(ident);
    out << "\n";
  }
  std::size_t shown = 0;
  for (const Refusal& r : plan.refused) {
    // The test comes before the print, so exactly kListed refusals appear. With 13 refused, ten
    // are listed and the last line says "and 3 more".
    if (!o.verbose && shown == kListed) {
      err << kImport << ": ... and " << plan.refused.size() - shown << " more refused (--verbose lists every one)\n";
      break;
    }
    err << kImport << ": refused " << EscapedText(r.file) << " line " << r.line << ": " << EscapedText(r.why) << "\n";
    ++shown;
  }
}

// "line 4: ..." of `file` as a finding at "line 4".
void AddFindings(const std::string& file, const std::vector<std::string>& problems, std::vector<CheckFinding>& out) {
  for (const std::string& p : problems) {
    const std::size_t colon = p.find(": ");
    if (p.rfind("line ", 0) == 0 && colon != std::string::npos) {
      out.push_back({file, p.substr(0, colon), p.substr(colon + 2)});
    } else {
      out.push_back({file, "file", p});
    }
  }
}

}  // namespace

int RunRunwaysImport(const RunwaysImportOptions& o, std::ostream& out, std::ostream& err) {
  const fs::path dir = o.data_dir;
  // The error_code overloads report a failed lookup as false instead of throwing, so an
  // unreachable directory ends in the usage message.
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    err << kImport << ": the data directory " << EscapedText(dir.string())
        << (fs::exists(dir, ec) ? " is not a directory" : " does not exist") << "\n";
    return kExitUsage;
  }
  // The CSV is read and parsed before the lock is taken, so a large input does not keep other
  // users of the directory waiting.
  std::string text;
  if (const std::string why = ReadTextWithin(o.file, kMaxRunwaysCsvBytes, text); !why.empty()) {
    throw DataError("cannot read " + o.file + ": " + why);
  }
  RunwaysCsv read = ReadRunwaysCsv(text, o.file);
  text = {};
  // The waypoint files must not change under the import, nor RUNWAYS.ASB.
  const WaypointFilesLock lock(dir);
  if (!FindWaypointFiles(dir).data) {
    throw DataError("there is no " + std::string(kWptDataFileName) + " in " + dir.string() +
                    ": import the airports first (--airports), then their runways");
  }
  FinishInstall(dir);  // an install stopped half-way is completed first
  // The waypoints are read under the lock and after the install is completed, so the plan is made
  // against the files as they will stand.
  const RunwaysPlan plan = PlanImport(std::move(read), ReadStoredWaypoints(dir), o.file);
  std::vector<Runway> runways;
  std::set<std::string> replaced;
  // The returned vector lives as long as the loop and is not const, so its runways can be moved
  // out.
  for (Runway& kept : KeptOrRefuse(dir)) {
    if (plan.airports.count(kept.airport_ident)) {
      // Airports are counted here only when they had runways before. An airport new to the file is
      // imported without raising the "replacing" count.
      replaced.insert(kept.airport_ident);
    } else {
      runways.push_back(std::move(kept));
    }
  }
  // Copied, not moved: the plan is const and PrintImport still counts its taken rows.
  runways.insert(runways.end(), plan.taken.begin(), plan.taken.end());
  // When no row is taken the merged list equals the kept one, so the file is left alone.
  if (!o.dry_run && !plan.taken.empty()) {
    const SaveResult saved = SaveRunways(dir, runways);
    if (!saved.ok) throw DataError("cannot write " + (dir / kRunwaysFileName).string() + ": " + saved.reason);
  }
  PrintImport(plan, replaced.size(), o, out, err);
  // With refusals present this message is left out, since the refusals already explain why nothing
  // was taken.
  if (plan.taken.empty() && plan.refused.empty()) {
    err << kImport << ": none of the runways' airports is in the waypoint database of " << EscapedText(dir.string())
        << "\n";
    return kExitDataError;
  }
  return plan.refused.empty() ? kExitOk : kExitDataError;
}

int RunRunwaysExport(const std::string& data_dir, const std::string& file, std::ostream& out, std::ostream& err) {
  const fs::path dir = data_dir;
  const RunwaysFileRead read = LoadRunways(dir);
  if (!read.present) {
    throw DataError("there is no " + std::string(kRunwaysFileName) + " in " + dir.string() +
                    ": 'aeroscribe-data import --runways FILE' makes it");
  }
  // A partly damaged file is still exported with the runways that could be read, and its problems
  // follow on err. With none readable the export stops before the target file is touched.
  if (read.runways.empty() && !read.problems.empty()) {
    throw DataError(std::string(kRunwaysFileName) + " in " + dir.string() + ": " + read.problems.front());
  }
  const std::string csv = RunwaysCsvText(read.runways);
  // When the CSV itself goes to out, the summary moves to err so that it does not end up among the
  // data.
  std::ostream& summary = file == "-" ? err : out;
  if (file == "-") {
    // The flush comes before the stream is tested, because a failed write of buffered data would
    // otherwise show up only later.
    out << csv << std::flush;
    if (!out) throw DataError("cannot write to the standard output");
  } else if (const SaveResult saved = SaveFileAtomically(file, csv); !saved.ok) {
    throw DataError("cannot write " + file + ": " + saved.reason);
  }
  for (const std::string& p : read.problems) err << kExport << ": " << kRunwaysFileName << " " << EscapedText(p) << "\n";
  summary << kExport << ": " << Plural(read.runways.size(), "runway", "runways") << " written to "
          << (file == "-" ? std::string("the standard output") : EscapedText(file)) << "\n";
  return read.problems.empty() ? kExitOk : kExitDataError;
}

// Works from the loaders' problem lists alone and takes no lock.
std::vector<CheckFinding> CheckRunwaysAndWeather(const fs::path& dir) {
  std::vector<CheckFinding> findings;
  AddFindings(kRunwaysFileName, LoadRunways(dir).problems, findings);
  AddFindings(kWeatherFileName, LoadWeather(dir).problems, findings);
  return findings;
}

}  // namespace aero::tools
