// One change of the waypoint database made through the program's own screens on
// a scripted terminal, in a process of its own, so that the kill tests can run
// it under strace and kill it at each system call of the change:
//
//   wpt_screen_run DIR add|change|delete|route KEYS
//
// "route" runs route entry's listing of the route K001 NEW, whose NEW is not in
// the database: the keys type it in, and it is added. The program ends when the
// keys run out, as the screen then waits for the next: it closes the files as
// the quit does (or a signal at a key wait), marking a clean close.
#include <string>

#include "app/program.h"
#include "console/scripted_terminal.h"
#include "route_screens/route_check.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "waypoint_screens/wpt_module.h"

int main(int argc, char** argv) {
  using namespace aero;
  if (argc != 4) return 2;
  const std::string screen = argv[2];
  ScriptedTerminal term(argv[3]);
  Program prog(term, argv[1]);
  try {
    OpenWptFiles(prog);
    if (screen == "add") AddWaypoints(prog, prog.wpt);
    if (screen == "change") ChangeWaypoint(prog, prog.wpt);
    if (screen == "delete") DeleteWaypoint(prog, prog.wpt);
    if (screen == "route") {
      SetRouteIds(prog.route, {"K001", "NEW"});
      CheckRouteWaypoints({prog, prog.route, prog.plan.LegInputs, prog.routings, prog.wpt}, true);
    }
  } catch (const ScriptExhausted&) {
    CloseWptFilesCleanly(prog);
    return 0;
  }
  return 1;  // the screen ended before its keys
}
