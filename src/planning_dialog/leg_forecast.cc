#include "planning_dialog/leg_forecast.h"

#include <cmath>
#include <optional>

#include "planning/performance.h"
#include "winds/forecast_file.h"
#include "winds/forecast_set.h"
#include "winds/wind_fill.h"

namespace aero {
namespace {

constexpr double kLowestTemp = -60, kHighestTemp = 120;  // the temperature field's range, F

// Hours to fly a leg as the plan has it; a leg it cannot fly at its distance
// over the cruise airspeed.
double LegHours(const PlanLeg& leg, const FlightPlanState& plan) {
  if (leg.Flyable) return leg.LegEte;
  return plan.PlanCruiseSpeed > 0 ? leg.LegDistance / plan.PlanCruiseSpeed : 0;
}

bool SameChoice(const ForecastChoice& a, const ForecastChoice& b) { return a.first == b.first && a.second == b.second; }

// "FB 041200Z" without its source: "041200Z".
std::string TimeOnly(const ForecastChoice& c) {
  const std::string text = ChoiceText(c);
  return text.substr(text.find(' ') + 1);
}

// What the departure temperature gets, and how the footer names it.
struct TempPart {
  bool filled = false;
  int temp_f = 0;
  std::optional<ForecastChoice> choice;
  std::string text;  // "82 F at PHX", or why there is none
};

TempPart DepartureTemperature(const std::vector<Forecast>& kept, const FlightPlanState& plan, const Route& route) {
  TempPart part;
  part.choice = ChooseForecast(kept, *plan.DepartureTime);
  if (!part.choice) {
    part.text = "no forecast for the departure at " + DayTimeText(*plan.DepartureTime);
    return part;
  }
  try {
    const TempFill t = FillDepartureTemp(*part.choice, route);
    if (t.temp_f >= kLowestTemp && t.temp_f <= kHighestTemp) {
      part.filled = true;
      part.temp_f = t.temp_f;
      part.text = std::to_string(t.temp_f) + " F at " + t.place;
      return part;
    }
  } catch (const WindsError&) {
    // The departure may lie where the forecast has no temperature (off the
    // grid) while the leg's halfway point does not: the wind is filled all the same.
  }
  part.text = "no temperature for " + route.points.at(0).RouteId;
  return part;
}

// "FB 041200Z: 249/21 kt at PRC, 82 F at PHX"; a temperature of another
// forecast with its own valid time (and source when it is another).
std::string FillMessage(const ForecastChoice& wind_choice, const std::string& wind, const TempPart* temp) {
  std::string text = ChoiceText(wind_choice) + ": " + wind;
  if (!temp) return text;
  if (!temp->filled || !temp->choice) return text + "; " + temp->text;
  if (SameChoice(*temp->choice, wind_choice)) return text + ", " + temp->text;
  const bool same_source = temp->choice->first->source == wind_choice.first->source;
  return text + "; " + (same_source ? TimeOnly(*temp->choice) : ChoiceText(*temp->choice)) + ": " + temp->text;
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

std::time_t LegMidTime(const FlightPlanState& plan, const Route& route, int leg) {
  const Plan computed = ComputePlan(plan, route);
  double hours = 0;
  for (int k = 0; k < leg; ++k) hours += LegHours(computed.legs.at(k), plan);
  hours += LegHours(computed.legs.at(leg), plan) / 2;
  return *plan.DepartureTime + static_cast<std::time_t>(std::lround(hours * 3600));
}

ForecastFill FillLegFromForecasts(const std::vector<Forecast>& kept, FlightPlanState& plan, const Route& route,
                                  int leg, bool fill_temperature) {
  ForecastFill out;
  out.refused = true;
  const std::time_t moment = LegMidTime(plan, route, leg);
  const auto choice = ChooseForecast(kept, moment);
  if (!choice) {
    out.message = "No forecast kept for " + DayTimeText(moment) + ": aeroscribe-data winds --show lists them";
    return out;
  }
  LegWindFill wind;
  try {
    wind = FillLegWind(*choice, route, plan, leg);
  } catch (const WindsError& e) {
    out.message = e.what();
    return out;
  }
  const std::string wind_text = WindText(wind) + " at " + wind.place;
  if (wind.too_strong) {
    out.message = ChoiceText(*choice) + ": " + wind_text + ", over the 80 kt the field takes: not filled";
    return out;
  }
  out.refused = false;
  plan.LegInputs.at(leg).LegWindDir = wind.direction;
  plan.LegInputs.at(leg).LegWindSpeed = wind.speed;
  out.filled_wind = true;
  std::optional<TempPart> temp;
  if (fill_temperature && !plan.DepartureReport.empty()) {
    // The field's own report outranks a forecast carried down to it. Named by
    // its kind alone, which the footer has room for after the longest wind of
    // two grids ("GRIB2 232330-240230Z: light and variable at 34.25N 112.00W").
    const std::string kind = plan.DepartureReport.substr(0, plan.DepartureReport.find(' '));
    out.message = FillMessage(*choice, wind_text, nullptr) + "; " + kind + " temp kept";
    return out;
  }
  if (fill_temperature) {
    temp = DepartureTemperature(kept, plan, route);
    if (temp->filled) {
      plan.DepartureTemp = temp->temp_f;
      out.filled_temp = true;
    }
  }
  out.message = FillMessage(*choice, wind_text, temp ? &*temp : nullptr);
  return out;
}

KeptForecasts LoadKeptForecasts(const std::filesystem::path& data_dir) {
  KeptForecasts kept;
  try {
    kept.forecasts = LoadForecasts(data_dir);
  } catch (const WindsError& e) {
    kept.refusal = e.what();
    return kept;
  }
  if (kept.forecasts.empty()) kept.refusal = "No forecast kept: aeroscribe-data winds FILE keeps one";
  return kept;
}

ForecastFill FillLegFromForecast(const std::filesystem::path& data_dir, FlightPlanState& plan, const Route& route,
                                 int leg, bool fill_temperature) {
  const KeptForecasts kept = LoadKeptForecasts(data_dir);
  if (!kept.refusal.empty()) {
    ForecastFill out;
    out.refused = true;
    out.message = kept.refusal;
    return out;
  }
  return FillLegFromForecasts(kept.forecasts, plan, route, leg, fill_temperature);
}

}  // namespace aero
