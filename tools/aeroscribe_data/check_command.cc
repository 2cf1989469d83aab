#include "tools/aeroscribe_data/check_command.h"

#include <CLI/CLI.hpp>

#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/origins.h"
#include "tools/aeroscribe_data/records.h"
#include "tools/aeroscribe_data/runways_command.h"
#include "tools/aeroscribe_data/table_check.h"
#include "util/bounded_read.h"
#include "util/lock_holder.h"
#include "util/terminal_text.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"
#include "winds/forecast_file.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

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
  if (indexes_damaged) out << "; '" << kToolName << " rebuild' makes both waypoint indexes anew";
  if (records_damaged) out << "; '" << kToolName << " delete --record N' takes out a damaged record named above";
  if (data_damaged) {
    out << "; " << kWptDataFileName << " itself is damaged, which a rebuild does not mend: put back a copy of it";
  }
  for (const CheckFinding& f : other_findings) {
    if (f.file == kWindsFileName) {
      out << "; '" << kToolName << " winds FILE...' keeps a new forecast in place of " << kWindsFileName;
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

}  // namespace

CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& o) {
  CLI::App* check = app.add_subcommand("check", "Check the waypoint files and the three tables; writes nothing");
  check->add_option("--data-dir", o.data_dir, "Data directory (default: the current directory)");
  check->add_flag("--verbose", o.verbose, "List every problem, not only the first 100");
  return check;
}

int RunCheck(const CheckOptions& o, std::ostream& out, std::ostream& err) {
  const fs::path dir = o.data_dir;
  RequireDirectory(dir);
  bool locked = false;
  std::string journal_problem;
  try {
    WaypointFilesLock probe(dir);
    locked = true;
    if (FinishInstall(dir)) err << kToolName << " check: note: " << kInstallCompleted << "\n";
    // A journal that cannot be played back is a problem of its own; the files are checked as they are.
    try {
      if (UndoCutShortChange(dir)) err << kToolName << " check: note: " << kChangeUndone << "\n";
    } catch (const DataError& e) {
      journal_problem = e.what();
    }
  } catch (const DataError&) {
    if (locked) throw;
    const std::string holder = DescribeLockHolder(dir);
    err << kToolName << " check: note: "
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
      if (!o.verbose && shown >= 100) continue;
      out << EscapedText(FindingText(f)) << "\n";
      shown += count;
    }
  }
  if (shown < total) out << "... and " << total - shown << " more (--verbose lists every one)\n";
  if (no_waypoint_files) {
    out << kWptDataFileName << ", " << kWptIdFileName << ", " << kWptNameFileName << ": there are no waypoint files "
        << "yet: '" << kToolName << " import --airports airports.csv' makes them from public data, and Aeroscribe "
        << "makes empty ones when it starts\n";
  }
  for (const std::string& file : tables.absent) {
    out << file << ": not in the directory (the program makes it on the first save)\n";
  }
  if (total > 0) {
    out << kToolName << " check: " << total << " problem" << (total == 1 ? "" : "s") << " in " << dir.string();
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
  out << kToolName << " check: " << dir.string() << " is sound: "
      << (no_waypoint_files ? std::string("no waypoint files yet") : std::to_string(CountWaypointsInUse(dir)) + " waypoints")
      << ", " << tables.aircraft << " aircraft, " << tables.wb_records << " weight and balance records, "
      << tables.routings << " stored routings\n";
  return kExitOk;
}

}  // namespace aero::tools
