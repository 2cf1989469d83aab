#include "tools/aeroscribe_data/commands.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <ctime>
#include <map>
#include <optional>

#include "aircraft/aircraft_file.h"
#include "routes/routings_file.h"
#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/export.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/origins.h"
#include "tools/aeroscribe_data/records.h"
#include "tools/aeroscribe_data/route_import.h"
#include "tools/aeroscribe_data/runways_command.h"
#include "tools/aeroscribe_data/table_check.h"
#include "tools/aeroscribe_data/weather_command.h"
#include "tools/aeroscribe_data/winds_command.h"
#include "tools/aeroscribe_data/wmm.h"
#include "util/atomic_save.h"
#include "util/bounded_read.h"
#include "util/cp437.h"
#include "util/lock_holder.h"
#include "util/format.h"
#include "util/terminal_text.h"
#include "util/textfile.h"
#include "util/version.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"
#include "weightbalance/wb_file.h"
#include "winds/forecast_file.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "aeroscribe-data";
constexpr const char* kWmmFile = "WMM2025.COF";
constexpr std::size_t kListed = 10;  // entries of one kind a summary lists without --verbose
constexpr const char* kInstallCompleted = "an install of new waypoint files had been stopped half-way; it is completed";
constexpr const char* kChangeUndone =
    "a change of the waypoint files had been cut short (a command or the program was stopped in its middle); it was "
    "undone, and the files are as they were before it";

// The journal of the waypoint files names the files of a route import by names of its own.
static_assert(std::string_view(kOriginsFileName) == kJournalImportedFileName &&
              std::string_view(kRoutingFileName) == kJournalRoutingsFileName);

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A --data-dir that names no directory: a mistake in the command line, as the
// program itself counts it (the same exit code from both).
struct DataDirError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A bar on the terminal of the error stream, redrawn when the percentage moves;
// work done within half a second shows none.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, bool enabled, std::string label)
      : err_(err), enabled_(enabled), label_(std::move(label)), start_(std::chrono::steady_clock::now()) {}
  ~ProgressBar() { Done(); }

  void operator()(std::size_t done, std::size_t total) {
    if (!enabled_ || total == 0) return;
    if (!drawn_ && std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500)) return;
    const int percent = static_cast<int>(100.0 * static_cast<double>(std::min(done, total)) / static_cast<double>(total));
    if (percent == last_) return;
    last_ = percent;
    const int filled = percent * 30 / 100;
    err_ << "\r" << label_ << " [" << std::string(filled, '#') << std::string(30 - filled, '.') << "] " << percent
         << "%" << std::flush;
    drawn_ = true;
  }
  void Done() {
    if (drawn_) err_ << "\r" << std::string(label_.size() + 40, ' ') << "\r" << std::flush;
    drawn_ = false;
  }
  ProgressFn Fn() {
    return [this](std::size_t done, std::size_t total) { (*this)(done, total); };
  }

 private:
  std::ostream& err_;
  bool enabled_;
  std::string label_;
  std::chrono::steady_clock::time_point start_;
  int last_ = -1;
  bool drawn_ = false;
};

// The data directory, and in it only regular files under the data files' names:
// a pipe there would block every command for ever, a device such as /dev/zero
// would be read without end.
void RequireDirectory(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    throw DataDirError(dir.empty() ? std::string("the data directory is given as an empty name")
                    : !ec       ? "the data directory " + dir.string() + " is not a directory"
                    : ec == std::errc::no_such_file_or_directory
                        ? "the data directory " + dir.string() + " does not exist"
                        : "the data directory " + dir.string() + ": " + ec.message());
  }
  for (const char* name : {kAircraftFileName, kWbFileName, kRoutingFileName, kWptDataFileName, kWptIdFileName,
                           kWptNameFileName}) {
    const fs::path file = dir / name;
    struct stat link {}, st {};
    if (::lstat(file.c_str(), &link) != 0) continue;
    if (::stat(file.c_str(), &st) != 0) {
      throw DataError("cannot follow the link " + file.string() + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) {
      throw DataError("cannot use " + file.string() + ": " +
                      (S_ISDIR(st.st_mode) ? "it is a directory" : "it is a device, a pipe or a socket") +
                      ", not a file");
    }
  }
}

// The journal of a change, and the copies of an import or a rebuild, are made in the data directory.
void RequireWritable(const fs::path& dir) {
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    throw DataError("cannot write in the data directory " + dir.string() + ": " + std::strerror(errno));
  }
}

