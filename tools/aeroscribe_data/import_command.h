// aeroscribe-data import: public airport data (OurAirports-layout CSV files)
// into the waypoint database, or GPX and FPL routes (--routes) into the stored
// routings (route_import_command.h).
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace aero::tools {

struct ImportOptions {
  std::string data_dir = ".";
  std::string airports, frequencies, navaids, fixes;
  std::vector<std::string> routes;
  std::vector<std::string> regions, countries;
  std::string box, date, wmm;
  bool replace = false, dry_run = false, verbose = false;
  std::string runways;
};

// Adds the subcommand to `app`; its options land in `o`.
CLI::App* AddImportCommand(CLI::App& app, ImportOptions& o);

// Runs it: what was imported (or would be) on `out`, notes and refusals on
// `err`, the progress bar there when `terminal`. The magnetic model is looked
// for next to `program_path` unless --wmm names it. Throws DataError and
// UsageError.
int RunImport(const ImportOptions& o, std::ostream& out, std::ostream& err, bool terminal,
              const std::string& program_path);

// The waypoint database must be sound before anything is added to it: throws
// DataError naming its first problem (nothing when there are no waypoint files).
void RequireSoundDatabase(const std::filesystem::path& dir);

}  // namespace aero::tools
