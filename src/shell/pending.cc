// Temporary definitions of the procedures whose subsystems have not landed yet.
#include "aircraft/aircraft_module.h"
#include "app/program.h"
#include "waypoints/wpt_files.h"
#include "weightbalance/wb_module.h"

namespace aero {
}  // namespace aero

#include "routes/routings_load.h"
namespace aero {
void LoadRoutingFile(Program&) {}
}  // namespace aero
