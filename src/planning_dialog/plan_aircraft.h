// The Aircraft Selection screen of the planning dialog: the stored profiles in
// columns, the profile row of the chosen one, an aircraft typed in for one plan,
// and the copy of the chosen profile into the plan.
#pragma once

#include "aircraft/aircraft_table.h"
#include "console/console.h"
#include "planning/state.h"

namespace aero {

// Title, the numbered names of slots 1..AircraftCount five columns of four, and
// the box with the column headings of the profile row (row 15).
void ShowAircraftSelection(Console& con, const AircraftTable& table);

// The profile of `slot` on row 15 under the headings.
void ShowAircraftProfile(Console& con, const AircraftTable& table, int slot);

// Slot 0, an aircraft for this plan only, typed in on row 15. Returns false when
// the name is left with Esc or empty (the pilot goes back to the aircraft number);
// Esc in a later field keeps that field's value and the entry goes on.
bool EnterTypedAircraft(Console& con, AircraftTable& table);

// Copies slot plan.SelectedAircraft into the aircraft fields of the plan; the
// base climb rate and ceiling follow, and the fuel default becomes a full load.
void CopyAircraft(FlightPlanState& plan, const AircraftTable& table);

}  // namespace aero
