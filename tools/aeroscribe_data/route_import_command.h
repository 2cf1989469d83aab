// aeroscribe-data import --routes: GPX and FPL routes into the stored routings
// (FPDATA.ASB), the waypoints they bring that the database lacks added to it.
#pragma once

#include <ostream>
#include <string>

#include "tools/aeroscribe_data/import_command.h"

namespace aero::tools {

// The import with --routes: the routings added (or that would be) on `out`,
// refusals on `err`, the progress bar there when `terminal`. Throws DataError
// and UsageError.
int RunRouteImport(const ImportOptions& o, std::ostream& out, std::ostream& err, bool terminal,
                   const std::string& program_path);

}  // namespace aero::tools
