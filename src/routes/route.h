// The route of the current flight plan: route points 1..RouteCount (2 to 13) in
// parallel arrays over points 0..13; point 0 never holds a waypoint. Leg i runs
// from point i to point i + 1.
#pragma once

#include <array>
#include <string>

namespace aero {

inline constexpr int kMaxRoutePoints = 13;

struct Route {
  int RouteCount = 0;
  std::array<std::string, kMaxRoutePoints + 1> RouteId{};     // at most 5 characters, upper case
  std::array<std::string, kMaxRoutePoints + 1> RouteName{};   // at most 13
  std::array<int, kMaxRoutePoints + 1> RouteLatDeg{};         // north positive
  std::array<double, kMaxRoutePoints + 1> RouteLatMin{};
  std::array<int, kMaxRoutePoints + 1> RouteLonDeg{};         // west positive
  std::array<double, kMaxRoutePoints + 1> RouteLonMin{};
  std::array<double, kMaxRoutePoints + 1> RouteMagVar{};      // degrees, west positive
  std::array<int, kMaxRoutePoints + 1> RouteElev{};           // feet
  std::array<std::string, kMaxRoutePoints + 1> RouteTpa{};    // traffic pattern altitude as typed (5)
  std::array<std::string, kMaxRoutePoints + 1> RouteType{};   // com/nav type letter (1)
  std::array<std::string, kMaxRoutePoints + 1> RouteFreq{};   // frequency as typed (7)

  bool KeepRoute = false;       // keep the IDs typed when route entry starts again
  bool RouteFromStore = false;  // recalled from a stored routing with its altitudes
};

// Whether two routes are the same routing: the same waypoint IDs in the same
// order, both recalled from a stored routing or both not.
bool SameRoute(const Route& a, const Route& b);

}  // namespace aero
