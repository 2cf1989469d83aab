// The route of the current flight plan: its points in order, the departure first,
// and what the pilot gives each leg. Leg k runs from points[k] to points[k + 1].
#pragma once

#include <string>
#include <vector>

namespace aero {

inline constexpr int kMaxRoutePoints = 13;

// One point of a route with the waypoint data the plan shows and prints.
struct RoutePoint {
  std::string RouteId;     // at most 5 characters, upper case
  std::string RouteName;   // at most 13
  int RouteLatDeg = 0;     // north positive
  double RouteLatMin = 0;
  int RouteLonDeg = 0;     // west positive
  double RouteLonMin = 0;
  double RouteMagVar = 0;  // degrees, west positive
  int RouteElev = 0;       // feet
  std::string RouteTpa;    // traffic pattern altitude as typed (5)
  std::string RouteType;   // com/nav type letter (1)
  std::string RouteFreq;   // frequency as typed (7)
};

// The point's latitude north and longitude west in degrees.
double Latitude(const RoutePoint& point);
double Longitude(const RoutePoint& point);

struct Route {
  // 2 to kMaxRoutePoints once a route is entered, none when it was abandoned.
  std::vector<RoutePoint> points;
  bool RouteFromStore = false;  // recalled from a stored routing with its altitudes
};

// Makes the route's points the given IDs in order, each without its waypoint data
// yet; IDs past kMaxRoutePoints are left out.
void SetRouteIds(Route& route, const std::vector<std::string>& ids);
// The IDs of the route's points, in order.
std::vector<std::string> RouteIds(const Route& route);

// Whether two routes are the same routing: the same waypoint IDs in the same
// order, both recalled from a stored routing or both not.
bool SameRoute(const Route& a, const Route& b);

// What the pilot gives the leg that starts at a route point. A plan keeps one
// for every route point (kMaxRoutePoints), [k] for the leg from point k: the
// destination starts no leg, but a stored routing keeps an altitude for each of
// its points, its last one too.
struct LegInput {
  double LegAltitude = 0;  // cruise altitude, ft MSL
  int LegWindDir = 0;      // true direction the wind blows from
  int LegWindSpeed = 0;    // kt
};

}  // namespace aero
