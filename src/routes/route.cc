/*
 * Turns degrees and minutes into decimal degrees, and sets, reads and compares a route by its
 * waypoint IDs.
 */
#include "routes/route.h"

#include <algorithm>

namespace aero {

// The minutes carry the sign too: -33 and -30 give -33.5.
double Latitude(const RoutePoint& point) { return point.RouteLatDeg + point.RouteLatMin / 60; }

double Longitude(const RoutePoint& point) { return point.RouteLonDeg + point.RouteLonMin / 60; }

void SetRouteIds(Route& route, const std::vector<std::string>& ids) {
  route.points.clear();
  const std::size_t count = std::min(ids.size(), static_cast<std::size_t>(kMaxRoutePoints));
  for (std::size_t k = 0; k < count; ++k) {
    // A fresh point each time, so no waypoint data of an earlier route is carried over.
    RoutePoint point;
    point.RouteId = ids[k];
    route.points.push_back(point);
  }
}

std::vector<std::string> RouteIds(const Route& route) {
  std::vector<std::string> ids;
  for (const RoutePoint& point : route.points) ids.push_back(point.RouteId);
  return ids;
}

bool SameRoute(const Route& a, const Route& b) {
  return a.RouteFromStore == b.RouteFromStore && RouteIds(a) == RouteIds(b);
}

}  // namespace aero
