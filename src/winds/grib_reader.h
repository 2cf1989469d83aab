// Reading u, v and t on pressure levels from GRIB2 files, as a global model
// such as GFS writes them, through ecCodes. Only the part of the grid over an
// area is kept, so that the kept forecast stays small.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "winds/forecast.h"

namespace aero {

// An area to keep: latitudes north, longitudes EAST positive, -180..180, west <= east.
struct GeoBox {
  double south = 0, west = 0, north = 0, east = 0;
};

// The forecast of one valid time.
struct GribForecast {
  GribGrid grid;
  std::time_t valid = 0;
  std::vector<std::string> files;  // the names of the files its fields came from
};

struct GribRead {
  std::vector<GribForecast> forecasts;  // one per valid time, the earliest first
  std::vector<std::string> notes;       // levels left out, repeated fields
};

// Reads every message of `files`, a few at a time; u, v and t on pressure levels
// of 50 hPa and more are kept, the other fields passed over, and the messages of
// each valid time make one forecast. The grid points kept are those over `box`
// and the ring just outside it. Throws WindsError naming the file and message
// number: a file larger than kMaxGribFileBytes (seen before it is read), not
// GRIB (or GRIB edition 1), a message ecCodes cannot read or one of several
// fields (to be split with grib_copy first), a grid other than
// regular latitude-longitude, a message whose grid has more points than a
// forecast can hold (refused before it is decoded), messages of different grids,
// a level or a value that no atmosphere has, more levels over the area than a
// forecast can hold or more points than the forecasts kept together (see
// winds/forecast_limits.h), no u, v or t at all, a valid time with no level of
// all three, a grid that does not reach the area; and running out of memory.
GribRead ReadGribFiles(const std::vector<std::filesystem::path>& files, const GeoBox& box);

// True when the file begins as a GRIB message does.
bool LooksLikeGrib(const std::filesystem::path& file);

}  // namespace aero
