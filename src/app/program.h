// The program record: every table and state of the run, created once in main()
// and passed by reference to the screens that need the whole run (the planning
// dialog, the main menu). It sits above every table, file and computation type it
// holds and below those screens; the maintenance modules take its Session part.
// A test builds a fresh one around a ScriptedTerminal and a temporary directory.
#pragma once

#include <filesystem>

#include "aircraft/aircraft_table.h"
#include "console/session.h"
#include "planning/state.h"
#include "routes/route.h"
#include "routes/routings_file.h"
#include "store/store.h"
#include "util/version.h"
#include "waypoints/wpt_files.h"
#include "weightbalance/wb_table.h"

namespace aero {

struct Program : Session {
  Program(Terminal& terminal, std::filesystem::path dir)
      : Session(terminal, std::move(dir)), store(data_dir) {}

  FlightPlanState plan;
  Route route;
  StoredRoutings routings;
  AircraftTable aircraft;
  WbTable wb;
  WbLoading loading;
  Store store;
  WaypointFiles wpt;
};

}  // namespace aero
