// Builds the sample waypoint database from public airport, navaid and fix data:
//
//   import_waypoints SOURCE_DIR OUTPUT_DIR
//
// SOURCE_DIR holds airports.csv, airport-frequencies.csv, navaids.csv, fixes.csv
// and WMM2025.COF (see tools/data/README.md); OUTPUT_DIR receives WPTDATA.ASB,
// WPTID.ASB and WPTNAME.ASB.
#include <cstdio>
#include <exception>

#include "tools/waypoint_import.h"
#include "util/program_exit.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: import_waypoints SOURCE_DIR OUTPUT_DIR\n");
    return 2;
  }
  std::filesystem::path source = argv[1], output = argv[2];
  try {
    auto model = aero::tools::MagneticModel::Load(source / "WMM2025.COF");
    if (!model) {
      std::fprintf(stderr, "import_waypoints: cannot read %s\n", (source / "WMM2025.COF").c_str());
      return 1;
    }
    aero::tools::ImportSources sources{source / "airports.csv", source / "airport-frequencies.csv",
                                       source / "navaids.csv", source / "fixes.csv"};
    auto records = aero::tools::BuildWaypoints(sources, *model);
    aero::tools::WriteWaypointDatabase(output, records);
    std::printf("%zu waypoints written to %s\n", records.size(), output.c_str());
  } catch (const aero::ProgramExit& exit) {
    std::fprintf(stderr, "import_waypoints: the waypoint files could not be written\n");
    return exit.code == 0 ? 1 : exit.code;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "import_waypoints: %s\n", error.what());
    return 1;
  }
  return 0;
}
