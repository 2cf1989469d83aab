#pragma once

namespace aero {

struct Program;

// Reads ACWTBAL.ASB at start-up (the missing-file box when it is not there).
void LoadWbFile(Program& prog);
// The weight and balance module, entered from the main menu or the planning dialog.
void EnterWbModule(Program& prog);

}  // namespace aero
