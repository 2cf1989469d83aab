// The List of Stored Waypoints: the waypoint database in name order, 60 names a
// page in three columns, for reference while a route is typed.
#pragma once

#include "console/console.h"
#include "waypoints/wpt_files.h"

namespace aero {

// Reached by "*" on the Routing screen. Asks where to start ("Starting with:",
// the first name key not less than the text typed; Enter for the first name),
// then pages on at every key and back a page on Up, PgUp or Left; the list wraps
// from the last name to the first both ways, so every page is full even when
// fewer than 60 waypoints are stored. Esc at the start or at any page goes back.
// With no waypoint in use it says so and goes back after a key. Changes nothing
// in the route or the database; returns with the console window the full screen.
void ShowStoredWaypoints(Console& con, WaypointFiles& wpt);

}  // namespace aero