// A decimal year from YYYY-MM-DD or from a decimal year as it stands (2026.975).
std::optional<double> ParseYear(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3) {
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    std::tm start = tm;
    start.tm_mon = 0;
    start.tm_mday = 1;
    const std::time_t at = timegm(&tm), first = timegm(&start);
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const double day_of_year = std::difftime(at, first) / 86400.0;  // 0 on 1 January
    if (tm.tm_mday != d) return std::nullopt;  // 31 February
    return y + std::floor(day_of_year) / (leap ? 366.0 : 365.0);
  }
  const auto value = ParseNumber(text);
  if (!value || *value < 1900 || *value > 2200) return std::nullopt;
  return *value;
}

double Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return *ParseYear(text);
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

MagneticModel LoadModel(const std::string& wmm, const std::string& program_path) {
  std::vector<std::string> paths = wmm.empty() ? WmmSearchPaths(program_path) : std::vector<std::string>{wmm};
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    std::string problem;
    auto model = MagneticModel::Load(path, &problem);
    if (!model && !problem.empty()) throw DataError(problem);
    if (!model) throw DataError(path + " is not a WMM coefficient file that can be read");
    return *model;
  }
  if (!wmm.empty()) throw DataError("cannot read the coefficient file " + wmm);
  throw DataError(std::string("cannot find ") + kWmmFile + " next to the program; give its place with --wmm FILE");
}

// ---- import ----

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

struct ImportOptions {
  std::string data_dir = ".";
  std::string airports, frequencies, navaids, fixes;
  std::vector<std::string> routes;
  std::vector<std::string> regions, countries;
  std::string box, date, wmm;
  bool replace = false, dry_run = false, verbose = false;
  std::string runways;
};

void PrintList(std::ostream& err, const std::string& title, const std::vector<std::string>& items, bool verbose) {
  if (items.empty()) return;
  err << "  " << title << ":";
  std::size_t shown = 0;
  for (const std::string& item : items) {
    if (!verbose && shown == kListed) break;
    err << " " << EscapedText(item);
    ++shown;
  }
  if (shown < items.size()) err << " ... and " << items.size() - shown << " more";
  err << "\n";
}

// Refusals grouped by their reason, each with its files and lines.
void PrintRefusals(std::ostream& err, const std::vector<Refusal>& refused, bool verbose) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<const Refusal*>> by_reason;
  for (const Refusal& r : refused) {
    auto& list = by_reason[r.why];
    if (list.empty()) order.push_back(r.why);
    list.push_back(&r);
  }
  std::size_t reasons = 0;
  for (const std::string& why : order) {
    if (!verbose && reasons == 2 * kListed) {
      err << "  ... and " << order.size() - reasons << " more reasons (--verbose lists every one)\n";
      break;
    }
    ++reasons;
    const auto& list = by_reason[why];
    if (list.size() == 1) {
      err << "  refused " << EscapedText(list[0]->file) << " line " << list[0]->line << ": " << EscapedText(why) << "\n";
      continue;
    }
    err << "  refused " << list.size() << " lines: " << EscapedText(why) << " (";
    std::size_t shown = 0;
    std::string file;
    for (const Refusal* r : list) {
      if (!verbose && shown == kListed) break;
      if (r->file != file) {
        err << (shown ? "; " : "") << EscapedText(r->file) << " line" << (list.size() > 1 ? "s " : " ");
        file = r->file;
      } else {
        err << ", ";
      }
      err << r->line;
      ++shown;
    }
    if (shown < list.size()) err << " ... and " << list.size() - shown << " more";
    err << ")\n";
  }
}

int RunRouteImport(const ImportOptions& o, std::ostream& out, std::ostream& err, bool terminal,
                   const std::string& program_path);
void RequireSoundDatabase(const fs::path& dir);

// The sources and the selection an import is asked for, refused as a usage
// error when they do not go together.
ImportSources SourcesOfImport(const ImportOptions& o) {
  ImportSources sources;
  if (!o.airports.empty()) sources.airports = o.airports;
  if (!o.frequencies.empty()) sources.frequencies = o.frequencies;
  if (!o.navaids.empty()) sources.navaids = o.navaids;
  if (!o.fixes.empty()) sources.fixes = o.fixes;
  if (!sources.airports && !sources.navaids && !sources.fixes) {
    throw UsageError("import: give at least one of --airports, --navaids, --fixes and --routes");
  }
  if (sources.frequencies && !sources.airports) throw UsageError("import: --frequencies belongs to --airports");
  if ((!o.regions.empty() || !o.countries.empty()) && !sources.airports) {
    throw UsageError("import: --region and --country select airports; give --airports too, or use --box");
  }
  for (const std::string& r : o.regions) sources.selection.regions.push_back(Trim(r));
  for (const std::string& c : o.countries) sources.selection.countries.push_back(Trim(c));
  if (!o.box.empty()) {
    std::string error;
    sources.selection.box = ParseBox(o.box, error);
    if (!sources.selection.box) throw UsageError("import: " + error);
  }
  if (o.date.empty()) {
    sources.year = Today();
  } else {
    const auto year = ParseYear(o.date);
    if (!year) throw UsageError("import: --date wants YYYY-MM-DD or a decimal year such as 2026.975, not " + o.date);
    sources.year = *year;
  }
  return sources;
}

