// The forecast key of the leg inputs: F2 in a leg's wind-direction field fills
// that leg's wind from the forecast kept in the data directory (WINDS.ASB, by
// aeroscribe-data winds), and the departure temperature with the forecast
// temperature at the departure's elevation. The pilot may type over each figure.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "console/terminal.h"
#include "planning/state.h"
#include "routes/route.h"
#include "util/date_time.h"

namespace aero {

inline constexpr int kForecastScan = key::kScanF1 + 1;  // F2
// The instruction of the wind-direction field, with the key.
inline constexpr const char* kWindDirWithForecast =
    "Enter the true bearing of the winds aloft, or F2 for the forecast wind and temp";

// What the key did. `message` goes to the footer: the source, the station or
// grid point and the valid time of what was filled, or why nothing was.
struct ForecastFill {
  bool filled_wind = false, filled_speed = false, filled_temp = false;
  bool refused = false;  // nothing filled: no forecast, out of date, damaged, no forecast there
  std::string message;
};

// Fills the wind direction and speed of plan.LegInputs[leg] and the departure
// temperature from the kept forecast if its period covers `now`. A speed above
// the field's 80 kt is not entered: the message gives it. Nothing is changed when
// refused.
ForecastFill FillLegFromForecast(const std::filesystem::path& data_dir, std::time_t now, FlightPlanState& plan,
                                 const Route& route, int leg);

// The terminal's date and time (local) as UTC seconds.
std::time_t LocalSeconds(const DateTime& t);

}  // namespace aero
