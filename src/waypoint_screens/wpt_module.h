// The waypoint update module: the menu of item 3 of the main menu and its screens
// to list, add, change, delete and print waypoints and to rebuild the indexes.
// Every screen works on the open waypoint files through wpt_entry.h, flushes the
// three files after each change and ends by going back to the menu.
#pragma once

#include <string>

#include "console/session.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_record.h"

namespace aero {

// Entered from the main menu: unless the pilot is in this module already, the
// footer and DataChanged are cleared; the menu runs until "9".
void OpenWaypointModule(Session& session, WaypointFiles& wpt);
void WaypointMenu(Session& session, WaypointFiles& wpt);

void ListWaypoints(Session& session, WaypointFiles& wpt);
void AddWaypoints(Session& session, WaypointFiles& wpt);
void ChangeWaypoint(Session& session, WaypointFiles& wpt);
void DeleteWaypoint(Session& session, WaypointFiles& wpt);
void PrintWaypoints(Session& session, WaypointFiles& wpt);
void RebuildIndexes(Session& session, WaypointFiles& wpt);

// "N Waypoints" at (2,1) and "Disk nn.nn % full" of the data directory's file
// system at (63,1), in light cyan.
void ShowWptCounts(Session& session, WaypointFiles& wpt);
// The two column heading lines of the waypoint line, on `row` and row + 1.
void ShowWptListHeader(Console& con, int row);
// Blanks columns 3 to 77 of the entry row 10 of the change and delete screens.
void ClearEntryRow(Console& con);
// Empties the texts of the entry buffer and sets its numbers to 0.
void ClearWptEntry(WaypointRec& entry);

// Texts the pilot reads on these screens.
inline constexpr const char* kWptNotInDatabase = "* * *   Waypoint not in database  * * *";
inline constexpr const char* kWptDatabaseEmpty = "* * *   No waypoints in the database   * * *";
// The list reaches nothing while the data file holds waypoints: the index was
// lost (or made anew at start-up) and must be rebuilt.
inline constexpr const char* kWptIndexMustBeRebuilt = "* * *   The index must be rebuilt   * * *";
inline constexpr const char* kWptRebuildHow = "Type the letter 'i' in the Waypoint Update Menu to rebuild it.";

}  // namespace aero