// What an import did (or would do) on standard output, its refusals on standard
// error; a selection that took nothing is named and ends the tool with exit 1.
int ReportImport(const ImportOptions& o, const ImportSources& sources, const ImportBatch& batch,
                 const MergePlan& plan, std::ostream& out, std::ostream& err) {
  const std::size_t skipped = plan.present.size() + batch.repeated.size() + plan.unchanged;
  out << kName << " import" << (o.dry_run ? " (dry run: nothing written)" : "") << ": " << plan.add.size()
      << (o.dry_run ? " would be added, " : " added, ") << plan.replace.size()
      << (o.dry_run ? " would be replaced, " : " replaced, ") << skipped << " skipped, " << batch.refused.size()
      << " refused";
  if (batch.outside_selection) out << ", " << batch.outside_selection << " outside the selection";
  out << "\n";
  PrintList(out, o.dry_run ? "would be replaced" : "replaced", plan.replaced, o.verbose);
  PrintList(out, "skipped, already in the database (--replace replaces them)", plan.present, o.verbose);
  if (plan.unchanged) out << "  skipped " << plan.unchanged << " that the database holds alike already\n";
  PrintList(out, "skipped, repeated in the sources (the first one counts)", batch.repeated, o.verbose);
  PrintRefusals(err, batch.refused, o.verbose);
  // A selection that takes nothing is named, so a mistyped region is not
  // taken for an import that had nothing new.
  if (batch.records.empty() && sources.selection.Any()) {
    err << kName << " import: nothing in the sources lies in the selection";
    if (!o.regions.empty()) err << " --region " << EscapedText(Join(o.regions));
    if (!o.countries.empty()) err << " --country " << EscapedText(Join(o.countries));
    if (!o.box.empty()) err << " --box " << EscapedText(o.box);
    err << "\n";
    return kExitDataError;
  }
  return kExitOk;
}

int RunImport(const ImportOptions& o, std::ostream& out, std::ostream& err, bool terminal,
              const std::string& program_path) {
  if (!o.runways.empty()) {
    if (!o.airports.empty() || !o.navaids.empty() || !o.fixes.empty() || !o.frequencies.empty() || o.replace ||
        !o.regions.empty() || !o.countries.empty() || !o.box.empty() || !o.date.empty() || !o.wmm.empty() ||
        !o.routes.empty()) {
      throw UsageError("import: --runways is given alone (with --dry-run, --verbose); import the airports first");
    }
    return RunRunwaysImport({o.data_dir, o.runways, o.dry_run, o.verbose}, out, err);
  }
  if (!o.routes.empty()) return RunRouteImport(o, out, err, terminal, program_path);
  // Large buffers (a source's text, a file read whole for its check) get pages
  // of their own that go back to the system when freed: with the allocator's
  // moving threshold, the buffers after the first freed one would pile up in
  // its heap on top of those still held. (Only here: elsewhere the fresh pages
  // cost more time than the memory is worth.)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  const ImportSources sources = SourcesOfImport(o);
  const fs::path dir = o.data_dir;
  RequireDirectory(dir);
  const MagneticModel model = LoadModel(o.wmm, program_path);
  if (sources.year < model.epoch() || sources.year > model.epoch() + 5) {
    err << kName << " import: note: the date lies outside the years " << FormatFixed(model.epoch(), 0, 1) << " to "
        << FormatFixed(model.epoch() + 5, 0, 1) << " that the magnetic model is made for\n";
  }

  if (!o.dry_run) RequireWritable(dir);
  WaypointFilesLock lock(dir);
  BeforeReading(dir, "import", err);
  // A database that holds waypoints takes the import in place, at the cost of
  // what is added; an empty or new one is built whole.
  const bool in_place = !o.dry_run && HoldsWaypoints(dir);
  const bool database_was_new = FindWaypointFiles(dir).None();
  if (in_place) {
    if (const std::string why = ImportHeaderProblem(dir); !why.empty()) {
      throw DataError("the waypoint database in " + dir.string() + " is damaged (" + why + "); '" + kName +
                      " check' lists its problems and '" + kName + " rebuild' mends the indexes. Nothing was imported.");
    }
  } else {
    RequireSoundDatabase(dir);
  }
  RequireSoundOrigins(dir, "Nothing was imported.");

  const ImportBatch batch = ReadSources(sources, model);
  MergePlan plan;
  std::vector<std::uint8_t> data_file;
  if (!in_place) {
    data_file = ReadDataFileBytes(dir);
    plan = PlanMerge(data_file, batch.records, o.replace);
  }
  if (!o.dry_run && (in_place || plan.Changes())) {
    // The waypoints and their entries in the list of imported waypoints are one change.
    lock.KeepDirectoryOnly();
    DatabaseChange change(dir);
    change.Keep(kJournalImportedList, OriginsChangeFrom(dir));
    ProgressBar bar(err, terminal, "import");
    if (in_place) {
      plan = MergeInPlace(change, batch.records, o.replace, bar.Fn());
    } else {
      ApplyMerge(change, std::move(data_file), plan, batch.records, bar.Fn());
    }
    if (plan.Changes()) {
      std::vector<std::size_t> listed = plan.add;
      for (const auto& [ref, at] : plan.replace) listed.push_back(at);
      change.Run([&] { AppendImportedOrigins(dir, batch.records, listed, database_was_new); });
      change.Commit();
    }
  }

  return ReportImport(o, sources, batch, plan, out, err);
}

