// "Print the Flight Plan": asks for the print mode, sends the flight plan form of
// 78-column lines with the matching Epson ESC/P codes to the printer, and shows
// where the job went.
#pragma once

#include <optional>
#include <string>

#include "console/session.h"
#include "planning/plan.h"
#include "planning/state.h"
#include "runway_brief/runway_brief.h"

namespace aero {

// The print dialog and the form of the computed plan; the trip totals are printed
// too when `with_trip` (a trip of several routings). Esc at the mode question
// prints nothing. Returns once the pilot has read where the job went; the caller
// shows the options menu again. The nav log's heading briefs the ends of the
// flight from `ends`, nothing when no runway and no report is kept.
void PrintFlightPlan(Session& session, const Plan& plan, const TripTotals& trip, bool with_trip,
                     const std::optional<RunwaysBrief>& ends = std::nullopt);

// Today as the form prints it: month and day right-aligned in 2, year in 2 digits.
std::string FormDate(int year, int month, int day);

}  // namespace aero
