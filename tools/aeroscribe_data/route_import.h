// `aeroscribe-data import --routes`: the routes of GPX and FPL files turned into
// stored routings of FPDATA.ASB, with the waypoints the database lacks added.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "routes/routings_file.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/origins.h"
#include "tools/aeroscribe_data/route_file.h"
#include "tools/aeroscribe_data/wmm.h"

namespace aero::tools {

// A point of a file is a waypoint of the database when their positions lie
// within this distance.
inline constexpr double kSamePlaceNm = 1.0;

// A file as the pilot named it, with its routes or the reason it was refused whole.
struct NamedRouteFile {
  std::string display;
  std::optional<RouteFile> routes;
  std::string error;
};

struct RouteImportPlan {
  std::unique_ptr<StoredRoutings> table;  // the stored routings after the import
  std::vector<WaypointRec> new_waypoints;  // in the order they are first met
  WaypointOrigins origins;              // with the entries of FPL points added
  std::vector<std::pair<std::string, WaypointOrigin>> new_origins;  // those entries, in order
  bool origins_changed = false;
  std::vector<std::string> added;    // "FILE: route NAME (A-B-C)"
  std::vector<std::string> skipped;  // the same, for routings stored already
  std::vector<std::string> refused;  // "FILE: route NAME: why" or "FILE: why"
  bool Changes() const { return !added.empty(); }
};

// Plans the import of `files` into `table` and the database `stored`, the new
// waypoints' variations from `model` at `year`. Each route is taken whole or
// refused whole; a refused route never stops the others.
RouteImportPlan PlanRouteImport(const std::vector<NamedRouteFile>& files, const StoredWaypoints& stored,
                                const StoredRoutings& table, const WaypointOrigins& origins,
                                const MagneticModel& model, double year);

// Great-circle distance in nautical miles (degrees, north and east positive).
double DistanceNm(double lat1, double lon1, double lat2, double lon2);

// Empty when `ident` can be a waypoint identifier of the database (1 to 5 of
// A-Z and 0-9), else why not.
std::string IdentProblem(const std::string& ident);

}  // namespace aero::tools
