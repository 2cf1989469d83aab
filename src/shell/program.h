// The program record: every table and state of the run, created once in main()
// and passed by reference to the procedures of every screen. A test builds a fresh
// one around a ScriptedTerminal and a temporary data directory.
#pragma once

#include <filesystem>
#include <string_view>

#include "aircraft/aircraft_table.h"
#include "console/console.h"
#include "planning/state.h"
#include "routes/route.h"
#include "store/store.h"
#include "waypoints/wpt_files.h"
#include "weightbalance/wb_table.h"

namespace aero {

inline constexpr const char* kVersion = "4.9";

struct Program {
  Program(Terminal& terminal, std::filesystem::path dir)
      : con(terminal), data_dir(std::move(dir)), store(con, data_dir) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::filesystem::path DataFile(std::string_view name) const { return data_dir / name; }

  Console con;
  std::filesystem::path data_dir;  // all data files live here
  FlightPlanState plan;
  Route route;
  AircraftTable aircraft;
  WbTable wb;
  WbLoading loading;
  Store store;
  WaypointFiles wpt;

  // Module flags: exactly one is true, the module the user is in.
  bool InMainMenu = true;
  bool InWbModule = false;
  bool InAircraftModule = false;
  bool InWaypointModule = false;
  bool InRoutingsModule = false;
  // Unsaved changes of the maintenance module in use.
  bool DataChanged = false;
  // Set by the start-up loaders when their file could not be opened.
  bool FileMissing = false;
};

// Makes `module` the current module: its flag true, every other one false.
enum class Module { MainMenu, Wb, Aircraft, Waypoint, Routings };
void EnterModule(Program& prog, Module module);

}  // namespace aero
