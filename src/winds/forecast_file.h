// The kept forecasts, WINDS.ASB in the data directory: a text file of our own,
// lines ended by CR LF, saved atomically with WINDS.ASB.BAK as every data file.
// It holds several forecasts side by side (the FB bulletins of 6, 12 and 24
// hours, GRIB2 forecasts of several valid times), each a block from SOURCE to
// END:
//
//   AEROSCRIBE WINDS 2
//   FORECASTS 2                    how many blocks follow
//   SOURCE FB                      or GRIB2
//   FILE fb.txt                    one line per file it was read from
//   VALID 2026-12-25T18:00Z
//   FROM 2026-12-25T14:00Z         the period it is for use in
//   TO 2026-12-25T21:00Z
//   READ 2026-12-25T13:58Z
// FB:
//   STATIONS 2
//   ABQ ABQ 35.0438 106.8164 5355 - - 270/14/3 ...      ident, placed by, lat N,
//                                  lon W, elevation, one group a level of 3000..39000
//                                  ft: "-" none, DIR/SPEED/TEMP with DIR "LV" for
//                                  light and variable and TEMP "x" for none
// GRIB2:
//   GRID 33 57 31.00 -116.00 0.25 0.25     rows, columns, south-west lat, lon EAST,
//                                          steps
//   LEVELS 3 1000 850 700                  hPa
//   then per level, per row south to north: u v t of each column (m/s, K), "*"
//   where the file had no value
//   END
//   SOURCE ...                     the next forecast
//
// A file of the first version ("AEROSCRIBE WINDS 1", no FORECASTS line) holds
// one block and is read as it stands; a save writes the second version.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/atomic_save.h"
#include "winds/forecast.h"

namespace aero {

inline constexpr const char* kWindsFileName = "WINDS.ASB";

std::string ForecastFileText(const std::vector<Forecast>& kept);
// Throws WindsError "WINDS.ASB line N: ..." for a damaged or cut file, and for
// content that no forecast has (see winds/forecast_limits.h): a level outside
// 50 to 1100 hPa or out of order, a period of use that ends before it begins, a
// grid beyond the poles or larger than a forecast can hold, winds and
// temperatures that no atmosphere has, more forecasts, stations, grid points or
// files than the forecasts kept together may have.
std::vector<Forecast> ParseForecastFile(std::string_view text);

// Keeps `kept` as WINDS.ASB in `dir`. Throws WindsError, with nothing written,
// when ParseForecastFile would refuse its text (or memory runs out making it);
// the result says whether the save itself went through.
SaveResult SaveForecasts(const std::filesystem::path& dir, const std::vector<Forecast>& kept);
// `f` kept alone.
inline SaveResult SaveForecast(const std::filesystem::path& dir, const Forecast& f) { return SaveForecasts(dir, {f}); }
// The kept forecasts; none when there is no WINDS.ASB. Throws WindsError when it
// cannot be read, is larger than kMaxWindsFileBytes (seen before it is read), is
// damaged or takes more memory than there is.
std::vector<Forecast> LoadForecasts(const std::filesystem::path& dir);

}  // namespace aero
