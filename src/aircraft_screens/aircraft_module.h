#pragma once

#include "aircraft/aircraft_table.h"
#include "console/session.h"

namespace aero {

// The aircraft update module, entered from the main menu: unless it is already the
// current module DataChanged is cleared; the menu runs until "9".
void EnterAircraftModule(Session& session, AircraftTable& aircraft);

// The screens of the module.
void AircraftUpdateMenu(Session& session, AircraftTable& aircraft);
void ListAircraft(Session& session, AircraftTable& aircraft);
void AddOrChangeAircraft(Session& session, AircraftTable& aircraft);
void DeleteAircraft(Session& session, AircraftTable& aircraft);
// "nn.n% full" of the aircraft table at column 69, row 1.
void ShowAircraftFill(Console& con, const AircraftTable& aircraft);
// The two heading lines of the profile columns, on `row` and row + 1.
void ShowAircraftHeader(Console& con, int row);
// A box with the numbered names, five a column, from row `top`.
void ShowAircraftPicklist(Console& con, const AircraftTable& aircraft, int top);

}  // namespace aero
