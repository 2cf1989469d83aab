// Where the stations of an FB bulletin are: the waypoint database places each,
// by the VOR of its identifier, else by the airport with K before it (ABQ, KABQ).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "waypoints/wpt_record.h"
#include "winds/forecast.h"

namespace aero {

// The waypoint of an identifier in the database, if there is one.
using WaypointLookup = std::function<std::optional<WaypointRec>(const std::string& ident)>;

struct StationPlacement {
  std::vector<FbStation> placed;
  std::vector<std::string> skipped;  // identifiers the database does not have
};

StationPlacement PlaceStations(std::vector<FbStation> stations, const WaypointLookup& find);

}  // namespace aero
