#pragma once

namespace aero {

struct Program;

// Reads ACFTDATA.ASB at start-up (the missing-file box when it is not there).
void LoadAircraftFile(Program& prog);
// The aircraft update module, entered from the main menu: unless it is already the
// current module DataChanged is cleared; the menu runs until "9".
void EnterAircraftModule(Program& prog);

// The screens of the module.
void AircraftUpdateMenu(Program& prog);
void ListAircraft(Program& prog);
void AddOrChangeAircraft(Program& prog);
void DeleteAircraft(Program& prog);
// "nn.n% full" of the aircraft table at column 69, row 1.
void ShowAircraftFill(Program& prog);
// The two heading lines of the profile columns, on `row` and row + 1.
void ShowAircraftHeader(Program& prog, int row);
// A box with the numbered names, five a column, from row `top`.
void ShowAircraftPicklist(Program& prog, int top);

}  // namespace aero
