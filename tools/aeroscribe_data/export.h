// `aeroscribe-data export`: the waypoints as CSV in the OurAirports columns (and
// the few the record adds), the stored routings as GPX 1.1 routes or Garmin FPL
// v1 flight plans with the positions of the waypoint database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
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

// The waypoint CSV is made and written a piece at a time, so that an export of
// any size holds no more than a piece of the data file and of the text (and
// the kinds of the imported identifiers, 8.5 bytes each).
inline constexpr std::size_t kExportPieceRecords = 4096;

// Calls `each` with the number and bytes of every record in use of the data
// file `path` (off the free chain, Status 0), in record order, reading it
// `records_per_piece` records at a time. Throws DataError when it cannot be read.
using RecordEach = std::function<bool(std::int32_t ref, const std::uint8_t* record)>;  // false: no more
void ForEachRecordInUse(const std::filesystem::path& path, std::size_t records_per_piece, const RecordEach& each);

// The kinds that ExportTypeName gives the waypoints, by identifier, from the
// list of imported waypoints of `dir` read a piece at a time: 8 bytes an
// identifier in a table sorted by a mix of its bits, and half a byte for a
// directory into it. A damaged list is refused (RefuseDamagedOrigins).
class ExportKinds {
 public:
  ExportKinds(const std::filesystem::path& dir, const std::string& nothing_done);
  // "airport", "VOR", "NDB", "fix" or "user waypoint".
  std::string_view TypeName(const WaypointRec& w) const;

 private:
  void Sort(const std::filesystem::path& dir, const std::string& nothing_done);
  void MakeDirectory();
  bool present_ = false;
  std::vector<std::uint64_t> entries_;  // the identifier's mix above 3 bits of kind, ascending
  std::vector<std::uint32_t> directory_;  // the first entry of each run of mixes with the same top bits
  int directory_shift_ = 0;
};

// Writes the CSV of the stored waypoints of `dir` to `put` a piece at a time, in
// record order (so that an import into an empty database gives them the same
// record numbers); the type of each is its ExportTypeName. Gives the number of
// waypoints, or -1 when `put` failed (and nothing more was written).
long WriteWaypointsCsv(const std::filesystem::path& dir, const ExportKinds& kinds, const std::function<bool(std::string_view)>& put,
                       std::size_t records_per_piece = kExportPieceRecords);

// The records in use of `dir` whose identifiers are among `idents` (the lower of
// two with one identifier is the one reached by it), read a piece at a time.
StoredWaypoints StoredWaypointsNamed(const std::filesystem::path& dir, const std::unordered_set<std::string>& idents);
// The entries of the list of imported waypoints for `idents`.
WaypointOrigins OriginsNamed(const std::filesystem::path& dir, const std::unordered_set<std::string>& idents);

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
