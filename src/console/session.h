// What every screen of a run shares besides its own tables: the console, the
// printer, the data directory, which module the pilot is in and whether that
// module has unsaved changes. The maintenance modules take this and their own
// table, not the whole run, so they stay below the planning dialog and the shell.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "console/printer.h"

namespace aero {

enum class Module { MainMenu, Wb, Aircraft, Waypoint, Routings };

struct Session {
  Session(Terminal& terminal, std::filesystem::path dir)
      : con(terminal), data_dir(std::move(dir)), printer(std::make_unique<MemoryPrinter>()) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::filesystem::path DataFile(std::string_view name) const { return data_dir / name; }

  Console con;
  std::filesystem::path data_dir;  // all data files live here
  // Where print jobs go; main() puts the real printer here, tests keep the jobs in memory.
  std::unique_ptr<Printer> printer;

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
void EnterModule(Session& session, Module module);

}  // namespace aero
