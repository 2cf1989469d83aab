#include "planning_dialog/report_fill.h"

#include <cmath>
#include <ctime>

#include "util/format.h"
#include "weather/report_text.h"
#include "weather/station_weather.h"
#include "weather/weather_file.h"

namespace aero {
namespace {

constexpr double kLowestTemp = -60, kHighestTemp = 120;  // the temperature field's range, F
// An observation older than this at the departure (or now, without a departure
// time) no longer tells the field's temperature and pressure: a day-time group
// alone ("231353Z") would pass a day-old or a month-old report for today's.
constexpr std::time_t kLongestReportAge = 3 * 3600;
constexpr std::time_t kClockSlack = 3600;  // a report issued later than now by more is none

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A time as the reports write it: "251853Z".
std::string DayTimeGroup(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  return TwoDigits(tm.tm_mday) + TwoDigits(tm.tm_hour) + TwoDigits(tm.tm_min) + "Z";
}

bool TooOldFor(std::time_t issued, std::time_t departure) { return departure - issued > kLongestReportAge; }

ReportFill Refused(std::string message) { return {true, std::move(message)}; }

// "20 C = 68 F, A30.42"; a Q setting with its inHg: "-3 C = 27 F, Q1013 = 29.91 in";
// no altimeter given: said, and none used. Short enough that the whole footer,
// with the TAF's word before it, fits the 80 columns: a figure cut off at the
// edge ("Q1013 = 29") would be read as another setting.
std::string FiguresText(int celsius, long fahrenheit, const std::optional<Altimeter>& altimeter) {
  std::string text = std::to_string(celsius) + " C = " + std::to_string(fahrenheit) + " F";
  if (!altimeter) return text + ", no altimeter: 29.92";
  text += ", " + AltimeterText(*altimeter);
  if (altimeter->hpa) text += " = " + FormatFixed(altimeter->InHg(), 0, 2) + " in";
  return text;
}

// "23 h", "30 days": how long before `reference` the report was issued.
std::string AgeText(std::time_t age) {
  const std::time_t hours = age / 3600;
  return hours < 48 ? std::to_string(hours) + " h" : std::to_string(hours / 24) + " days";
}

// Fills the plan from the observation `metar`; `before` starts the footer
// (why the observation is used when a TAF was looked for). The departure time
// of the plan, else `now`, must be within kLongestReportAge of it.
ReportFill FillFromObservation(const Report& metar, FlightPlanState& plan, std::time_t now,
                               const std::string& before) {
  const std::string name = ReportName(metar);
  if (metar.issued - now > kClockSlack) {
    // Read as the day-time group nearest the day it was kept: tomorrow's date
    // is a mistyped or a foreign report, not an observation.
    return Refused(before + name + " is dated " + AgeText(metar.issued - now) + " ahead: type it");
  }
  const std::time_t reference = plan.DepartureTime.value_or(now);
  if (TooOldFor(metar.issued, reference)) {
    const std::time_t age = reference - metar.issued;
    return Refused(before + name + (plan.DepartureTime ? ", " + AgeText(age) + " before departure: type it"
                                                       : " is " + AgeText(age) + " old: type it"));
  }
  if (!metar.temperature_c) return Refused(before + name + " gives no temperature: type it");
  const long fahrenheit = std::lround(FahrenheitFromCelsius(*metar.temperature_c));
  if (fahrenheit < kLowestTemp || fahrenheit > kHighestTemp) {
    return Refused(before + name + ": " + std::to_string(fahrenheit) + " F is beyond -60 to 120");
  }
  plan.DepartureTemp = static_cast<double>(fahrenheit);
  plan.DepartureReport = name;
  plan.DepartureReportIssued = metar.issued;
  plan.DepartureAltimeter.reset();
  if (metar.altimeter) plan.DepartureAltimeter = metar.altimeter->InHg();
  return {false, before + name + ": " + FiguresText(*metar.temperature_c, fahrenheit, metar.altimeter)};
}

}  // namespace

void DropStaleDepartureReport(FlightPlanState& plan) {
  if (plan.DepartureReport.empty() || !plan.DepartureTime) return;
  if (TooOldFor(plan.DepartureReportIssued, *plan.DepartureTime)) DropDepartureReport(plan);
}

std::string ReportName(const Report& report) {
  return std::string(ReportKindName(report.kind)) + " " + report.station + " " + DayTimeGroup(report.issued);
}

ReportFill FillTemperatureFromReports(const std::vector<Report>& reports, FlightPlanState& plan, const Route& route,
                                      std::time_t now) {
  const std::string station = Trim(route.points.at(0).RouteId);
  const StationWeather w = WeatherAt(reports, station, plan.DepartureTime);
  if (!w.report) return Refused("No METAR of " + station + " is kept: aeroscribe-data weather FILE keeps them");
  if (IsObservation(w.report->kind)) return FillFromObservation(*w.report, plan, now, "");
  // A TAF forecasts no temperature or altimeter for the departure: the latest
  // observation's are the ones there are, named as such.
  const std::string taf = "No TAF temp at " + DayTimeGroup(*plan.DepartureTime) + "; ";
  const StationWeather observed = ObservedWeather(reports, station);
  if (!observed.report) return Refused(taf + "no METAR of " + station + " is kept: type it");
  return FillFromObservation(*observed.report, plan, now, taf);
}

ReportFill FillTemperatureFromReport(const std::filesystem::path& data_dir, FlightPlanState& plan, const Route& route,
                                     std::time_t now) {
  const WeatherFileRead read = LoadWeather(data_dir);
  if (!read.problems.empty() && read.reports.empty()) {
    return Refused(std::string(kWeatherFileName) + ": " + read.problems.front());
  }
  if (read.reports.empty()) return Refused("No weather report kept: aeroscribe-data weather FILE keeps them");
  return FillTemperatureFromReports(read.reports, plan, route, now);
}

}  // namespace aero
