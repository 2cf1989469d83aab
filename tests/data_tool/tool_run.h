// The data tool run in-process, with what it wrote on each stream.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/aeroscribe_data/commands.h"

namespace aero::tools {

struct ToolRun {
  int code = -1;
  std::string out, err;
  std::string all() const { return out + err; }  // summaries on out, diagnostics on err
};

inline ToolRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  ToolRun run;
  run.code = RunDataTool(args, out, err, false, AERO_DATA_BINARY);
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace aero::tools
