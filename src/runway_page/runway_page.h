// The runway page: the departure's and the destination's runways with the
// surface winds along and across each end, the end most into the wind, and the
// plan's takeoff distances against each runway at the departure. It draws a
// RunwaysBrief and works out nothing itself.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "planning/plan.h"
#include "runway_brief/runway_brief.h"

namespace aero {

inline constexpr const char* kTakeoffExceedsText = "TAKEOFF DISTANCE EXCEEDS RUNWAY";

// What the page says of the files it was drawn from: the lines of RUNWAYS.ASB
// and WEATHER.ASB that could not be read ("RUNWAYS.ASB line 4: ...").
struct RunwayPageFiles {
  std::vector<std::string> problems;
};

// Draws the page of `brief` on the whole screen; `now_utc` dates the reports.
void DrawRunwayPage(Console& con, const RunwaysBrief& brief, const RunwayPageFiles& files, std::time_t now_utc);

// The page of `plan` over the runways and reports kept in `data_dir`, the
// destination's weather taken for `destination_eta_utc`; after one key the
// screen is put back as it was, cell for cell, with its footer text.
void ShowRunwayPage(Console& con, const std::filesystem::path& data_dir, const Plan& plan, std::time_t now_utc,
                    std::time_t destination_eta_utc);

}  // namespace aero
