// The main menu: the resting state of the program. Every module returns here, and
// every return draws the menu afresh and resets the plan.
#pragma once

namespace aero {

struct Program;

[[noreturn]] void MainMenu(Program& prog);
// Draws the menu and waits for one choice; returns the key.
char ShowMainMenu(Program& prog);
// The quit dialog: returns when the pilot decides to stay; "y" ends the program.
void ConfirmQuit(Program& prog);

}  // namespace aero
