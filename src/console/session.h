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

// The module the user is in. A maintenance module entered while it is not the
// current one starts afresh (DataChanged cleared).
enum class Module {
  MainMenu,
  Wb,
  Aircraft,
  Waypoint,
  Routings,
  // Back in the planning dialog from weight and balance opened from it: that
  // module was left, so that its next entry starts afresh.
  PlanningDialog,
};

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

  Module CurrentModule = Module::MainMenu;
  // Unsaved changes of the maintenance module in use.
  bool DataChanged = false;
  // Set by the start-up loaders when their file could not be opened.
  bool FileMissing = false;
};

}  // namespace aero
