// The report key of the departure temperature: F2 in the temperature field
// fills it from the departure's weather report kept in the data directory
// (WEATHER.ASB, by aeroscribe-data weather), with the report's altimeter
// setting for the density altitude and the takeoff. The pilot may type over
// it, which drops the report and its setting.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "planning/state.h"
#include "routes/route.h"
#include "weather/report.h"

namespace aero {

// The temperature field's instruction, with the key.
inline constexpr const char* kTemperatureWithReport =
    "Enter the temperature of the departure airport in degrees F, or F2 for its METAR";

// What the key did. `message` goes to the footer: the report, its temperature
// in C and F and its altimeter setting, or why nothing was filled.
struct ReportFill {
  bool refused = false;  // nothing changed
  std::string message;
};

// Fills plan.DepartureTemp, DepartureReport and DepartureAltimeter from the
// departure's report among `reports`: its latest METAR or SPECI, or, when the
// plan's departure time is later than that and a TAF holds it, what the TAF
// gives for then. A TAF gives no temperature or altimeter (the US ones never
// do): the METAR's figures are taken then and the footer says so. A report
// without a temperature, or with one beyond the field's range, fills nothing;
// one without an altimeter fills the temperature alone. A Q setting is
// converted to inHg. An observation issued more than three hours before the
// plan's departure time (or `now`, UTC seconds, when it has none), or dated over
// an hour after `now`, fills nothing: the footer gives its age.
ReportFill FillTemperatureFromReports(const std::vector<Report>& reports, FlightPlanState& plan, const Route& route,
                                      std::time_t now);

// The same from the reports kept in `data_dir`; none kept, or a WEATHER.ASB
// that cannot be read, is refused.
ReportFill FillTemperatureFromReport(const std::filesystem::path& data_dir, FlightPlanState& plan, const Route& route,
                                     std::time_t now);

// Drops the report and its altimeter setting from the plan when its departure
// time, set anew after the fill (option 5), is more than three hours after the
// report: the temperature stays, as one typed, and the takeoff box no longer
// names a setting that no longer holds.
void DropStaleDepartureReport(FlightPlanState& plan);

// "METAR KSEZ 251853Z", "TAF KSEZ 251720Z".
std::string ReportName(const Report& report);

}  // namespace aero
