// The runways of the data tool: `import --runways FILE` reads OurAirports'
// runways.csv layout into RUNWAYS.ASB for the airports of the waypoint
// database, `export --runways FILE` writes them back in the same layout, and
// `check` reads RUNWAYS.ASB (and WEATHER.ASB) as the program would.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "waypoints/wpt_check.h"

namespace aero::tools {

// A runway whose threshold lies farther than this from the waypoint of its
// airport's identifier is another airport's, or the waypoint is not the airport.
inline constexpr double kRunwayMostNmFromAirport = 5;

struct RunwaysImportOptions {
  std::string data_dir = ".";
  std::string file;
  bool dry_run = false, verbose = false;
};

// Replaces the runways kept of every airport the file brings runways of, and
// keeps those of the others. A runway of an airport the database lacks is
// skipped; a row that cannot be read, or whose threshold lies far from its
// airport, is refused (named on `err`, exit code 1, the rest imported). Throws
// DataError when nothing can be imported: the file cannot be read or lacks a
// column, there is no waypoint database, RUNWAYS.ASB is damaged, the directory
// is in use.
int RunRunwaysImport(const RunwaysImportOptions& o, std::ostream& out, std::ostream& err);

// Writes RUNWAYS.ASB of `data_dir` to `file` ("-": the standard output) in
// OurAirports' layout; the summary goes to `out`, or to `err` with the data on
// the standard output. Throws DataError when there is no RUNWAYS.ASB.
int RunRunwaysExport(const std::string& data_dir, const std::string& file, std::ostream& out, std::ostream& err);

// What the program could not read of RUNWAYS.ASB and WEATHER.ASB in `dir`
// (a file that is not there is none).
std::vector<CheckFinding> CheckRunwaysAndWeather(const std::filesystem::path& dir);

}  // namespace aero::tools
