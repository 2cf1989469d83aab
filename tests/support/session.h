// A whole program session run in-process on a ScriptedTerminal, in a temporary
// data directory. Run() returns the exit code the program ended with.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "console/scripted_terminal.h"
#include "app/program.h"
#include "shell/startup.h"
#include "support/temp_dir.h"
#include "util/program_exit.h"
#include "waypoints/wpt_files.h"

namespace aero::testing {

// Creates empty data files in dir (the waypoint files answering the notice that
// new indexes were made), so that a session started there sees no missing-file
// boxes and no first-start screens.
inline void PrepareDataDir(const std::filesystem::path& dir) {
  for (const char* table : {"ACFTDATA.ASB", "ACWTBAL.ASB", "FPDATA.ASB"}) {
    std::ofstream(dir / table, std::ios::binary) << "0\r\n";
  }
  ScriptedTerminal term("x");
  Program prog(term, dir);
  OpenWptFiles(prog);
  CloseWptFiles(prog.wpt);
}

struct ProgramSession {
  explicit ProgramSession(const std::string& keys = {}) : term(keys), prog(std::make_unique<Program>(term, dir.path())) {}

  int Run() {
    try {
      Main(*prog);
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return -1;  // Main never returns normally
  }

  TempDir dir;
  ScriptedTerminal term;
  std::unique_ptr<Program> prog;
};

// The keys that take a prepared session from start-up to the main menu.
inline const char* kToMainMenu = "xx";

}  // namespace aero::testing
