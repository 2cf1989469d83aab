// What the route screens work on, and nothing more: the session (console, data
// directory, DataChanged and the module flags), the route, the inputs of its
// legs (of which they use the cruise altitudes), the stored routings and the
// open waypoint files.
#pragma once

#include <span>

#include "console/session.h"
#include "routes/route.h"
#include "routes/routings_file.h"
#include "waypoints/wpt_files.h"

namespace aero {

struct RouteWork {
  Session& session;
  Route& route;
  // By route point: entry k is the leg from point k. A recalled routing sets
  // their altitudes, storing one keeps them.
  std::span<LegInput, kMaxRoutePoints> legs;
  StoredRoutings& routings;
  WaypointFiles& wpt;
};

}  // namespace aero