// ---- import --routes ----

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
                    EscapedText(report.problems.front()) + "); '" + kName +
                    " check' names the problems. Nothing was imported.");
  }
  return table;
}

// The waypoint database must be sound before anything is added to it.
void RequireSoundDatabase(const fs::path& dir) {
  if (FindWaypointFiles(dir).None()) return;
  const auto findings = CheckWaypointDatabase(dir);
  if (findings.empty()) return;
  throw DataError("the waypoint database in " + dir.string() + " has " + std::to_string(findings.size()) +
                  " problem" + (findings.size() == 1 ? "" : "s") + " (the first: " +
                  EscapedText(FindingText(findings.front())) + "); '" + kName + " check' lists them, '" + kName +
                  " rebuild' mends the indexes and '" + kName +
                  " delete --record N' deletes one of two records that share an identifier. Nothing was imported.");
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
  out << kName << " import" << (dry_run ? " (dry run: nothing written)" : "") << ": " << plan.added.size()
      << " routing" << (plan.added.size() == 1 ? "" : "s") << would << " added, " << plan.new_waypoints.size()
      << " new waypoint" << (plan.new_waypoints.size() == 1 ? "" : "s") << would << " added, " << plan.skipped.size()
      << " skipped, " << plan.refused.size() << " refused\n";
  for (const std::string& line : plan.added) out << "  " << (dry_run ? "would add " : "added ") << EscapedText(line) << "\n";
  for (const WaypointRec& w : plan.new_waypoints) {
    out << "  new waypoint " << EscapedText(w.Ident) << " " << EscapedText(Cp437ToUtf8(w.Name)) << "\n";
  }
  for (const std::string& line : plan.skipped) out << "  skipped " << EscapedText(line) << "\n";
  for (const std::string& line : plan.refused) err << kName << " import: refused " << EscapedText(line) << "\n";
}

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

// ---- check ----

// The kept forecast and the list of imported waypoints, which the commands that
// use them refuse when damaged.
std::vector<CheckFinding> CheckForecastAndOrigins(const fs::path& dir) {
  std::vector<CheckFinding> findings;
  for (const std::string& problem : OriginsProblems(dir)) findings.push_back(LineFinding(kOriginsFileName, problem));
  try {
    NameFileWhenOutOfMemory(dir / kWindsFileName, "check", [&dir] { LoadForecasts(dir); });
  } catch (const WindsError& e) {
    // "WINDS.ASB line 7: ..." as a finding at that line.
    const std::string what = e.what();
    const std::string prefix = std::string(kWindsFileName) + " ";
    findings.push_back(LineFinding(kWindsFileName, what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what));
  }
  return findings;
}

