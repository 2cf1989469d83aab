/*
 * Decides whether a grid, a level or a value can belong to a forecast. The two Problem functions
 * return the complaint as text, empty when there is none, so that a caller can add its own
 * context, as the parser of WINDS.ASB does with the line number. No function here keeps state.
 */
#include "winds/forecast_limits.h"

#include <cmath>

namespace aero {

// GB is used only for exact multiples, so 1.5 GB reads "1536 MB". Below that the figure is cut to
// whole MB.
std::string LimitText(std::uintmax_t bytes) {
  if (bytes >= (std::uintmax_t{1} << 30) && bytes % (std::uintmax_t{1} << 30) == 0) {
    return std::to_string(bytes >> 30) + " GB";
  }
  if (bytes >= (std::uintmax_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

std::string GridSizeProblem(long rows, long columns, std::size_t levels) {
  const std::string grid = std::to_string(rows) + " x " + std::to_string(columns) + " points";
  if (rows < 2 || columns < 2) return "a grid of " + grid + " cannot be interpolated";
  if (rows > kMaxGridRows || columns > kMaxGridColumns) {
    return "a grid of " + grid + " is more than a forecast can hold (" + std::to_string(kMaxGridRows) + " x " +
           std::to_string(kMaxGridColumns) + ")";
  }
  if (levels > static_cast<std::size_t>(kMaxLevels)) {
    return std::to_string(levels) + " levels are more than a forecast can hold (" + std::to_string(kMaxLevels) + ")";
  }
  // Multiplied only after each factor is bounded: at most 2000 x 4000 x 100 = 800,000,000.
  const std::size_t values = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * levels;
  if (values > kMaxGridValues) {
    return "a grid of " + grid + " on " + std::to_string(levels) + (levels == 1 ? " level" : " levels") + " is " +
           std::to_string(values) + " points, more than a forecast can hold (" + std::to_string(kMaxGridValues) + ")";
  }
  return {};
}

std::string GridPlaceProblem(double lat0, double lon0, double dlat, double dlon, long rows, long columns) {
  constexpr double kSlack = 0.2;  // degrees: 2000 rows of a step rounded to 0.0001 are 0.1 off
  // Written as negated comparisons because every comparison with NaN is false, so a NaN is refused
  // here and below.
  if (!(dlat > 0) || !(dlon > 0) || !std::isfinite(dlat) || !std::isfinite(dlon)) return "the grid steps are damaged";
  // From the first row to the last there are rows - 1 steps: 33 rows of 0.25 from 31 reach 39.
  const double north = lat0 + static_cast<double>(rows - 1) * dlat;
  if (!(lat0 >= -90 - kSlack) || !(north <= 90 + kSlack)) return "the grid reaches beyond a pole";
  if (!(std::fabs(lon0) <= 180 + kSlack) || !(static_cast<double>(columns - 1) * dlon <= 360 + kSlack)) {
    return "the grid reaches beyond the globe's longitudes";
  }
  return {};
}

bool PlausibleLevel(double hpa) {
  return hpa == std::floor(hpa) && hpa >= kLowestLevelHpa && hpa <= kHighestLevelHpa;
}

bool PlausibleWind(double ms) { return std::isnan(ms) || std::fabs(ms) <= kMostWindMs; }

bool PlausibleTemperature(double kelvin) {
  return std::isnan(kelvin) || (kelvin >= kColdestK && kelvin <= kHottestK);
}

}  // namespace aero
