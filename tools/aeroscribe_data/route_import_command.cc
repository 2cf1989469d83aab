#include "tools/aeroscribe_data/route_import_command.h"

#include <memory>
#include <system_error>

#include "routes/routings_file.h"
#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/origins.h"
#include "tools/aeroscribe_data/route_file.h"
#include "tools/aeroscribe_data/route_import.h"
#include "tools/aeroscribe_data/table_check.h"
#include "tools/aeroscribe_data/wmm.h"
#include "util/atomic_save.h"
#include "util/bounded_read.h"
#include "util/cp437.h"
#include "util/terminal_text.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

// The journal of the waypoint files names the files of a route import by names of its own.
static_assert(std::string_view(kOriginsFileName) == kJournalImportedFileName &&
              std::string_view(kRoutingFileName) == kJournalRoutingsFileName);

// The stored routings of `dir`; an absent file is an empty table, a damaged one
// is refused, since saving over it would lose the routings it could not read.
std::unique_ptr<StoredRoutings> ReadRoutingTable(const fs::path& dir) {
  auto table = std::make_unique<StoredRoutings>();
  std::string content;
  const ReadStatusOfFile read = ReadFileWithin(dir / kRoutingFileName, kMaxTableFileBytes, content);
  if (read.failure == ReadFailure::kMissing) return table;
  if (!read.ok()) {
    throw DataError(ReadProblemText((dir / kRoutingFileName).string(), read) + ". Nothing was imported.");
  }
  const TableReadReport report = ParseRoutingFile(std::move(content), *table);
  if (!report.problems.empty()) {
    throw DataError(std::string(kRoutingFileName) + " in " + dir.string() + " is damaged (" +
                    EscapedText(report.problems.front()) + "); '" + kToolName +
                    " check' names the problems. Nothing was imported.");
  }
  return table;
}

// `first_list`: the database had no list of imported waypoints; the plan's is
// its first, else the plan's new entries are added to the list there. The new
// waypoints, the stored routings and the list are one change.
void WriteRouteImport(const fs::path& dir, const RouteImportPlan& plan, bool first_list, bool terminal,
                      std::ostream& err) {
  DatabaseChange change(dir);
  change.Keep(kJournalRoutings);
  if (plan.origins_changed) change.Keep(kJournalImportedList, first_list ? 0 : OriginsChangeFrom(dir));
  if (!plan.new_waypoints.empty()) {
    MergePlan merge;
    std::vector<WaypointBytes> records;
    for (WaypointRec rec : plan.new_waypoints) {
      rec.Status = 0;
      merge.add.push_back(records.size());
      records.push_back(EncodeWaypoint(rec));
    }
    ProgressBar bar(err, terminal, "import");
    if (FindWaypointFiles(dir).All()) {
      MergeInPlace(change, records, false, bar.Fn());
    } else {
      ApplyMerge(change, ReadDataFileBytes(dir), merge, records, bar.Fn());
    }
  }
  change.WriteOut();  // the old routings and list in the journal before either is written
  change.Run([&] {
    const SaveResult saved = SaveFileAtomically(dir / kRoutingFileName, FormatRoutingFile(*plan.table));
    if (!saved.ok) throw DataError("cannot write " + (dir / kRoutingFileName).string() + ": " + saved.reason);
    if (!plan.origins_changed) return;
    if (first_list) {
      SaveOrigins(dir, plan.origins);
    } else {
      AppendOrigins(dir, plan.new_origins);
    }
  });
  change.Commit();
}

// What a route import did (or would do): the routings and waypoints added and
// skipped on `out`, the refusals on `err`.
void PrintRouteImport(const RouteImportPlan& plan, bool dry_run, std::ostream& out, std::ostream& err) {
  const char* would = dry_run ? " would be" : "";
  out << kToolName << " import" << (dry_run ? " (dry run: nothing written)" : "") << ": " << plan.added.size()
      << " routing" << (plan.added.size() == 1 ? "" : "s") << would << " added, " << plan.new_waypoints.size()
      << " new waypoint" << (plan.new_waypoints.size() == 1 ? "" : "s") << would << " added, " << plan.skipped.size()
      << " skipped, " << plan.refused.size() << " refused\n";
  for (const std::string& line : plan.added) out << "  " << (dry_run ? "would add " : "added ") << EscapedText(line) << "\n";
  for (const WaypointRec& w : plan.new_waypoints) {
    out << "  new waypoint " << EscapedText(w.Ident) << " " << EscapedText(Cp437ToUtf8(w.Name)) << "\n";
  }
  for (const std::string& line : plan.skipped) out << "  skipped " << EscapedText(line) << "\n";
  for (const std::string& line : plan.refused) err << kToolName << " import: refused " << EscapedText(line) << "\n";
}

}  // namespace

int RunRouteImport(const ImportOptions& o, std::ostream& out, std::ostream& err, bool terminal,
                   const std::string& program_path) {
  if (!o.airports.empty() || !o.navaids.empty() || !o.fixes.empty() || !o.frequencies.empty() || o.replace ||
      !o.regions.empty() || !o.countries.empty() || !o.box.empty()) {
    throw UsageError("import: --routes is given alone (with --dry-run, --date, --wmm); import the CSV files first");
  }
  const double year = o.date.empty() ? Today() : ParseYear(o.date).value_or(-1);
  if (year < 0) throw UsageError("import: --date wants YYYY-MM-DD or a decimal year such as 2026.975, not " + o.date);
  const fs::path dir = o.data_dir;
  RequireDirectory(dir);
  const MagneticModel model = LoadModel(o.wmm, program_path);
  if (!o.dry_run) RequireWritable(dir);
  WaypointFilesLock lock(dir);
  BeforeReading(dir, "import", err);
  RequireSoundDatabase(dir);
  RequireSoundOrigins(dir, "Nothing was imported.");
  const std::unique_ptr<StoredRoutings> table = ReadRoutingTable(dir);

  std::vector<NamedRouteFile> files;
  for (const std::string& name : o.routes) {
    NamedRouteFile file{name, std::nullopt, ""};
    file.routes = ReadRouteFile(name, file.error);
    files.push_back(std::move(file));
  }
  const StoredWaypoints stored = ReadStoredWaypoints(dir);
  // The list is only added to: the planner needs none of it.
  std::error_code ec;
  const bool first_list = !fs::exists(dir / kOriginsFileName, ec);
  WaypointOrigins origins;
  if (first_list) {
    // The pilot's own points of a route are told from the imported ones by the
    // list; a database without one came from public data as it stands.
    for (const auto& [ref, rec] : stored.records) origins.by_ident.emplace(rec.Ident, WaypointOrigin{PublicFplType(rec), ""});
    origins.present = true;
  }
  RouteImportPlan plan = PlanRouteImport(files, stored, *table, origins, model, year);
  if (first_list && !plan.new_waypoints.empty()) plan.origins_changed = true;
  if (!o.dry_run && plan.Changes()) {
    lock.KeepDirectoryOnly();
    WriteRouteImport(dir, plan, first_list, terminal, err);
  }

  PrintRouteImport(plan, o.dry_run, out, err);
  if (!plan.refused.empty()) return kExitDataError;
  if (plan.added.empty() && plan.skipped.empty()) return kExitDataError;
  return kExitOk;
}

}  // namespace aero::tools
