#include "planning_dialog/leg_forecast.h"

#include "winds/forecast_file.h"
#include "winds/wind_fill.h"

namespace aero {
namespace {

constexpr double kLowestTemp = -60, kHighestTemp = 120;  // the temperature field's range, F

std::string WindText(const LegWindFill& w) {
  if (w.light_variable) return "light and variable";
  const std::string dir = std::to_string(w.direction);
  return std::string(3 - dir.size(), '0') + dir + "/" + std::to_string(w.speed) + " kt";
}

}  // namespace

std::time_t LocalSeconds(const DateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

ForecastFill FillLegFromForecast(const std::filesystem::path& data_dir, std::time_t now, FlightPlanState& plan,
                                 const Route& route, int leg) {
  ForecastFill out;
  out.refused = true;
  std::optional<Forecast> f;
  try {
    f = LoadForecast(data_dir);
  } catch (const WindsError& e) {
    out.message = e.what();
    return out;
  }
  if (!f) {
    out.message = "No forecast kept: aeroscribe-data winds FILE keeps one";
    return out;
  }
  if (!CoversTime(*f, now)) {
    out.message = "Forecast for use " + PeriodText(*f) + " only: not filled";
    return out;
  }
  LegWindFill wind;
  try {
    wind = FillLegWind(*f, route, plan, leg);
  } catch (const WindsError& e) {
    out.message = e.what();
    return out;
  }
  out.refused = false;
  plan.LegInputs[leg].LegWindDir = wind.direction;
  out.filled_wind = true;
  if (!wind.too_strong) {
    plan.LegInputs[leg].LegWindSpeed = wind.speed;
    out.filled_speed = true;
  }
  // The departure may lie where the forecast has no temperature (off the grid)
  // while the leg's halfway point does not: the wind is filled all the same.
  TempFill temp;
  try {
    temp = FillDepartureTemp(*f, route);
    if (temp.temp_f >= kLowestTemp && temp.temp_f <= kHighestTemp) {
      plan.DepartureTemp = temp.temp_f;
      out.filled_temp = true;
    }
  } catch (const WindsError&) {
  }
  out.message = SourceText(*f, wind.place) + ": " + WindText(wind);
  if (wind.too_strong) {
    out.message += ": speed over 80 cannot be entered";  // the temperature field shows what was filled
  } else {
    out.message += out.filled_temp ? ", " + std::to_string(temp.temp_f) + " F" : ", no departure temperature";
  }
  return out;
}

}  // namespace aero
