#include "shell/program.h"

namespace aero {

void EnterModule(Program& prog, Module module) {
  prog.InMainMenu = module == Module::MainMenu;
  prog.InWbModule = module == Module::Wb;
  prog.InAircraftModule = module == Module::Aircraft;
  prog.InWaypointModule = module == Module::Waypoint;
  prog.InRoutingsModule = module == Module::Routings;
}

}  // namespace aero
