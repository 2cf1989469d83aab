// The Routing screen, where the pilot types the waypoint IDs of a route or
// recalls a stored routing, and the List of Stored Waypoints it can show.
#pragma once

#include "route_screens/route_work.h"
#include "route_screens/stored_waypoints.h"

namespace aero {

// The Routing screen. Clears route.KeepRoute on entry; when it was not set, empties
// RouteId 1..13 (and, for a new routing, clears route.RouteFromStore) first.
// Returns in one of two ways:
//  - a route accepted: route.RouteCount is 2..13 and RouteId 1..RouteCount hold
//    the IDs, the IDs after them empty. A recalled routing also sets
//    route.RouteFromStore and leg_altitudes[1..RouteCount].
//  - the plan abandoned (first field left with Esc or empty): route.RouteCount is
//    0; the caller goes back to the main menu.
// Only the IDs are set here; CheckRouteWaypoints fills the rest of each point.
void EnterRoute(const RouteWork& work, bool new_routing);

}  // namespace aero
