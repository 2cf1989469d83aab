// The forecast key of the leg inputs: F2 in a leg's wind-direction field fills
// that leg's wind from the forecasts kept in the data directory (WINDS.ASB, by
// aeroscribe-data winds) for the moment the leg is flown through its halfway
// point, and the departure temperature with the forecast temperature at the
// departure's elevation and time. The pilot may type over each figure.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "planning/state.h"
#include "routes/route.h"
#include "util/date_time.h"
#include "winds/forecast.h"

namespace aero {

inline constexpr int kForecastScan = key::kScanF1 + 1;  // F2
// The instruction of the wind-direction field, with the key.
inline constexpr const char* kWindDirWithForecast =
    "Enter the true bearing of the winds aloft, or F2 for the forecast wind and temp";

// What the key did. `message` goes to the footer: each figure filled with the
// forecast it comes from (source and valid time) and its station or grid point,
// or why nothing was filled.
struct ForecastFill {
  bool filled_wind = false;  // direction and speed, both or neither
  bool filled_temp = false;
  bool refused = false;  // nothing filled: no forecast for the moment, damaged, no forecast there, too strong
  std::string message;
};

// The moment leg `leg` (from route point `leg`, counted from 0) is flown through
// its halfway point: the departure time,
// the enroute times of the legs before and half its own, from the plan computed
// with the inputs so far (the winds filled or typed so far, the leg's own wind
// as its fields hold it). A leg that cannot be flown as they stand counts its
// distance at the cruise airspeed. `plan` must have a departure time.
std::time_t LegMidTime(const FlightPlanState& plan, const Route& route, int leg);

// Fills plan.LegInputs[leg] (wind direction and speed) from the forecast of
// `kept` for the leg's middle (LegMidTime), and, when `fill_temperature`, the
// departure temperature from the forecast for the departure time, unless it
// was filled from the departure's weather report (report_fill.h), which
// outranks a forecast carried down and is kept. A speed above
// the field's 80 kt fills nothing: the message gives it. Nothing is changed when
// refused. `plan` must have a departure time.
ForecastFill FillLegFromForecasts(const std::vector<Forecast>& kept, FlightPlanState& plan, const Route& route,
                                  int leg, bool fill_temperature);
// The forecasts kept in `data_dir`, or why there are none to fill from: none
// kept, or a WINDS.ASB that cannot be read (`refusal`, for the footer).
struct KeptForecasts {
  std::vector<Forecast> forecasts;
  std::string refusal;
};
KeptForecasts LoadKeptForecasts(const std::filesystem::path& data_dir);

// The same from the forecasts kept in `data_dir`; one that cannot be read, or
// none kept, is refused.
ForecastFill FillLegFromForecast(const std::filesystem::path& data_dir, FlightPlanState& plan, const Route& route,
                                 int leg, bool fill_temperature);

// The terminal's date and time (local) as UTC seconds.
std::time_t LocalSeconds(const DateTime& t);

}  // namespace aero
