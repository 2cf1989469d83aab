// What the runway page tells of the two ends of a flight: every runway end of
// the departure and the destination with the wind along and across it, the end
// most into the wind, and at the departure the plan's takeoff distances against
// each runway's length. Worked out once here from the plan, the kept runways and
// the kept reports; the page only draws it.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "planning/plan.h"
#include "runways/runway.h"
#include "weather/report.h"
#include "weather/station_weather.h"

namespace aero {

// A 50-ft distance longer than this share of the runway is cautioned.
inline constexpr double kTakeoffCautionShare = 0.7;
// What the runway page and the nav log say where the 50-ft distance is longer.
inline constexpr const char* kTakeoffExceedsText = "TAKEOFF DISTANCE EXCEEDS RUNWAY";

enum class TakeoffVerdict {
  kNotKnown,  // no takeoff figures in the profile, or the runway's length not known
  kWithin,    // the 50-ft distance takes at most kTakeoffCautionShare of the length
  kCaution,   // more than that share, but no longer than the runway
  kExceeds,   // the 50-ft distance is longer than the runway
};

// Whether the winds of an airport have components, and why not.
enum class WindStatus {
  kComponents,  // a wind with a direction, or a calm
  kNoReports,   // no report of any station is kept
  kNoReport,    // none of this station (the destination: no TAF for the time and no METAR)
  kNoWind,      // the report gives no wind
  kVariable,    // a variable wind (VRB) has no direction to work from
};

struct EndBrief {
  std::string ident;  // "03", "21L"; empty when the runway's ends are not known
  std::optional<double> heading_true;
  // Known only when the airport's winds have components and the end a heading.
  WindComponents wind;
  // The end of the largest headwind among the open runways, and every other
  // end whose components read the same in whole knots (a parallel runway).
  bool most_into_wind = false;
};

struct RunwayBrief {
  std::string name;  // "03/21", one end's ident, or "--"
  std::optional<double> length_ft;
  std::string surface;  // as the source gives it; empty when not known
  std::optional<bool> lighted, closed;
  std::vector<EndBrief> ends;  // one or two; one without an ident when none is known
  // At the departure: the plan's 50-ft distance against the length.
  TakeoffVerdict takeoff = TakeoffVerdict::kNotKnown;
  double fifty_foot_share = 0;  // of the length, when the verdict is known
};

struct AirportBrief {
  std::string ident;
  bool departure = false;
  int elevation_ft = 0;  // as the route point gives it
  std::vector<RunwayBrief> runways;  // the open ones first, each group in the file's order
  // The report the winds come from, and the conditions taken from it.
  StationWeather weather;
  WindStatus wind_status = WindStatus::kNoReports;
  std::optional<Wind> wind;  // the wind the components are of
  // The time the destination's weather is taken for (the TAF's period in force then).
  std::optional<std::time_t> weather_for;
  // The names of the runways the takeoff is judged too long or cautioned for.
  std::vector<std::string> exceeding, cautioned;
};

struct RunwaysBrief {
  AirportBrief departure, destination;
  bool runways_kept = false;  // any runway of any airport
  // The plan's takeoff figures at its departure density altitude and weight.
  bool takeoff_known = false;
  double takeoff_roll_ft = 0, takeoff_fifty_foot_ft = 0, density_altitude_ft = 0;
};

// The wind along an end in whole knots, a tailwind named as one, the gust's
// after it: "head 14 G24", "tail  3", "    0" (across the runway).
std::string HeadwindText(const WindComponents& c);
// The wind across an end in whole knots after the side it blows from: "R  4 G7",
// "L 12", "   0".
std::string CrosswindText(const WindComponents& c);

// The verdict on a 50-ft distance against a runway of `length_ft`.
TakeoffVerdict JudgeTakeoff(double fifty_foot_ft, double length_ft);

// When the plan reaches its destination: its last checkpoint's ETA when the
// pilot gave a departure time, else `now_utc` (the forecast then in force).
std::time_t ArrivalTime(const Plan& plan, std::time_t now_utc);

// The page of `plan`: the departure's winds from its latest METAR, the
// destination's from its TAF for `destination_eta_utc` (or its METAR where no
// TAF holds that time or the METAR is later), over `runways` and `reports` as
// the files keep them.
RunwaysBrief BriefRunways(const Plan& plan, const std::vector<Runway>& runways, const std::vector<Report>& reports,
                          std::time_t destination_eta_utc);

}  // namespace aero
