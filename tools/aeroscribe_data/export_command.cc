#include "tools/aeroscribe_data/export_command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "routes/routings_file.h"
#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/export.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/origins.h"
#include "tools/aeroscribe_data/runways_command.h"
#include "tools/aeroscribe_data/table_check.h"
#include "util/atomic_save.h"
#include "util/bounded_read.h"
#include "util/terminal_text.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStdout = "-";

// "-" is the standard output; anything else a file saved atomically, made and
// written a piece at a time by `write`.
void WriteFileInPieces(const std::string& path, const PieceWriter& write, std::ostream& out) {
  if (path == kStdout) {
    const bool written = write([&out](std::string_view piece) { return static_cast<bool>(out << piece); });
    if (!written || !(out << std::flush)) throw DataError("cannot write to the standard output");
    return;
  }
  const SaveResult saved = SaveFileAtomicallyInPieces(path, write);
  if (!saved.ok) throw DataError("cannot write " + path + ": " + saved.reason);
}

void WriteFile(const std::string& path, const std::string& content, std::ostream& out) {
  WriteFileInPieces(path, [&content](const PieceSink& put) { return put(content); }, out);
}

// The identifiers of every stored routing.
std::unordered_set<std::string> RoutingIdents(const StoredRoutings& table) {
  std::unordered_set<std::string> idents;
  for (const StoredRouting& routing : table.routings) {
    for (std::string& id : RoutingIds(routing)) idents.insert(std::move(id));
  }
  return idents;
}

// The stored routings for an export: an absent file holds none.
std::unique_ptr<StoredRoutings> ReadRoutingsForExport(const fs::path& dir, std::vector<std::string>& problems) {
  auto table = std::make_unique<StoredRoutings>();
  std::string content;
  const ReadStatusOfFile read = ReadFileWithin(dir / kRoutingFileName, kMaxTableFileBytes, content);
  if (read.failure == ReadFailure::kMissing) {
    throw DataError("there is no " + std::string(kRoutingFileName) + " in " + dir.string() + ": no routings stored");
  }
  if (!read.ok()) throw DataError(ReadProblemText((dir / kRoutingFileName).string(), read));
  const TableReadReport report = ParseRoutingFile(std::move(content), *table);
  for (const std::string& p : report.problems) problems.push_back(std::string(kRoutingFileName) + " " + p);
  return table;
}

// Writes the routings; gives the number written.
std::size_t WriteRoutings(const ExportOptions& o, const WaypointOrigins& origins, std::vector<ExportRouting> routings,
                          std::vector<std::string>& problems, std::ostream& out) {
  const std::string format = o.format.empty() ? "gpx" : o.format;
  if (format == "fpl") {
    std::vector<ExportRouting> fit;
    for (ExportRouting& r : routings) {
      const std::string why = FplIdentProblem(r);
      if (why.empty()) {
        fit.push_back(std::move(r));
        continue;
      }
      problems.push_back("routing " + std::to_string(r.number) + " (" + r.Name() + "): " + why +
                         "; its flight plan is not written");
    }
    routings = std::move(fit);
  }
  std::error_code ec;
  if (o.routes == kStdout) {
    if (format == "fpl" && routings.size() != 1) {
      throw DataError("a flight plan holds one routing: --routes - --format fpl writes one, and " +
                      std::to_string(routings.size()) + " are to be written; give a directory instead");
    }
    WriteFile(o.routes,
              format == "fpl" ? RoutingFpl(routings[0], UtcStamp(), FplRouteNames(routings)[0], origins)
                              : RoutingsGpx(routings, origins),
              out);
    return routings.size();
  }
  const bool per_routing = fs::is_directory(o.routes, ec) || o.routes.back() == '/' || format == "fpl";
  if (!per_routing) {
    WriteFile(o.routes, RoutingsGpx(routings, origins), out);
    return routings.size();
  }
  fs::create_directories(o.routes, ec);
  if (ec) throw DataError("cannot make the directory " + o.routes + ": " + ec.message());
  const std::string created = UtcStamp();
  const std::vector<std::string> names = FplRouteNames(routings);
  for (std::size_t i = 0; i < routings.size(); ++i) {
    const fs::path path = fs::path(o.routes) / RoutingFileName(routings[i], format);
    WriteFile(path.string(), format == "fpl" ? RoutingFpl(routings[i], created, names[i], origins) : RoutingsGpx({routings[i]}, origins),
              out);
  }
  return routings.size();
}

}  // namespace

