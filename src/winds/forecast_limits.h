// What a forecast may hold and how large its files may be: the one set of limits
// of the readers that make a forecast (FB bulletins, GRIB2 files), of the writer
// of WINDS.ASB and of its reader. What the writer would keep, the reader reads
// back; and no input, however it is made, takes more memory or time than the
// largest forecast needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace aero {

// Pressure levels, hPa: from above the highest sea-level pressure ever measured
// (1084 hPa) up to 50 hPa, about 67,500 ft, above the highest altitude a leg can
// have. Levels are whole hectopascals, as the models write them.
inline constexpr long kHighestLevelHpa = 1100;
inline constexpr long kLowestLevelHpa = 50;
inline constexpr int kMaxLevels = 100;

// The grid kept: rows and columns enough for the whole globe at 0.09 degree, and
// at most kMaxGridValues points on all levels together (48 MB of u, v and t in
// memory; a quarter-degree grid over a continent on every level a model writes
// holds about a million). The forecasts kept side by side hold no more points
// together than one may (see kMaxKeptForecasts).
inline constexpr int kMaxGridRows = 2000;
inline constexpr int kMaxGridColumns = 4000;
inline constexpr std::size_t kMaxGridValues = 4'000'000;
// A GRIB2 message is decoded whole before its area is cut out: one of more
// points than a forecast can hold is refused before it is decoded, so that what
// is decoded at once stays within 32 MB.
inline constexpr std::size_t kMaxMessagePoints = kMaxGridValues;

// Values that some atmosphere has: winds in m/s either way, temperatures in K.
inline constexpr double kMostWindMs = 300;
inline constexpr double kColdestK = 100, kHottestK = 400;

// FB stations: each has a three-character identifier, so 36^3 at most, in one
// forecast and in all kept together.
inline constexpr long kMaxStations = 46656;
// The files one forecast is read from, and all kept forecasts together.
inline constexpr std::size_t kMaxForecastFiles = 1000;

// WINDS.ASB keeps several forecasts side by side: the FB bulletins of 6, 12 and
// 24 hours, a GRIB2 forecast of each hour of two days. Together they hold no
// more grid points than kMaxGridValues, no more stations than kMaxStations and
// come from no more than kMaxForecastFiles files, so that the file and the
// memory it takes stay those of the largest single forecast.
inline constexpr std::size_t kMaxKeptForecasts = 64;

// Input files. An FB bulletin of every region of the US is under 100 kB; the
// whole file of a global model at a quarter degree, every field included, is
// about half a gigabyte.
inline constexpr std::uintmax_t kMaxFbFileBytes = std::uintmax_t{1} << 20;
inline constexpr std::uintmax_t kMaxGribFileBytes = std::uintmax_t{1} << 30;
// WINDS.ASB: the most that the forecasts kept together hold fits: every grid
// point "-300.00 -300.00 400.00 " with the line end of its row (a row has two
// points at least), every station line, every FILE line and the other lines of
// each forecast.
inline constexpr std::uintmax_t kMaxWindsFileBytes = std::uintmax_t{112} << 20;
inline constexpr std::uintmax_t kMostGridValueBytes = 23;
inline constexpr std::uintmax_t kMostFileLineBytes = 5 + 255 + 2;  // "FILE " + a name of NAME_MAX + CR LF
// "ABQ KABQE -90.0000 -180.0000 -2000" and nine groups "360/199/-99".
inline constexpr std::uintmax_t kMostStationLineBytes = 160;
// SOURCE, VALID, FROM, TO, READ, GRID or STATIONS, LEVELS of kMaxLevels, END.
inline constexpr std::uintmax_t kMostForecastHeadBytes = 1024;
static_assert(kMaxGridValues * (kMostGridValueBytes + 1) + std::uintmax_t{kMaxStations} * kMostStationLineBytes +
                      kMaxForecastFiles * kMostFileLineBytes + kMaxKeptForecasts * kMostForecastHeadBytes + 4096 <=
                  kMaxWindsFileBytes,
              "the most the kept forecasts hold must fit in the largest WINDS.ASB read");

// "1 MB", "1 GB": a limit as it is named in a message.
std::string LimitText(std::uintmax_t bytes);

// What is wrong with a grid of `rows` x `columns` points on `levels` levels for
// a forecast, or "" when it can be kept.
std::string GridSizeProblem(long rows, long columns, std::size_t levels);
// What is wrong with where a grid lies: south-west point `lat0` north, `lon0`
// east, steps of `dlat` and `dlon` degrees, `rows` x `columns` points; "" when it
// lies on the globe. The kept figures are rounded (WINDS.ASB writes four
// decimals), so its edges may pass the poles and the date line by a little.
std::string GridPlaceProblem(double lat0, double lon0, double dlat, double dlon, long rows, long columns);

// A pressure level a forecast can have: whole hPa from kLowestLevelHpa to
// kHighestLevelHpa.
bool PlausibleLevel(double hpa);

// A wind component (m/s) or a temperature (K) that some atmosphere has; a
// missing value (NaN) passes.
bool PlausibleWind(double ms);
bool PlausibleTemperature(double kelvin);

}  // namespace aero