// The last line of a check that found problems: how each kind of damage is mended.
void PrintRepairs(const fs::path& dir, const std::vector<CheckFinding>& waypoint_findings,
                  const std::vector<CheckFinding>& other_findings, std::ostream& out) {
  // A rebuild makes the indexes from the data file: it mends what is wrong in
  // them (a record not reached counts), never the data file's own header, size
  // or free chain.
  bool indexes_damaged = false, data_damaged = false, records_damaged = false, shared_idents = false;
  for (const CheckFinding& f : waypoint_findings) {
    if (f.more != 0) continue;
    if (f.shares_ident_with != 0) {
      shared_idents = true;  // no rebuild mends that: one of the records must go
      continue;
    }
    const bool of_a_record = f.file == kWptDataFileName && f.where.rfind("record ", 0) == 0;
    if (!of_a_record) {
      (f.file == kWptDataFileName ? data_damaged : indexes_damaged) = true;
    } else if (f.problem.rfind("not reachable", 0) == 0) {
      indexes_damaged = true;
    } else if (f.problem.rfind("holds a free record", 0) == 0) {
      data_damaged = true;  // a free record is no waypoint that delete could take out
    } else {
      records_damaged = true;  // a waypoint in use whose bytes cannot be right
    }
  }
  if (indexes_damaged) out << "; '" << kName << " rebuild' makes both waypoint indexes anew";
  if (records_damaged) out << "; '" << kName << " delete --record N' takes out a damaged record named above";
  if (data_damaged) {
    out << "; " << kWptDataFileName << " itself is damaged, which a rebuild does not mend: put back a copy of it";
  }
  for (const CheckFinding& f : other_findings) {
    if (f.file == kWindsFileName) {
      out << "; '" << kName << " winds FILE...' keeps a new forecast in place of " << kWindsFileName;
      break;
    }
  }
  for (const CheckFinding& f : other_findings) {
    if (f.file == kOriginsFileName) {
      out << "; mend or remove the lines of " << kOriginsFileName
          << " named (a waypoint it does not list is exported as a user waypoint)";
      break;
    }
  }
  out << "\n";
  if (shared_idents && !data_damaged) PrintSharedIdents(out, FindSharedIdents(ReadStoredWaypoints(dir)));
}

int RunCheck(const std::string& data_dir, std::ostream& out, std::ostream& err, bool verbose) {
  const fs::path dir = data_dir;
  RequireDirectory(dir);
  bool locked = false;
  std::string journal_problem;
  try {
    WaypointFilesLock probe(dir);
    locked = true;
    if (FinishInstall(dir)) err << kName << " check: note: " << kInstallCompleted << "\n";
    // A journal that cannot be played back is a problem of its own; the files are checked as they are.
    try {
      if (UndoCutShortChange(dir)) err << kName << " check: note: " << kChangeUndone << "\n";
    } catch (const DataError& e) {
      journal_problem = e.what();
    }
  } catch (const DataError&) {
    if (locked) throw;
    const std::string holder = DescribeLockHolder(dir);
    err << kName << " check: note: "
        << (holder.empty()                ? std::string("Aeroscribe has these files open")
            : holder == kAnotherProcess ? std::string(kAnotherProcess) + " holds their lock"
                                        : EscapedText(holder))
        << "; what it has not written to disk yet is not seen\n";
  }
  // A new directory, or one whose first import was stopped, has none yet.
  const bool no_waypoint_files = FindWaypointFiles(dir).None();
  const auto waypoint_findings = no_waypoint_files ? std::vector<CheckFinding>() : CheckWaypointDatabase(dir);
  const TableCheck tables = CheckTableFiles(dir);
  const std::vector<CheckFinding> others = [&dir] {
    std::vector<CheckFinding> found = CheckForecastAndOrigins(dir);
    for (CheckFinding& f : CheckRunwaysAndWeather(dir)) found.push_back(std::move(f));
    return found;
  }();
  std::size_t shown = 0, total = 0;
  if (!journal_problem.empty()) {
    out << EscapedText(journal_problem) << "; move it away only when the waypoint files are sound\n";
    ++shown;
    ++total;
  }
  for (const auto* list : {&waypoint_findings, &tables.findings, &others}) {
    for (const CheckFinding& f : *list) {
      // A finding that stands for the problems not kept counts as them.
      const std::size_t count = f.more != 0 ? static_cast<std::size_t>(f.more) : 1;
      total += count;
      if (!verbose && shown >= 100) continue;
      out << EscapedText(FindingText(f)) << "\n";
      shown += count;
    }
  }
  if (shown < total) out << "... and " << total - shown << " more (--verbose lists every one)\n";
  if (no_waypoint_files) {
    out << kWptDataFileName << ", " << kWptIdFileName << ", " << kWptNameFileName << ": there are no waypoint files "
        << "yet: '" << kName << " import --airports airports.csv' makes them from public data, and Aeroscribe "
        << "makes empty ones when it starts\n";
  }
  for (const std::string& file : tables.absent) {
    out << file << ": not in the directory (the program makes it on the first save)\n";
  }
  if (total > 0) {
    out << kName << " check: " << total << " problem" << (total == 1 ? "" : "s") << " in " << dir.string();
    if (journal_problem.empty()) {
      PrintRepairs(dir, waypoint_findings, others, out);
    } else {
      // What else is found may be the change the journal would undo: no other
      // remedy is named until it is settled.
      out << "; settle " << kWptJournalName << " first (it is played back when the directory can be written), "
          << "then check again\n";
    }
    return kExitDataError;
  }
  out << kName << " check: " << dir.string() << " is sound: "
      << (no_waypoint_files ? std::string("no waypoint files yet") : std::to_string(CountWaypointsInUse(dir)) + " waypoints")
      << ", " << tables.aircraft << " aircraft, " << tables.wb_records << " weight and balance records, "
      << tables.routings << " stored routings\n";
  return kExitOk;
}

