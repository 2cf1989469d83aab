/*
 * Turns a forecast into the wind or temperature at a point, and those into the rounded figures of
 * a leg. Either source is first reduced to one column of levels over the point, so both share the
 * same interpolation in altitude. Wind is blended as components, and FromComponents makes a
 * direction and speed of it afterwards. The functions that take a ForecastChoice call the
 * single-forecast ones for one or two forecasts and weigh the results.
 */
#include "winds/wind_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "planning/navigation.h"
#include "util/format.h"
#include "winds/std_atmosphere.h"

namespace aero {
namespace {

constexpr double kKtPerMs = 3600.0 / 1852.0;
constexpr double kLapseCPerFt = 2.0 / 1000;  // carried down below the lowest level

// A value at each of a column of levels, interpolated linearly in altitude and
// held beyond the ends.
struct ColumnPoint {
  // Altitude in ft, wind in kt toward the east (u) and the north (v), temperature in degrees C.
  double alt = 0, u = 0, v = 0, t = 0;
};
// The column must be non-empty and ascend in altitude. Beyond an end the whole end level comes
// back, with its own altitude and not the one asked for.
ColumnPoint Interpolate(const std::vector<ColumnPoint>& column, double alt) {
  if (alt <= column.front().alt) return column.front();
  if (alt >= column.back().alt) return column.back();
  std::size_t k = 1;
  while (column[k].alt < alt) ++k;
  const ColumnPoint &a = column[k - 1], &b = column[k];
  // The search leaves a.alt < alt <= b.alt, so the divisor is above zero. Between 10 kt at 6000 ft
  // and 20 kt at 9000 ft, 7000 ft gives w = 1/3 and 13.3 kt.
  const double w = (alt - a.alt) / (b.alt - a.alt);
  return {alt, a.u + w * (b.u - a.u), a.v + w * (b.v - a.v), a.t + w * (b.t - a.t)};
}

// Temperature at `alt` from the levels that have one; below the lowest the
// standard lapse rate.
double TemperatureFrom(const std::vector<ColumnPoint>& column, double alt) {
  // With 10 C at a lowest level of 6000 ft, 1000 ft gives 10 + 5000 * 0.002 = 20 C.
  if (alt < column.front().alt) return column.front().t + (column.front().alt - alt) * kLapseCPerFt;
  return Interpolate(column, alt).t;
}

PointForecast FromComponents(double u_kt, double v_kt) {
  PointForecast p;
  p.speed = std::hypot(u_kt, v_kt);
  // Such a speed would round to 0 kt, so the direction is left at 0 and the wind counts as light
  // and variable.
  if (p.speed < 0.5) {
    p.speed = 0;
    p.light_variable = true;
    return p;
  }
  // The components point where the air goes, hence the two minus signs. A west wind has u > 0 and
  // v = 0: atan2 gives -90, which becomes 270. North comes out as 0 and is moved to 360.
  double d = std::atan2(-u_kt, -v_kt) * kDegPerRad;  // where the wind blows from
  if (d <= 0) d += 360;
  p.direction = d;
  return p;
}

// ---- FB ----

double DistanceNm(double lat1, double lon1, double lat2, double lon2) {
  const double p1 = lat1 / kDegPerRad, p2 = lat2 / kDegPerRad;
  const double dp = p2 - p1, dl = (lon2 - lon1) / kDegPerRad;
  // Haversine formula. Both longitudes must have the same sign convention; the squared sine makes
  // 359 degrees apart count as 1.
  const double a = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  // Rounding can lift the root just above 1, where asin would give NaN. One degree of arc is 60
  // nm.
  return 2 * std::asin(std::min(1.0, std::sqrt(a))) * kDegPerRad * 60;
}

// The result refers into `f`, which must outlive it. Of two equally near stations the earlier one
// stays.
const FbStation& NearestStation(const Forecast& f, double lat, double lon_w) {
  if (f.stations.empty()) throw WindsError("the forecast has no stations");
  const FbStation* best = &f.stations.front();
  double best_d = DistanceNm(lat, lon_w, best->lat, best->lon);
  for (const FbStation& s : f.stations) {
    const double d = DistanceNm(lat, lon_w, s.lat, s.lon);
    if (d < best_d) best = &s, best_d = d;
  }
  return *best;
}

// Without `temperatures`, t is copied even from a group that has none, so the caller may use only
// the wind. Nothing is sorted here: Interpolate relies on kFbLevels ascending.
std::vector<ColumnPoint> StationColumn(const FbStation& s, bool temperatures) {
  std::vector<ColumnPoint> column;
  for (std::size_t k = 0; k < kFbLevels.size(); ++k) {
    const FbGroup& g = s.groups[k];
    if (!g.present || (temperatures && !g.has_temp)) continue;
    ColumnPoint p{static_cast<double>(kFbLevels[k]), 0, 0, static_cast<double>(g.temp_c)};
    // A light and variable level stays in the column as zero wind: halfway between it and 270 at
    // 20 kt the result is 270 at 10 kt.
    if (!g.light_variable) {
      p.u = -g.speed * std::sin(g.direction / kDegPerRad);
      p.v = -g.speed * std::cos(g.direction / kDegPerRad);
    }
    column.push_back(p);
  }
  // Interpolate and TemperatureFrom read the front of the column unchecked, so an empty one must
  // stop here.
  if (column.empty()) {
    throw WindsError("station " + s.ident + (temperatures ? " has no temperature" : " has no wind") + " at any level");
  }
  return column;
}

// ---- GRIB2 ----

std::string GridPointText(double lat, double lon_e) {
  char text[80];
  std::snprintf(text, sizeof text, "%.2f%c %.2f%c", std::fabs(lat), lat < 0 ? 'S' : 'N', std::fabs(lon_e),
                lon_e <= 0 ? 'W' : 'E');
  return text;
}

std::string BoxText(const GribGrid& g) {
  const double north = g.lat0 + (g.nlat - 1) * g.dlat;
  double east = g.lon0 + (g.nlon - 1) * g.dlon;
  if (east > 180) east -= 360;
  return GridPointText(g.lat0, g.lon0) + "-" + GridPointText(north, east);
}

std::vector<ColumnPoint> GridColumn(const GribGrid& g, double lat, double lon_w, std::string& place) {
  const double lon_e = -lon_w;
  const double y = (lat - g.lat0) / g.dlat;
  // The point and the grid's origin may count longitude a full turn apart. With lon0 = 230 and a
  // point at 120 W, -350 becomes 10 degrees east of the origin.
  double x = std::fmod(lon_e - g.lon0, 360.0);
  if (x < 0) x += 360;
  x /= g.dlon;
  const double eps = 1e-9;
  if (y < -eps || y > g.nlat - 1 + eps || x > g.nlon - 1 + eps) {
    throw WindsError(GridPointText(lat, lon_e) + " is outside the forecast grid " + BoxText(g));
  }
  // A point on the last row or column uses the last cell with weight 1: of 5 rows, y = 4 gives r =
  // 3 and wy = 1. The grid needs at least two rows and two columns.
  const int r = std::clamp(static_cast<int>(std::floor(y)), 0, g.nlat - 2);
  const int c = std::clamp(static_cast<int>(std::floor(x)), 0, g.nlon - 2);
  const double wy = std::clamp(y - r, 0.0, 1.0), wx = std::clamp(x - c, 0.0, 1.0);
  // The nearest grid point only names the place; the values come from all four corners.
  const int nr = static_cast<int>(std::lround(y)), nc = static_cast<int>(std::lround(x));
  double near_lon = g.lon0 + nc * g.dlon;
  if (near_lon > 180) near_lon -= 360;
  place = GridPointText(g.lat0 + nr * g.dlat, near_lon);
  std::vector<ColumnPoint> column;
  for (std::size_t k = 0; k < g.levels_hpa.size(); ++k) {
    const int level = static_cast<int>(k);
    auto at = [&](const std::vector<float>& f) {
      const double a = f[g.Index(level, r, c)], b = f[g.Index(level, r, c + 1)];
      const double d = f[g.Index(level, r + 1, c)], e = f[g.Index(level, r + 1, c + 1)];
      // With wx = 0.25 and wy = 0.5, corners 10, 20 in row r and 30, 40 in the next give 12.5 and
      // 32.5, so 22.5.
      return (1 - wy) * ((1 - wx) * a + wx * b) + wy * ((1 - wx) * d + wx * e);
    };
    ColumnPoint p{PressureAltitudeFt(g.levels_hpa[k]), at(g.u) * kKtPerMs, at(g.v) * kKtPerMs, at(g.t) - 273.15};
    // A NaN survives even a weight of 0, so one missing corner at one level rejects the whole
    // point.
    if (!std::isfinite(p.u) || !std::isfinite(p.v) || !std::isfinite(p.t)) {
      throw WindsError("the forecast has no values at " + place + " at " + FormatFixed(g.levels_hpa[k], 0, 0) + " hPa");
    }
    column.push_back(p);
  }
  // Interpolate needs ascending altitudes, whatever order the pressure levels are stored in.
  std::sort(column.begin(), column.end(), [](const ColumnPoint& a, const ColumnPoint& b) { return a.alt < b.alt; });
  return column;
}

}  // namespace

PointForecast WindAt(const Forecast& f, double lat, double lon_w, double altitude_ft) {
  std::string place;
  std::vector<ColumnPoint> column;
  if (f.source == ForecastSource::kFb) {
    const FbStation& s = NearestStation(f, lat, lon_w);
    place = s.ident;
    column = StationColumn(s, false);
  } else {
    column = GridColumn(f.grid, lat, lon_w, place);
  }
  const ColumnPoint at = Interpolate(column, altitude_ft);
  PointForecast p = FromComponents(at.u, at.v);
  p.place = place;
  return p;
}

PointForecast TemperatureAt(const Forecast& f, double lat, double lon_w, double elevation_ft) {
  PointForecast p;
  std::vector<ColumnPoint> column;
  if (f.source == ForecastSource::kFb) {
    const FbStation& s = NearestStation(f, lat, lon_w);
    p.place = s.ident;
    column = StationColumn(s, true);
  } else {
    column = GridColumn(f.grid, lat, lon_w, p.place);
  }
  p.temp_c = TemperatureFrom(column, elevation_ft);
  return p;
}

GeoPoint LegMidpoint(const Route& route, int leg) {
  const RoutePoint& from = route.points.at(leg);
  const RoutePoint& to = route.points.at(leg + 1);
  const double lat1 = Latitude(from), lat2 = Latitude(to);
  const double lon1 = Longitude(from), lon2 = Longitude(to);
  // Along a rhumb line the distance grows with the latitude, so halfway is the
  // mean latitude; the longitude there follows the Mercator latitude.
  const double mid_lat = (lat1 + lat2) / 2;
  auto mercator = [](double lat) { return std::log(std::tan(lat / kDegPerRad / 2 + std::numbers::pi / 4)); };
  const double dy = mercator(lat2) - mercator(lat1);
  // Along a parallel dy is 0 and the ratio undefined, but the longitude is then simply halfway.
  // From 0 to 60 degrees north w is 0.549 / 1.317 = 0.417, not 0.5.
  const double w = std::fabs(dy) < 1e-12 ? 0.5 : (mercator(mid_lat) - mercator(lat1)) / dy;
  return {mid_lat, lon1 + w * (lon2 - lon1)};
}

namespace {

// The choice keeps a pointer to `f`, so it must not outlive it. The null second forecast makes the
// callers skip the blending in time.
ForecastChoice Alone(const Forecast& f) { return {&f, nullptr, 0, f.valid}; }

// The east and north components of a wind, kt.
void Components(const PointForecast& p, double& u, double& v) {
  // The inverse of FromComponents. The direction 0 of a light wind means none, so it must not be
  // read as north.
  u = p.light_variable ? 0 : -p.speed * std::sin(p.direction / kDegPerRad);
  v = p.light_variable ? 0 : -p.speed * std::cos(p.direction / kDegPerRad);
}

}  // namespace

PointForecast WindAt(const ForecastChoice& choice, double lat, double lon_w, double altitude_ft) {
  const PointForecast a = WindAt(*choice.first, lat, lon_w, altitude_ft);
  if (!choice.second) return a;
  const PointForecast b = WindAt(*choice.second, lat, lon_w, altitude_ft);
  double ua = 0, va = 0, ub = 0, vb = 0;
  Components(a, ua, va);
  Components(b, ub, vb);
  const double w = choice.weight;
  // At weight 0.5, 350 at 20 kt and 010 at 20 kt give 360 at 19.7 kt.
  PointForecast p = FromComponents((1 - w) * ua + w * ub, (1 - w) * va + w * vb);
  p.place = a.place;
  return p;
}

PointForecast TemperatureAt(const ForecastChoice& choice, double lat, double lon_w, double elevation_ft) {
  PointForecast a = TemperatureAt(*choice.first, lat, lon_w, elevation_ft);
  if (!choice.second) return a;
  const PointForecast b = TemperatureAt(*choice.second, lat, lon_w, elevation_ft);
  a.temp_c = (1 - choice.weight) * a.temp_c + choice.weight * b.temp_c;
  return a;
}

LegWindFill FillLegWind(const ForecastChoice& choice, const Route& route, const FlightPlanState& plan, int leg) {
  const GeoPoint mid = LegMidpoint(route, leg);
  const PointForecast p = WindAt(choice, mid.lat, mid.lon, plan.LegInputs.at(leg).LegAltitude);
  LegWindFill fill;
  fill.place = p.place;
  fill.speed = static_cast<int>(RoundHalfAway(p.speed, 0));
  fill.light_variable = p.light_variable || fill.speed == 0;
  if (!fill.light_variable) {
    fill.direction = static_cast<int>(RoundHalfAway(p.direction, 0));
    // A direction such as 0.3 rounds to 0, but north is written 360.
    if (fill.direction == 0) fill.direction = 360;
  }
  // The speed is kept as forecast, not cut to the limit; the caller must look at the flag before
  // entering it.
  fill.too_strong = fill.speed > kMaxWindSpeedField;
  return fill;
}

LegWindFill FillLegWind(const Forecast& f, const Route& route, const FlightPlanState& plan, int leg) {
  return FillLegWind(Alone(f), route, plan, leg);
}

TempFill FillDepartureTemp(const ForecastChoice& choice, const Route& route) {
  const RoutePoint& departure = route.points.at(0);
  const PointForecast p = TemperatureAt(choice, Latitude(departure), Longitude(departure), departure.RouteElev);
  // A station's temperature is its own; a grid's is interpolated at the departure.
  const bool grid = choice.first->source == ForecastSource::kGrib;
  return {static_cast<int>(RoundHalfAway(p.temp_c * 9 / 5 + 32, 0)), grid ? departure.RouteId : p.place};
}

TempFill FillDepartureTemp(const Forecast& f, const Route& route) { return FillDepartureTemp(Alone(f), route); }

std::string WindText(const LegWindFill& w) {
  if (w.light_variable) return "light and variable";
  const std::string dir = std::to_string(w.direction);
  // The direction is padded to three digits, 5 becoming "005". It must have no more than three, or
  // the unsigned count of zeros wraps around.
  return std::string(3 - dir.size(), '0') + dir + "/" + std::to_string(w.speed) + " kt";
}

}  // namespace aero
