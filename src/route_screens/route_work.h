// What the route screens work on, and nothing more: the session (console, data
// directory, DataChanged and the module flags), the route, the cruise altitudes
// of its legs, the stored routings and the open waypoint files.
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
  // By route point: entry k is the cruise altitude of the leg from point k (a
  // recalled routing sets them, storing one keeps them).
  std::span<double, kMaxRoutePoints + 1> leg_altitudes;
  StoredRoutings& routings;
  WaypointFiles& wpt;
};

}  // namespace aero