// ---- rebuild ----

int RunRebuild(const std::string& data_dir, std::ostream& out, std::ostream& err, bool terminal) {
  const fs::path dir = data_dir;
  RequireDirectory(dir);
  RequireWritable(dir);
  ProgressBar bar(err, terminal, "rebuild");
  const RebuildSummary summary = RebuildDatabase(dir, bar.Fn());
  bar.Done();
  if (summary.change_undone) err << kName << " rebuild: note: " << kChangeUndone << "\n";
  out << kName << " rebuild: both indexes made anew from " << kWptDataFileName << ": " << summary.indexed
      << " waypoints\n";
  if (summary.duplicate_idents > 0) {
    const bool one = summary.duplicate_idents == 1;
    out << "  " << summary.duplicate_idents << (one ? " record shares" : " records share")
        << " an identifier with a lower-numbered record and " << (one ? "is" : "are") << " reachable by name only:\n";
    PrintSharedIdents(out, FindSharedIdents(ReadStoredWaypoints(dir)));
  }
  return kExitOk;
}

// ---- export ----

struct ExportOptions {
  std::string data_dir = ".";
  std::string waypoints, routes, format;
  std::string runways;
};

constexpr const char* kStdout = "-";

// "-" is the standard output; anything else a file saved atomically.
void WriteFile(const std::string& path, const std::string& content, std::ostream& out) {
  if (path == kStdout) {
    out << content << std::flush;
    if (!out) throw DataError("cannot write to the standard output");
    return;
  }
  const SaveResult saved = SaveFileAtomically(path, content);
  if (!saved.ok) throw DataError("cannot write " + path + ": " + saved.reason);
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
std::size_t WriteRoutings(const ExportOptions& o, const fs::path& dir, std::vector<ExportRouting> routings,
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
    const WaypointOrigins origins = ReadOrigins(dir);
    WriteFile(o.routes,
              format == "fpl" ? RoutingFpl(routings[0], UtcStamp(), FplRouteNames(routings)[0], origins)
                              : RoutingsGpx(routings, origins),
              out);
    return routings.size();
  }
  const bool per_routing = fs::is_directory(o.routes, ec) || o.routes.back() == '/' || format == "fpl";
  if (!per_routing) {
    WriteFile(o.routes, RoutingsGpx(routings, ReadOrigins(dir)), out);
    return routings.size();
  }
  fs::create_directories(o.routes, ec);
  if (ec) throw DataError("cannot make the directory " + o.routes + ": " + ec.message());
  const std::string created = UtcStamp();
  const WaypointOrigins origins = ReadOrigins(dir);
  const std::vector<std::string> names = FplRouteNames(routings);
  for (std::size_t i = 0; i < routings.size(); ++i) {
    const fs::path path = fs::path(o.routes) / RoutingFileName(routings[i], format);
    WriteFile(path.string(), format == "fpl" ? RoutingFpl(routings[i], created, names[i], origins) : RoutingsGpx({routings[i]}, origins),
              out);
  }
  return routings.size();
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
  std::error_code ec;
  if (!fs::exists(dir / kWptDataFileName, ec)) {
    throw DataError("there is no " + std::string(kWptDataFileName) + " in " + dir.string());
  }
  // Every format takes the kinds of its waypoints from the list of imported
  // ones: a damaged list is refused before anything is written.
  RequireSoundOrigins(dir, "Nothing was exported.");
  // With the data on the standard output the summary goes with the diagnostics.
  std::ostream& summary = (o.waypoints == kStdout || o.routes == kStdout) ? err : out;
  const StoredWaypoints stored = ReadStoredWaypoints(dir);
  int code = kExitOk;
  if (!o.waypoints.empty()) {
    WriteFile(o.waypoints, WaypointsCsv(stored, ReadOrigins(dir)), out);
    summary << kName << " export: " << stored.records.size() << " waypoints written to "
            << (o.waypoints == kStdout ? "the standard output" : o.waypoints) << "\n";
  }
  if (o.routes.empty()) return code;

  const std::string format = o.format.empty() ? "gpx" : o.format;
  if (format == "fpl" && o.routes != kStdout && !fs::is_directory(o.routes, ec) && fs::exists(o.routes, ec)) {
    throw UsageError("export: --format fpl writes one file per routing into a directory");
  }
  std::vector<std::string> problems;
  const auto table = ReadRoutingsForExport(dir, problems);
  std::vector<ExportRouting> routings = ResolveRoutings(*table, stored, problems);
  const std::size_t written = WriteRoutings(o, dir, std::move(routings), problems, out);
  for (const std::string& p : problems) err << kName << " export: " << EscapedText(p) << "\n";
  if (!problems.empty()) code = kExitDataError;
  summary << kName << " export: " << written << " of " << table->StoredRoutingCount << " routings written to "
          << (o.routes == kStdout ? "the standard output" : o.routes)
          << (o.routes != kStdout && (format == "fpl" || fs::is_directory(o.routes, ec)) ? " (one " + format + " file each)" : "")
          << "\n";
  return code;
}


