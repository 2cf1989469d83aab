// aeroscribe-data rebuild: both waypoint indexes made anew from WPTDATA.ASB.
#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace aero::tools {

struct RebuildOptions {
  std::string data_dir = ".";
};

// Adds the subcommand to `app`; its options land in `o`.
CLI::App* AddRebuildCommand(CLI::App& app, RebuildOptions& o);

// Runs it: what was indexed on `out`, notes and the progress bar (when
// `terminal`) on `err`. Throws DataError.
int RunRebuild(const RebuildOptions& o, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace aero::tools
