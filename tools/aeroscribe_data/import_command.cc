#include "tools/aeroscribe_data/import_command.h"

#include <malloc.h>

#include <CLI/CLI.hpp>

#include <map>
#include <optional>

#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/origins.h"
#include "tools/aeroscribe_data/route_import_command.h"
#include "tools/aeroscribe_data/runways_command.h"
#include "tools/aeroscribe_data/wmm.h"
#include "util/format.h"
#include "util/terminal_text.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kListed = 10;  // entries of one kind a summary lists without --verbose

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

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
int ReportImport(const ImportOptions& o, const ImportSources& sources, const ImportBatch& batch, bool took_any,
                 std::size_t added, const MergePlan& plan, std::ostream& out, std::ostream& err) {
  const std::size_t skipped = plan.present.size() + batch.repeated.size() + plan.unchanged;
  out << kToolName << " import" << (o.dry_run ? " (dry run: nothing written)" : "") << ": " << added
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
  if (!took_any && sources.selection.Any()) {
    err << kToolName << " import: nothing in the sources lies in the selection";
    if (!o.regions.empty()) err << " --region " << EscapedText(Join(o.regions));
    if (!o.countries.empty()) err << " --country " << EscapedText(Join(o.countries));
    if (!o.box.empty()) err << " --box " << EscapedText(o.box);
    err << "\n";
    return kExitDataError;
  }
  return kExitOk;
}

// What the list of imported waypoints needs of the records of the plan
// (ImportedOriginsLines). The plan's own list of added records serves when
// nothing is replaced, which saves a copy of it.
void MakeListedLines(std::optional<ImportedOriginsLines>& lines, const fs::path& dir, const ImportBatch& batch,
                     const MergePlan& plan, bool database_was_new) {
  if (plan.replace.empty()) {
    lines.emplace(dir, batch.records, plan.add, database_was_new);
    return;
  }
  std::vector<std::size_t> listed = plan.add;
  for (const auto& [ref, at] : plan.replace) listed.push_back(at);
  lines.emplace(dir, batch.records, listed, database_was_new);
}

}  // namespace

CLI::App* AddImportCommand(CLI::App& app, ImportOptions& o) {
  CLI::App* import = app.add_subcommand("import",
                                         "Import OurAirports-layout CSV files into the waypoint database, or GPX and "
                                         "FPL routes (--routes) into the stored routings");
  import->add_option("--data-dir", o.data_dir, "Data directory (default: the current directory)");
  import->add_option("--airports", o.airports, "airports.csv (OurAirports layout), or a file written by export");
  import->add_option("--frequencies", o.frequencies, "airport-frequencies.csv (OurAirports layout)");
  import->add_option("--navaids", o.navaids, "navaids.csv (OurAirports layout)");
  import->add_option("--fixes", o.fixes, "fixes file with the columns ident,latitude_deg,longitude_deg");
  import->add_option("--routes", o.routes,
                     "GPX 1.1 or 1.0 files (each <rte> a routing) or Garmin FPL flight plans, into FPDATA.ASB")
      ->expected(1, -1);
  import->add_option("--region", o.regions, "ISO regions of the airports, e.g. US-AZ,US-NM")->delimiter(',');
  import->add_option("--country", o.countries, "ISO countries of the airports, e.g. US")->delimiter(',');
  import->add_option("--box", o.box, "Latitude/longitude box S,W,N,E in degrees, north and east positive");
  import->add_option("--date", o.date, "Date of the magnetic variation, YYYY-MM-DD or a decimal year (default: today)");
  import->add_option("--wmm", o.wmm, std::string("WMM coefficient file (default: ") + kWmmFile + " next to the program)");
  import->add_flag("--replace", o.replace, "Replace waypoints of the database that have an imported identifier");
  import->add_flag("--dry-run", o.dry_run, "Say what would change and write nothing");
  import->add_flag("--verbose", o.verbose, "List every skipped identifier and every refused line");
  import->add_option("--runways", o.runways,
                     "runways.csv (OurAirports layout), into RUNWAYS.ASB for the airports of the database");
  return import;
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
    err << kToolName << " import: note: the date lies outside the years " << FormatFixed(model.epoch(), 0, 1) << " to "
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
      throw DataError("the waypoint database in " + dir.string() + " is damaged (" + why + "); '" + kToolName +
                      " check' lists its problems and '" + kToolName +
                      " rebuild' mends the indexes. Nothing was imported.");
    }
  } else {
    RequireSoundDatabase(dir);
  }
  // An import in place appends to the list: its ends are what the append continues.
  if (in_place) {
    RequireSoundOriginsEnd(dir, "Nothing was imported.");
  } else {
    RequireSoundOrigins(dir, "Nothing was imported.");
  }

  ImportBatch batch = ReadSources(sources, model);
  const bool took_any = !batch.records.empty();
  std::optional<std::size_t> given_up_adds;  // the plan's adds, once its list of them is given up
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
    std::optional<ImportedOriginsLines> lines;
    if (in_place) {
      plan = MergeInPlace(change, batch.records, o.replace, bar.Fn());
      if (plan.Changes()) MakeListedLines(lines, dir, batch, plan, database_was_new);
    } else {
      // Once the records are in the data file, what the list of imported
      // waypoints needs of them is taken and they are given up, with the plan's
      // list of them: the indexes are built and checked without them, while the
      // list's lines are made.
      ApplyMerge(change, std::move(data_file), plan, batch.records, bar.Fn(), [&] {
        MakeListedLines(lines, dir, batch, plan, database_was_new);
        std::vector<WaypointBytes>().swap(batch.records);
        given_up_adds = plan.add.size();
        std::vector<std::size_t>().swap(plan.add);
        lines->Start();
      });
    }
    if (lines) {
      change.Run([&] { lines->Write(); });
      change.Commit();
    }
  }
  return ReportImport(o, sources, batch, took_any, given_up_adds.value_or(plan.add.size()), plan, out, err);
}

void RequireSoundDatabase(const fs::path& dir) {
  if (FindWaypointFiles(dir).None()) return;
  const auto findings = CheckWaypointDatabase(dir);
  if (findings.empty()) return;
  throw DataError("the waypoint database in " + dir.string() + " has " + std::to_string(findings.size()) +
                  " problem" + (findings.size() == 1 ? "" : "s") + " (the first: " +
                  EscapedText(FindingText(findings.front())) + "); '" + kToolName + " check' lists them, '" +
                  kToolName + " rebuild' mends the indexes and '" + kToolName +
                  " delete --record N' deletes one of two records that share an identifier. Nothing was imported.");
}

}  // namespace aero::tools
