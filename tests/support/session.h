// A whole program session run in-process on a ScriptedTerminal, in a temporary
// data directory. Run() returns the exit code the program ended with. A test
// that starts it in a prepared directory (support/data_dir.h) includes that too.
#pragma once

#include <memory>
#include <string>

#include "console/scripted_terminal.h"
#include "app/program.h"
#include "shell/startup.h"
#include "support/temp_dir.h"
#include "util/program_exit.h"

namespace aero::testing {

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
