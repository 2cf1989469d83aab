#pragma once

namespace aero {

struct Program;

// Reads ACFTDATA.ASB at start-up (the missing-file box when it is not there).
void LoadAircraftFile(Program& prog);
// The aircraft update module, entered from the main menu.
void EnterAircraftModule(Program& prog);

}  // namespace aero
