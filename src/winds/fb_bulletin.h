// The FB winds and temperatures aloft bulletin, the plain text of the US
// weather service:
//
//   DATA BASED ON 251200Z
//   VALID 251800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000
//
//   FT  3000    6000    9000   12000   18000   24000  30000  34000  39000
//   ABQ              2714+03 2719-02 2732-14 2741-26 275642 275650 275559
//   BIH      9900    2014+08 2320+05 2533-12 2640-23 257239 751045 762356
//
// The level line fixes the columns: each level's group ends under the last digit
// of its level and starts one column after the blank that ends the group before
// (the first after the three-letter station and a blank). A group is DDff (3000
// ft, and near the station where there is no temperature), DDff+TT or DDff-TT up
// to 24000 ft, DDffTT above with the temperature negative and unsigned:
//   DD  direction in tens of degrees; 51..86 = 100 kt or more (DD - 50, ff + 100);
//       9900 = light and variable (under 5 kt); 7799 = 270 at 199 kt or more
//   ff  speed, kt
// A blank slot is a level within 1500 ft of the station.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "winds/forecast.h"

namespace aero {

// One group of the level `level_ft`; throws WindsError with the reason (the
// caller adds the line).
FbGroup DecodeFbGroup(std::string_view group, int level_ft);

struct FbBulletin {
  std::time_t valid = 0, from = 0, to = 0;
  std::vector<FbStation> stations;  // not placed yet: ident and groups only
  std::vector<int> station_lines;   // the line of each station, from 1
};

// The whole bulletin. Its day and hour take the month and year of `read_at`
// (the month before or after where that brings the day nearer: a bulletin of
// the 31st read on the 1st). Throws WindsError naming the line of the first
// fault: a cut line, a group of the wrong length or out of its column, a level
// missing in the level line, no VALID line, a station line before any level line.
FbBulletin DecodeFbBulletin(std::string_view text, std::time_t read_at);

}  // namespace aero
