// The departure time of a plan, asked in a box over the data screen the first
// time the forecast key is pressed: the UTC date and time, offered as a default
// the pilot takes with Enter.
#pragma once

#include <ctime>
#include <optional>
#include <string_view>

#include "console/console.h"

namespace aero {

// Asks the departure date and time (UTC) in a box over the screen, `offered` as
// the default; the screen under the box is put back. Esc in the date gives
// nothing; Esc in the time goes back to the date. A date or time that is none
// ("2026-02-30", "2460") raises "ILLEGAL ENTRY" and is asked again.
std::optional<std::time_t> AskDepartureTime(Console& con, std::time_t offered);

// "2026-01-05" and "0800" of a UTC time, as the box shows them.
std::string DateFieldText(std::time_t t);
std::string TimeFieldText(std::time_t t);
// The UTC date of "YYYY-MM-DD" at midnight, or nothing for text that is no date.
std::optional<std::time_t> ParseDateField(std::string_view text);
// The seconds after midnight of "HHMM" (0000 to 2359), or nothing.
std::optional<std::time_t> ParseTimeField(std::string_view text);

}  // namespace aero
