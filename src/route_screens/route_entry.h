// The Routing screen, where the pilot types the waypoint IDs of a route or
// recalls a stored routing, and the List of Stored Waypoints it can show.
#pragma once

#include "route_screens/route_work.h"
#include "route_screens/stored_waypoints.h"

namespace aero {

// How the Routing screen's fields start: empty, or with the route's IDs when the
// pilot comes back from the Waypoint Listing to change the route just typed.
enum class RoutingStart { kEmpty, kWithRouteIds };

// The Routing screen. Its fields start as `start` says (for a new routing
// started empty, route.RouteFromStore is cleared). Returns in one of two ways:
//  - a route accepted: route.points are its 2 to 13 points, in order. A recalled
//    routing also sets route.RouteFromStore and the altitude of work.legs[k] for
//    each point k.
//  - the plan abandoned (first field left with Esc or empty): route.points is
//    empty; the caller goes back to the main menu.
// Only the IDs are set here; CheckRouteWaypoints fills the rest of each point.
void EnterRoute(const RouteWork& work, bool new_routing, RoutingStart start = RoutingStart::kEmpty);

}  // namespace aero
