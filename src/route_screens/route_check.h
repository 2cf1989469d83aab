// The Waypoint Listing: every route ID looked up in the waypoint database, its
// data shown, and a waypoint the database lacks typed in and added for good.
#pragma once

#include "route_screens/route_work.h"

namespace aero {

// Requires the route's points with their IDs (as EnterRoute leaves them).
// Returns in one of two ways:
//  - the route checked: every point has all its fields set from the database,
//    every missing waypoint has been added to it (data file and both indexes).
//  - the plan abandoned: the pilot went back to the Routing screen (Esc at the
//    key prompt or in a new waypoint's name field) and left it there with Esc or
//    an empty first field; route.points is then empty and the caller goes back
//    to the main menu.
// When the pilot goes back to the Routing screen and accepts a route again (it
// may be another one, or a recalled routing), the listing starts over on it.
// `new_routing` is handed to EnterRoute when the pilot goes back to it.
void CheckRouteWaypoints(const RouteWork& work, bool new_routing);

}  // namespace aero
