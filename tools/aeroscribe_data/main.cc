// aeroscribe-data: imports public airport data into Aeroscribe's waypoint
// database, checks and rebuilds its files, exports waypoints and routings.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/aeroscribe_data/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return aero::tools::RunDataTool(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0, "/proc/self/exe");
}
