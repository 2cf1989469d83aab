// Turns public airport, navaid and fix data (OurAirports-layout CSV files) into
// waypoint records, and writes them as a waypoint database.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/wmm.h"
#include "waypoints/wpt_record.h"

namespace aero::tools {

// One CSV line split into fields (RFC 4180 quoting).
std::vector<std::string> SplitCsvLine(std::string_view line);

// Degrees as whole degrees and minutes with one decimal (a minute that rounds to
// 60.0 carries into the degrees). Signs are dropped: the database holds north
// latitudes and west longitudes.
void ToDegreesMinutes(double degrees, int& whole, double& minutes);

// The name cut to the 13 characters of the record, with the common words of
// airport names shortened first.
std::string ShortName(std::string_view name);

struct ImportSources {
  std::filesystem::path airports, frequencies, navaids, fixes;
  double year = 2026.975;  // the date the magnetic variations are computed for
};

// The records in the order they are to be added: airports, then navaids, then
// fixes. An identifier that came earlier is not repeated.
std::vector<WaypointRec> BuildWaypoints(const ImportSources& sources, const MagneticModel& model);

// Writes WPTDATA.ASB, WPTID.ASB and WPTNAME.ASB into dir (replacing them).
void WriteWaypointDatabase(const std::filesystem::path& dir, const std::vector<WaypointRec>& records);

}  // namespace aero::tools
