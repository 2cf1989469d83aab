/*
 * Switches modules by setting every module flag from one comparison each, so the previous module's
 * flag cannot stay set.
 */
#include "console/session.h"

namespace aero {

void EnterModule(Session& session, Module module) {
  session.InMainMenu = module == Module::MainMenu;
  session.InWbModule = module == Module::Wb;
  session.InAircraftModule = module == Module::Aircraft;
  session.InWaypointModule = module == Module::Waypoint;
  session.InRoutingsModule = module == Module::Routings;
}

}  // namespace aero
