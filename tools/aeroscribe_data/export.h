// `aeroscribe-data export`: the waypoints as CSV in the OurAirports columns (and
// the few the record adds), the stored routings as GPX 1.1 routes or Garmin FPL
// v1 flight plans with the positions of the waypoint database.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "routes/routings_file.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/origins.h"

namespace aero::tools {

// The columns of an exported waypoint file, in order. Positions are degrees,
// north and east positive; the variation too is east positive, as OurAirports
// gives it.
inline const std::vector<std::string> kWaypointCsvColumns = {
    "ident", "type", "name", "latitude_deg", "longitude_deg", "elevation_ft",
    "magnetic_variation_deg", "pattern_altitude", "comnav_type", "frequency"};

// The CSV text of the stored waypoints, in record order (so that an import into
// an empty database gives them the same record numbers); the type of each is
// its ExportTypeName.
std::string WaypointsCsv(const StoredWaypoints& stored, const WaypointOrigins& origins);

// A routing whose every waypoint the database holds.
struct ExportRouting {
  int number = 0;  // 1..StoredRoutingCount
  std::vector<const WaypointRec*> points;
  std::string Name() const;  // "KPHX-KSEZ-KFLG"
};

// The routings of `table` with their waypoints found in `stored`; a routing with
// an identifier the database lacks is left out, with a message in `problems`.
std::vector<ExportRouting> ResolveRoutings(const StoredRoutings& table, const StoredWaypoints& stored,
                                           std::vector<std::string>& problems);

// A GPX 1.1 document with one <rte> per routing; the <type> of each point is
// its ExportTypeName.
std::string RoutingsGpx(const std::vector<ExportRouting>& routings, const WaypointOrigins& origins);
// What a waypoint is to the program that loads an export, the one rule of the
// CSV, GPX and FPL files: how a flight plan names it to the EFB.
struct FplWaypointKind {
  std::string type;     // "USER WAYPOINT", "AIRPORT", "VOR", "NDB", "INT", "INT-VRP"
  std::string country;  // two characters, or empty
};
// A waypoint listed in `origins` has the kind it was imported with; with a
// list, every other one is the pilot's own, a USER WAYPOINT without a country;
// without one (a database imported before the list was kept) a navaid by its
// type and anything else an airport.
FplWaypointKind FplKind(const WaypointRec& w, const WaypointOrigins& origins);
// The same kind in the words of the CSV's type column and a GPX point's <type>:
// "airport", "VOR", "NDB", "fix", "user waypoint".
std::string ExportTypeName(const WaypointRec& w, const WaypointOrigins& origins);

// Empty when every identifier of the routing is one an FPL can hold
// ([A-Z0-9]{1,12}), else the message naming the first that is not.
std::string FplIdentProblem(const ExportRouting& routing);

// The route names of the flight plans of `routings`, one each and no two the
// same ("KPHX TO KFLG", then "KPHX TO KFLG 2" for the next such routing).
std::vector<std::string> FplRouteNames(const std::vector<ExportRouting>& routings);

// A Garmin FPL v1 flight plan of one routing; `created` is its UTC time stamp
// (2026-12-23T14:30:05Z).
std::string RoutingFpl(const ExportRouting& routing, const std::string& created, const std::string& route_name,
                       const WaypointOrigins& origins);
// The file name of one routing's own file: "01_KPHX-KFLG.fpl".
std::string RoutingFileName(const ExportRouting& routing, const std::string& extension);

}  // namespace aero::tools
