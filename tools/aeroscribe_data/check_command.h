// aeroscribe-data check: the waypoint files, the three tables, the kept
// forecast and the list of imported waypoints looked at as they lie; it writes
// nothing but what every command does first when it can hold the directory (an
// install completed, a change cut short undone).
#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace aero::tools {

struct CheckOptions {
  std::string data_dir = ".";
  bool verbose = false;
};

// Adds the subcommand to `app`; its options land in `o`.
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& o);

// Runs it: every problem and how to mend it, or that the directory is sound, on
// `out`; notes on `err`. Exit 1 when there are problems.
int RunCheck(const CheckOptions& o, std::ostream& out, std::ostream& err);

}  // namespace aero::tools
