// Reading ACFTDATA.ASB at start-up and saving it from the aircraft module, with
// the boxes that tell the pilot when the file is missing, damaged or unwritable.
#pragma once

#include "aircraft/aircraft_table.h"
#include "console/session.h"

namespace aero {

// Start-up loader: the missing-file box when the file cannot be opened, a message
// (with a key wait) naming what was wrong when it is damaged.
void LoadAircraftFile(Session& session, AircraftTable& aircraft);
// Saves slots 1..AircraftCount; clears DataChanged when the file was written.
// A failure is shown in a message box; DataChanged then stays set. True on success.
bool SaveAircraftFile(Session& session, AircraftTable& aircraft);

}  // namespace aero