// The command line with a --data-dir given before the subcommand moved after it,
// where the subcommand's own option takes it, so both places mean the same.
// Gives the first word that is neither an option nor a subcommand, if any.
std::string PlaceDataDir(const CLI::App& app, const std::vector<std::string>& args, std::vector<std::string>& words) {
  std::vector<std::string> moved;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--data-dir" && i + 1 < args.size()) {
      moved = {a, args[++i]};
    } else if (a.rfind("--data-dir=", 0) == 0) {
      moved = {a};
    } else if (!a.empty() && a[0] == '-') {
      words.push_back(a);
    } else {
      break;
    }
  }
  if (i == args.size()) {
    words.insert(words.end(), moved.begin(), moved.end());
    return "";
  }
  const std::string& command = args[i];
  bool known = false;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    known = known || sub->get_name() == command;
  }
  if (!known) return command;
  words.push_back(command);
  words.insert(words.end(), moved.begin(), moved.end());
  words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  return "";
}


// Parses `args` into `app`; an exit code when the command line is answered
// already (help, version, a mistake in it), nullopt when a subcommand is to run.
std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err) {
  std::vector<std::string> words;
  if (const std::string unknown = PlaceDataDir(app, args, words); !unknown.empty()) {
    err << kName << ": unknown command '" << EscapedText(unknown) << "'\nRun '" << kName
        << " --help' for the commands.\n";
    return kExitUsage;
  }
  std::vector<const char*> argv{kName};
  for (const std::string& a : words) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return kExitOk;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << kName << ": " << EscapedText(e.what()) << "\nRun '" << kName << " --help' for more information.\n";
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace

void BeforeReading(const fs::path& dir, const char* command, std::ostream& err) {
  if (FinishInstall(dir)) err << kName << " " << command << ": note: " << kInstallCompleted << "\n";
  bool undone = false;
  try {
    undone = UndoCutShortChange(dir);
  } catch (const DataError& e) {
    throw DataError(std::string(e.what()) + ". Nothing was done: '" + kName + " check' looks at the files as they are");
  }
  if (undone) err << kName << " " << command << ": note: " << kChangeUndone << "\n";
}

bool BeforeReadingIfFree(const fs::path& dir, const char* command, std::ostream& err) {
  std::optional<WaypointFilesLock> probe;
  try {
    probe.emplace(dir);
  } catch (const DataError&) {
    return false;
  }
  BeforeReading(dir, command, err);
  return true;
}

std::vector<std::string> WmmSearchPaths(const std::string& program_path) {
  std::error_code ec;
  fs::path program = fs::canonical(program_path, ec);
  if (ec) program = program_path;
  const fs::path dir = program.parent_path();
  return {(dir / kWmmFile).string(), (dir / ".." / "share" / "aeroscribe" / kWmmFile).lexically_normal().string()};
}

int RunDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool err_is_terminal,
                const std::string& program_path) {
  CLI::App app{"Aeroscribe's companion command: imports public airport data into the waypoint database, "
               "checks and repairs the data files, and exports waypoints and stored routings.",
               kName};
  app.set_version_flag("--version", std::string(kName) + " " + kVersion);
  app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
  app.require_subcommand(1);
  app.footer("Every subcommand works on the data directory (--data-dir, default: the current directory) and takes --help.\n"
             "Summaries go to the standard output, problems to the standard error.\n"
             "Exit codes: 0 success, 1 a data error (or nothing matched), 2 a usage error (a data directory that does not "
             "exist included).");

  ImportOptions imp;
  CLI::App* import = app.add_subcommand("import",
                                         "Import OurAirports-layout CSV files into the waypoint database, or GPX and "
                                         "FPL routes (--routes) into the stored routings");
  import->add_option("--data-dir", imp.data_dir, "Data directory (default: the current directory)");
  import->add_option("--airports", imp.airports, "airports.csv (OurAirports layout), or a file written by export");
  import->add_option("--frequencies", imp.frequencies, "airport-frequencies.csv (OurAirports layout)");
  import->add_option("--navaids", imp.navaids, "navaids.csv (OurAirports layout)");
  import->add_option("--fixes", imp.fixes, "fixes file with the columns ident,latitude_deg,longitude_deg");
  import->add_option("--routes", imp.routes,
                     "GPX 1.1 or 1.0 files (each <rte> a routing) or Garmin FPL flight plans, into FPDATA.ASB")
      ->expected(1, -1);
  import->add_option("--region", imp.regions, "ISO regions of the airports, e.g. US-AZ,US-NM")->delimiter(',');
  import->add_option("--country", imp.countries, "ISO countries of the airports, e.g. US")->delimiter(',');
  import->add_option("--box", imp.box, "Latitude/longitude box S,W,N,E in degrees, north and east positive");
  import->add_option("--date", imp.date, "Date of the magnetic variation, YYYY-MM-DD or a decimal year (default: today)");
  import->add_option("--wmm", imp.wmm, std::string("WMM coefficient file (default: ") + kWmmFile + " next to the program)");
  import->add_flag("--replace", imp.replace, "Replace waypoints of the database that have an imported identifier");
  import->add_flag("--dry-run", imp.dry_run, "Say what would change and write nothing");
  import->add_flag("--verbose", imp.verbose, "List every skipped identifier and every refused line");
  import->add_option("--runways", imp.runways,
                     "runways.csv (OurAirports layout), into RUNWAYS.ASB for the airports of the database");

  std::string check_dir = ".";
  bool check_verbose = false;
  CLI::App* check = app.add_subcommand("check", "Check the waypoint files and the three tables; writes nothing");
  check->add_option("--data-dir", check_dir, "Data directory (default: the current directory)");
  check->add_flag("--verbose", check_verbose, "List every problem, not only the first 100");

  std::string rebuild_dir = ".";
  CLI::App* rebuild = app.add_subcommand("rebuild", "Make both waypoint indexes anew from WPTDATA.ASB");
  rebuild->add_option("--data-dir", rebuild_dir, "Data directory (default: the current directory)");

  DeleteOptions del;
  CLI::App* deleter = AddDeleteCommand(app, del);

  ExportOptions exp;
  CLI::App* exporter = app.add_subcommand("export", "Write the waypoints as CSV and the stored routings as GPX or FPL");
  exporter->add_option("--data-dir", exp.data_dir, "Data directory (default: the current directory)");
  exporter->add_option("--waypoints", exp.waypoints, "CSV file to write the waypoints to (- for the standard output)");
  exporter->add_option("--routes", exp.routes,
                       "GPX file for all stored routings, a directory for one file per routing, or - for the "
                       "standard output");
  exporter->add_option("--format", exp.format, "gpx (default) or fpl (Garmin flight plan, one file per routing)")
      ->check(CLI::IsMember({"gpx", "fpl"}));
  exporter->add_option("--runways", exp.runways,
                       "CSV file to write the runways to, in OurAirports' layout (- for the standard output)");

  WindsOptions winds_options;
  CLI::App* winds = AddWindsCommand(app, winds_options);
  WeatherOptions weather_options;
  CLI::App* weather = AddWeatherCommand(app, weather_options);

  std::string top_data_dir;
  app.add_option("--data-dir", top_data_dir, "Data directory, before or after the subcommand (default: the current directory)");

  if (const std::optional<int> done = ParseCommandLine(app, args, out, err)) return *done;

  try {
    if (*import) return RunImport(imp, out, err, err_is_terminal, program_path);
    if (*check) return RunCheck(check_dir, out, err, check_verbose);
    if (*rebuild) return RunRebuild(rebuild_dir, out, err, err_is_terminal);
    if (*exporter) return RunExport(exp, out, err);
    if (*deleter) {
      RequireDirectory(del.data_dir);
      if (!del.dry_run) RequireWritable(del.data_dir);
      return RunDelete(del, out, err);
    }
    if (*winds) return RunWinds(winds_options, out, err, std::time(nullptr));
    if (*weather) return RunWeather(weather_options, out, err, std::time(nullptr));
  } catch (const UsageError& e) {
    err << kName << " " << e.what() << "\nRun '" << kName << " --help' for more information.\n";
    return kExitUsage;
  } catch (const DataDirError& e) {
    err << kName << ": " << e.what() << "\n";
    return kExitUsage;
  } catch (const DataError& e) {
    err << kName << ": " << EscapedText(e.what()) << "\n";
    return kExitDataError;
  } catch (const OutOfMemory& e) {
    err << kName << ": " << EscapedText(e.what()) << "\n";
    return kExitDataError;
  } catch (const std::bad_alloc&) {
    // Where no file was being read: the command's own work on what it had read.
    err << kName << ": there is not enough memory for this command in the data directory\n";
    return kExitDataError;
  } catch (const std::exception& e) {
    err << kName << ": " << e.what() << "\n";
    return kExitDataError;
  }
  return kExitUsage;
}

}  // namespace aero::tools
