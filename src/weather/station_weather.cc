#include "weather/station_weather.h"

#include <cmath>

namespace aero {

namespace {

constexpr double kDegreesPerRadian = 57.295778;
constexpr double kStandardSettingInHg = 29.92;

const Report* Latest(const std::vector<Report>& reports, std::string_view station, bool observation,
                     std::optional<std::time_t> holding) {
  const Report* best = nullptr;
  for (const Report& r : reports) {
    if (r.station != station || IsObservation(r.kind) != observation || r.nil) continue;
    if (holding && !(r.valid_from <= *holding && *holding < r.valid_to)) continue;
    if (!best || r.issued >= best->issued) best = &r;
  }
  return best;
}

}  // namespace

Conditions WithChange(Conditions c, const Conditions& change) {
  if (change.wind) c.wind = change.wind;
  if (change.visibility) c.visibility = change.visibility;
  if (change.no_significant_weather || change.cavok) c.weather.clear();
  if (!change.weather.empty()) c.weather = change.weather;
  c.no_significant_weather = change.no_significant_weather;
  if (change.sky_reported || change.ceiling_unmeasured) {
    c.sky_reported = change.sky_reported;
    c.clear_sky = change.clear_sky;
    c.sky = change.sky;
    c.ceiling_unmeasured = change.ceiling_unmeasured;
  }
  c.cavok = change.cavok || (c.cavok && !change.visibility && !change.sky_reported);
  return c;
}

StationWeather ObservedWeather(const std::vector<Report>& reports, std::string_view station) {
  StationWeather w;
  if (const Report* r = Latest(reports, station, true, std::nullopt)) {
    w.report = *r;
    w.conditions = r->conditions;
  }
  return w;
}

StationWeather ForecastWeather(const std::vector<Report>& reports, std::string_view station, std::time_t at) {
  StationWeather w;
  const Report* taf = Latest(reports, station, false, at);
  if (!taf) return w;
  w.report = *taf;
  w.conditions = taf->conditions;
  w.period_from = taf->valid_from;
  w.period_to = taf->valid_to;
  for (const ForecastChange& c : taf->changes) {
    if (c.kind == ChangeKind::kFrom) {
      w.period_to = c.from;  // the first period ends where the first FM begins
      break;
    }
  }
  for (const ForecastChange& c : taf->changes) {
    if (c.kind == ChangeKind::kFrom && c.from <= at) {
      // An FM group starts anew: what it does not give, it does not forecast.
      w.conditions = c.conditions;
      w.period_from = c.from;
      w.period_to = c.to;
    } else if (c.kind == ChangeKind::kBecoming && c.to <= at && c.from >= w.period_from) {
      w.conditions = WithChange(std::move(w.conditions), c.conditions);
    }
  }
  for (const ForecastChange& c : taf->changes) {
    const bool in_force = c.from <= at && at < c.to;
    if (in_force && c.kind != ChangeKind::kFrom && c.from >= w.period_from) w.possible.push_back(c);
  }
  return w;
}

StationWeather WeatherAt(const std::vector<Report>& reports, std::string_view station, std::optional<std::time_t> at) {
  StationWeather observed = ObservedWeather(reports, station);
  if (!at || (observed.report && *at <= observed.report->issued)) return observed;
  StationWeather forecast = ForecastWeather(reports, station, *at);
  return forecast.report ? forecast : observed;
}

WindComponents HeadwindCrosswind(double runway_heading_true, const Wind& wind) {
  WindComponents c;
  if (wind.variable && !wind.Calm()) return c;
  c.known = true;
  const double angle = (wind.direction - runway_heading_true) / kDegreesPerRadian;
  const double along = std::cos(angle), across = std::sin(angle);
  c.headwind_kt = wind.SpeedKt() * along;
  c.crosswind_kt = wind.SpeedKt() * across;
  if (const auto gust = wind.GustKt()) {
    c.gust_headwind_kt = *gust * along;
    c.gust_crosswind_kt = *gust * across;
  }
  return c;
}

std::optional<std::size_t> MostIntoWind(const std::vector<std::optional<double>>& headings_true, const Wind& wind) {
  if (wind.Calm() || wind.variable) return std::nullopt;
  std::optional<std::size_t> best;
  double best_headwind = 0;
  for (std::size_t i = 0; i < headings_true.size(); ++i) {
    if (!headings_true[i]) continue;
    const double headwind = HeadwindCrosswind(*headings_true[i], wind).headwind_kt;
    if (!best || headwind > best_headwind) {
      best = i;
      best_headwind = headwind;
    }
  }
  return best;
}

double PressureAltitudeFt(double elevation_ft, const Altimeter& altimeter) {
  return elevation_ft + (kStandardSettingInHg - altimeter.InHg()) * 1000;
}

double FahrenheitFromCelsius(double celsius) { return celsius * 9 / 5 + 32; }

}  // namespace aero
