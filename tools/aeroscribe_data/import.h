// Public airport, navaid and fix data (OurAirports-layout CSV files) turned into
// waypoint records: the first half of `aeroscribe-data import`. Writing them into
// a database is database.h's.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/aeroscribe_data/wmm.h"
#include "waypoints/wpt_record.h"

namespace aero::tools {

// A problem that stops the whole command: a file that cannot be read, a column
// missing from a header. The message names the file.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Degrees as whole degrees and minutes rounded to `decimals` (a minute that rounds
// to 60 carries into the degrees). Signs are dropped: the database holds north
// latitudes and west longitudes.
void ToDegreesMinutes(double degrees, int& whole, double& minutes, int decimals = 1);

// The name cut to the 13 characters of the record, with the common words of
// airport names shortened first.
std::string ShortName(std::string_view name);

// South, west, north, east in degrees, north and east positive.
struct GeoBox {
  double south = 0, west = 0, north = 0, east = 0;
  bool Contains(double lat, double lon) const { return lat >= south && lat <= north && lon >= west && lon <= east; }
};
// "S,W,N,E"; nullopt with `error` set when it is not four numbers in order.
std::optional<GeoBox> ParseBox(std::string_view text, std::string& error);

struct Selection {
  std::vector<std::string> regions;    // iso_region values, e.g. US-AZ
  std::vector<std::string> countries;  // iso_country values, e.g. US
  std::optional<GeoBox> box;
  bool Any() const { return !regions.empty() || !countries.empty() || box.has_value(); }
};

struct ImportSources {
  std::optional<std::filesystem::path> airports, frequencies, navaids, fixes;
  double year = 2026.975;  // the date the magnetic variations are computed for
  Selection selection;
};

// A line of a source that gives no record, and why.
struct Refusal {
  std::string file;      // as the user named it
  std::size_t line = 0;  // 0 when the whole source is concerned
  std::string why;
};

struct ImportBatch {
  // In the order they are to be added: airports, then navaids, then fixes;
  // encoded as stored (64 bytes each, Status 0), which keeps a large import small.
  std::vector<WaypointBytes> records;
  std::vector<Refusal> refused;
  // Identifiers that came again in the sources after their first record.
  std::vector<std::string> repeated;
  std::size_t outside_selection = 0;
};

// Reads every source that is given. Throws DataError when a source cannot be read
// or lacks a column it needs; a bad line is refused and the rest goes on.
//
// A file with a `comnav_type` column is a waypoint file written by `export`: its
// names, variations and radio fields are taken as they stand, so a round trip
// gives back the same records.
ImportBatch ReadSources(const ImportSources& sources, const MagneticModel& model);

}  // namespace aero::tools
