// The three text tables of a data directory read as the program reads them at
// start-up: ACFTDATA.ASB, ACWTBAL.ASB and FPDATA.ASB. A file that is not there is
// no problem (the program makes it on the first save); every line its loader
// would refuse or leave out is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "waypoints/wpt_check.h"

namespace aero::tools {

struct TableCheck {
  std::vector<CheckFinding> findings;
  std::vector<std::string> absent;  // file names not in the directory
  int aircraft = 0, wb_records = 0, routings = 0;  // records that load
};

TableCheck CheckTableFiles(const std::filesystem::path& dir);

// "line 4: climb GPH is not a number" as a finding of `file` at "line 4"; a
// problem of no line is one of the "file".
CheckFinding LineFinding(const std::string& file, const std::string& problem);

}  // namespace aero::tools
