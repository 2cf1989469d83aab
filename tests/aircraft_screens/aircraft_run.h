// What the aircraft screens are given, held for a test: the session around a
// ScriptedTerminal and a temporary directory, and the aircraft table.
#pragma once

#include <filesystem>

#include "aircraft/aircraft_table.h"
#include "console/session.h"

namespace aero::testing {

struct AircraftRun : Session {
  AircraftRun(Terminal& terminal, std::filesystem::path dir) : Session(terminal, std::move(dir)) {}

  AircraftTable aircraft;
};

}  // namespace aero::testing