CLI::App* AddExportCommand(CLI::App& app, ExportOptions& o) {
  CLI::App* exporter = app.add_subcommand("export", "Write the waypoints as CSV and the stored routings as GPX or FPL");
  exporter->add_option("--data-dir", o.data_dir, "Data directory (default: the current directory)");
  exporter->add_option("--waypoints", o.waypoints, "CSV file to write the waypoints to (- for the standard output)");
  exporter->add_option("--routes", o.routes,
                       "GPX file for all stored routings, a directory for one file per routing, or - for the "
                       "standard output");
  exporter->add_option("--format", o.format, "gpx (default) or fpl (Garmin flight plan, one file per routing)")
      ->check(CLI::IsMember({"gpx", "fpl"}));
  exporter->add_option("--runways", o.runways,
                       "CSV file to write the runways to, in OurAirports' layout (- for the standard output)");
  return exporter;
}

int RunExport(const ExportOptions& o, std::ostream& out, std::ostream& err) {
  if (!o.runways.empty() && (!o.waypoints.empty() || !o.routes.empty())) {
    throw UsageError("export: --runways is given alone");
  }
  if (o.waypoints.empty() && o.routes.empty() && o.runways.empty()) {
    throw UsageError("export: give --waypoints FILE.csv, --routes or --runways FILE.csv");
  }
  if (!o.format.empty() && o.routes.empty()) throw UsageError("export: --format belongs to --routes");
  if (o.waypoints == kStdout && o.routes == kStdout) {
    throw UsageError("export: only one of --waypoints and --routes can write to the standard output");
  }
  const fs::path dir = o.data_dir;
  RequireDirectory(dir);
  BeforeReadingIfFree(dir, "export", err);
  if (!o.runways.empty()) return RunRunwaysExport(o.data_dir, o.runways, out, err);
  // The data file is read a piece at a time for as long as the export writes:
  // when the directory is free it is held all that time, so that no import or
  // delete changes the records between two pieces. While the program holds it
  // the export reads as the program keeps the files.
  std::optional<WaypointFilesLock> held;
  try {
    held.emplace(dir);
  } catch (const DataError&) {
  }
  std::error_code ec;
  if (!fs::exists(dir / kWptDataFileName, ec)) {
    throw DataError("there is no " + std::string(kWptDataFileName) + " in " + dir.string());
  }
  // Every format takes the kinds of its waypoints from the list of imported
  // ones: a damaged list is refused before anything is written.
  constexpr const char* kNothingDone = "Nothing was exported.";
  // With the data on the standard output the summary goes with the diagnostics.
  std::ostream& summary = (o.waypoints == kStdout || o.routes == kStdout) ? err : out;
  int code = kExitOk;
  if (!o.waypoints.empty()) {
    const ExportKinds kinds(dir, kNothingDone);
    long count = 0;
    WriteFileInPieces(o.waypoints, [&](const PieceSink& put) { return (count = WriteWaypointsCsv(dir, kinds, put)) >= 0; },
                      out);
    summary << kToolName << " export: " << count << " waypoints written to "
            << (o.waypoints == kStdout ? "the standard output" : o.waypoints) << "\n";
  } else {
    RequireSoundOrigins(dir, kNothingDone);
  }
  if (o.routes.empty()) return code;

  const std::string format = o.format.empty() ? "gpx" : o.format;
  if (format == "fpl" && o.routes != kStdout && !fs::is_directory(o.routes, ec) && fs::exists(o.routes, ec)) {
    throw UsageError("export: --format fpl writes one file per routing into a directory");
  }
  std::vector<std::string> problems;
  const auto table = ReadRoutingsForExport(dir, problems);
  // Only the waypoints of the routings are held, and their entries of the list.
  const std::unordered_set<std::string> idents = RoutingIdents(*table);
  const StoredWaypoints stored = StoredWaypointsNamed(dir, idents);
  std::vector<ExportRouting> routings = ResolveRoutings(*table, stored, problems);
  // The list is read again here: a reading that fails must not give every
  // point as a user waypoint.
  const WaypointOrigins origins = OriginsNamed(dir, idents);
  RefuseDamagedOrigins(dir, origins.problems, o.waypoints.empty() ? kNothingDone : "No routing was exported.");
  const std::size_t written = WriteRoutings(o, origins, std::move(routings), problems, out);
  for (const std::string& p : problems) err << kToolName << " export: " << EscapedText(p) << "\n";
  if (!problems.empty()) code = kExitDataError;
  summary << kToolName << " export: " << written << " of " << table->StoredRoutingCount() << " routings written to "
          << (o.routes == kStdout ? "the standard output" : o.routes)
          << (o.routes != kStdout && (format == "fpl" || fs::is_directory(o.routes, ec)) ? " (one " + format + " file each)" : "")
          << "\n";
  return code;
}

}  // namespace aero::tools
