/*
 * Registers the `rebuild` subcommand and runs it: the directory is checked first, RebuildDatabase
 * does the work behind a progress bar, and the result goes to `out`, followed by the records that
 * still share an identifier.
 */
#include "tools/aeroscribe_data/rebuild_command.h"

#include <CLI/CLI.hpp>

#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/records.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {

namespace fs = std::filesystem;

CLI::App* AddRebuildCommand(CLI::App& app, RebuildOptions& o) {
  CLI::App* rebuild = app.add_subcommand("rebuild", "Make both waypoint indexes anew from WPTDATA.ASB");
  rebuild->add_option("--data-dir", o.data_dir, "Data directory (default: the current directory)");
  return rebuild;
}

int RunRebuild(const RebuildOptions& o, std::ostream& out, std::ostream& err, bool terminal) {
  const fs::path dir = o.data_dir;
  RequireDirectory(dir);
  RequireWritable(dir);
  ProgressBar bar(err, terminal, "rebuild");
  const RebuildSummary summary = RebuildDatabase(dir, bar.Fn());
  // The bar and the note below both write to `err`, so the bar is finished before any note is
  // printed.
  bar.Done();
  if (summary.change_undone) err << kToolName << " rebuild: note: " << kChangeUndone << "\n";
  out << kToolName << " rebuild: both indexes made anew from " << kWptDataFileName << ": " << summary.indexed
      << " waypoints\n";
  if (summary.duplicate_idents > 0) {
    const bool one = summary.duplicate_idents == 1;
    out << "  " << summary.duplicate_idents << (one ? " record shares" : " records share")
        << " an identifier with a lower-numbered record and " << (one ? "is" : "are") << " reachable by name only:\n";
    // The summary gives only a count, so the data file is read again, after the rebuild, to name
    // the records. This second read is made only when there is something to list.
    PrintSharedIdents(out, FindSharedIdents(ReadStoredWaypoints(dir)));
  }
  return kExitOk;
}

}  // namespace aero::tools
