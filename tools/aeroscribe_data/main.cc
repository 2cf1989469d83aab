// aeroscribe-data: imports public airport data into Aeroscribe's waypoint
// database, checks and rebuilds its files, exports waypoints and routings.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tools/aeroscribe_data/commands.h"

int main(int argc, char** argv) {
  // A write beyond a file-size limit must fail (EFBIG) and be reported, with the
  // copies being made removed, instead of ending the command in the middle.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return aero::tools::RunDataTool(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0, "/proc/self/exe");
}
