// aeroscribe-data: imports public airport data into Aeroscribe's waypoint
// database, checks and rebuilds its files, exports waypoints and routings.
#include <malloc.h>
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
  // Large buffers (a source's text, a file read whole) get pages of their own
  // that go back to the system when freed: without a fixed threshold the
  // allocator raises it after the first such free, and the later buffers of
  // an import would pile up in its heap on top of the ones still held.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  std::vector<std::string> args(argv + 1, argv + argc);
  return aero::tools::RunDataTool(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0, "/proc/self/exe");
}
