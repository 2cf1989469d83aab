// Reports in a few characters, for a page or the heading of a nav log: the
// figures pilots read in a report, in its own order and units.
//
//   210/15G25 10SM NO CIG 12/-4C A30.02 VFR
#pragma once

#include <string>

#include "weather/report.h"

namespace aero {

// "210/15G25", "VRB/03", "CALM"; a wind in m/s in knots ("240/23").
std::string WindText(const Wind& wind);
// "1 1/2SM", "M1/4SM", "P6SM" as given; metres "800M", "10KM+", "CAVOK".
std::string VisibilityText(const Visibility& visibility);
// "CIG 800", "NO CIG", "CIG ?" (the sky not reported).
std::string CeilingText(const Conditions& c);
// "A30.02", "Q1013".
std::string AltimeterText(const Altimeter& altimeter);

// The conditions (and, of an observation, the temperature, dew point and
// altimeter) on one line with the flight category; "--" for a figure not given.
std::string ReportLine(const Report& report, const Conditions& conditions);

}  // namespace aero
