// PLACEHOLDER until the waypoint files land.
#pragma once

namespace aero {

struct Program;

struct WaypointFiles {};

// Opens or creates WPTDATA.ASB, WPTID.ASB and WPTNAME.ASB at start-up.
void OpenWptFiles(Program& prog);
// Closes WptFile, WptIdIndex and WptNameIndex, in that order.
void CloseWptFiles(Program& prog);

}  // namespace aero
