// OurAirports' runways.csv layout, read into runway records and written back:
//
//   id,airport_ref,airport_ident,length_ft,width_ft,surface,lighted,closed,le_ident,le_latitude_deg,...
//   241376,,KSEZ,5132,100,,1,0,03,34.84370041,-111.7949982,4736,45.8,,21,34.85350037,-111.7819977,4827,225.8,
//
// The columns are found by their names in the header (more may stand there);
// the rows written back have the same columns in the same order, each field as
// it was read, quoted only where it must be, lines ended by LF.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runways/runway.h"
#include "tools/aeroscribe_data/import.h"

namespace aero::tools {

// Far more than the runways of the whole world (about 4 MB); checked before reading.
inline constexpr std::uint64_t kMaxRunwaysCsvBytes = 256u << 20;

struct RunwaysCsv {
  std::vector<Runway> runways;     // the rows that read, in order
  std::vector<std::size_t> lines;  // the line of each
  std::vector<Refusal> refused;    // rows that give no runway, with why
  std::set<std::string> refused_airports;  // the airports those rows name, where they could be read
};

// Throws DataError naming the file when its header lacks a column.
RunwaysCsv ReadRunwaysCsv(std::string_view text, const std::string& display);

std::string RunwaysCsvText(const std::vector<Runway>& runways);

}  // namespace aero::tools
