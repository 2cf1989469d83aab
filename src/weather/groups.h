// The groups of METAR and TAF reports one by one: each reader gives the
// group's values, or nothing when the text is not that group exactly (a value
// out of its range included), so that it is kept raw instead.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "weather/report.h"

namespace aero {

struct DayTimeGroup {
  int day = 0, hour = 0, minute = 0;
};
std::optional<DayTimeGroup> ParseIssueGroup(std::string_view group);  // ddhhmmZ
std::optional<DayTimeGroup> ParseFromGroup(std::string_view group);   // FMddhhmm

struct PeriodGroup {
  int from_day = 0, from_hour = 0, to_day = 0, to_hour = 0;
};
std::optional<PeriodGroup> ParsePeriodGroup(std::string_view group);  // ddhh/ddhh, hours 00 to 24

struct TemperatureGroup {
  int temperature = 0;
  std::optional<int> dewpoint;
};
std::optional<TemperatureGroup> ParseTemperatureGroup(std::string_view group);  // 12/M04, M02/, degrees C
std::optional<Altimeter> ParseAltimeterGroup(std::string_view group);           // A2992, Q1013

std::optional<Wind> ParseWindGroup(std::string_view group);  // 21015G25KT, VRB03KT, 00000KT, 09008MPS
std::optional<WeatherGroup> ParseWeatherGroup(std::string_view group);
std::optional<SkyLayer> ParseSkyGroup(std::string_view group);  // FEW020, BKN100CB, VV003

// The wind, visibility, weather or sky group at `groups[i]` (a visibility
// "1 1/2SM" takes two) added to `c`: the number of groups taken, 0 when the
// group is none of them or repeats one that `c` has already (a second wind).
std::size_t TakeConditionGroup(const std::vector<std::string>& groups, std::size_t i, Conditions& c);

}  // namespace aero
