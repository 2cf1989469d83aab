// A forecast of winds and temperatures aloft as the program keeps it: either the
// stations of an FB bulletin, placed by the waypoint database, or a latitude-
// longitude grid of u, v and t on pressure levels cut from a GRIB2 file. Times
// are UTC seconds since 1970. Positions: latitude north, longitude west positive
// (the waypoint database's convention), degrees.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/date_time.h"

namespace aero {

// A forecast that cannot be read or used; the message names the line, the
// message or the point, so that it can be shown as it stands.
struct WindsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The levels of the FB bulletin, ft.
inline constexpr std::array<int, 9> kFbLevels = {3000, 6000, 9000, 12000, 18000, 24000, 30000, 34000, 39000};

// One group of a station line, decoded.
struct FbGroup {
  bool present = false;         // no group: the level lies within 1500 ft of the station
  bool light_variable = false;  // 9900: under 5 kt, no direction
  int direction = 0;            // degrees true the wind blows from, 10..360
  int speed = 0;                // kt; 199 means 199 or more
  bool has_temp = false;        // none at 3000 ft nor within 2500 ft of the station
  int temp_c = 0;
  bool operator==(const FbGroup&) const = default;
};

struct FbStation {
  std::string ident;       // as the bulletin names it: ABQ
  std::string placed_by;   // the waypoint that placed it: ABQ (a VOR) or KABQ
  double lat = 0, lon = 0;  // north, west
  int elevation = 0;       // ft, of that waypoint
  std::array<FbGroup, kFbLevels.size()> groups{};
};

// Values on a regular grid, south to north and west to east; one layer of
// nlat * nlon values per pressure level, the lowest level (highest pressure) first.
struct GribGrid {
  double lat0 = 0, lon0 = 0;  // the south-west point: north, EAST positive, -180..180
  double dlat = 0, dlon = 0;  // degrees between points
  int nlat = 0, nlon = 0;
  std::vector<double> levels_hpa;  // descending pressure
  std::vector<float> u, v, t;      // m/s toward east and north, kelvin
  std::size_t Index(int level, int row, int col) const {
    return (static_cast<std::size_t>(level) * nlat + row) * nlon + col;
  }
};

enum class ForecastSource { kFb, kGrib };

struct Forecast {
  ForecastSource source = ForecastSource::kFb;
  std::vector<std::string> files;  // the file names it was read from
  std::time_t valid = 0;           // the valid time
  std::time_t from = 0, to = 0;    // the period it is for use in
  std::time_t read_at = 0;         // when it was read
  std::vector<FbStation> stations;  // kFb
  GribGrid grid;                    // kGrib
};

// "1400Z 25 Dec to 2100Z 25 Dec" ... the period of use as a pilot reads it.
std::string PeriodText(const Forecast& f);
std::string PeriodText(std::time_t from, std::time_t to);

}  // namespace aero
