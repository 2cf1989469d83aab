// The Routing screen, where the pilot types the waypoint IDs of a route or
// recalls a stored routing, and the List of Stored Waypoints it can show.
#pragma once

#include "route_screens/route_work.h"
#include "route_screens/stored_waypoints.h"

namespace aero {

// The Routing screen. Clears route.KeepRoute on entry; when it was set, the
// fields start with the route's IDs, otherwise empty (and, for a new routing,
// route.RouteFromStore is cleared). Returns in one of two ways:
//  - a route accepted: route.points are its 2 to 13 points, in order. A recalled
//    routing also sets route.RouteFromStore and the altitude of work.legs[k] for
//    each point k.
//  - the plan abandoned (first field left with Esc or empty): route.points is
//    empty; the caller goes back to the main menu.
// Only the IDs are set here; CheckRouteWaypoints fills the rest of each point.
void EnterRoute(const RouteWork& work, bool new_routing);

}  // namespace aero
