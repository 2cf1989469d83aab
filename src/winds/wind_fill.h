// The forecast at a point and an altitude, and the figures it puts into a leg:
// the wind at the point halfway along the leg and the leg's altitude, and the
// departure temperature at the departure's elevation.
//
// FB: the station nearest the point, interpolated linearly in altitude between
// the two levels around it that have a group (below the lowest and above the
// highest, that level's wind). GRIB2: bilinear in latitude and longitude between
// the four grid points around the point, linear in altitude between the two
// pressure levels around it (each at its standard-atmosphere altitude). Winds are
// interpolated as east and north components, so that 350 and 010 give 360, not 180.
// Temperatures below the lowest level that has one are carried down by 2 degrees
// C a thousand feet. Between two GRIB2 forecasts (forecast_set.h) the components
// and the temperature are interpolated linearly in time.
#pragma once

#include <ctime>
#include <string>

#include "planning/state.h"
#include "routes/route.h"
#include "winds/forecast.h"
#include "winds/forecast_set.h"

namespace aero {

inline constexpr int kMaxWindSpeedField = 80;  // kt: the leg's wind speed field

struct PointForecast {
  double direction = 0;  // degrees true, from; 0 when light and variable
  double speed = 0;      // kt
  bool light_variable = false;
  double temp_c = 0;
  std::string place;  // "ABQ" or "35.00N 106.75W" (the nearest grid point)
};

// Throws WindsError for a point outside the grid or on a grid point without values.
PointForecast WindAt(const Forecast& f, double lat, double lon_w, double altitude_ft);
PointForecast TemperatureAt(const Forecast& f, double lat, double lon_w, double elevation_ft);
// The same at the moment of `choice`; the place is its first forecast's.
PointForecast WindAt(const ForecastChoice& choice, double lat, double lon_w, double altitude_ft);
PointForecast TemperatureAt(const ForecastChoice& choice, double lat, double lon_w, double elevation_ft);

// The point halfway along the rhumb line of leg `leg`, from route point `leg` to
// the next (north, west positive).
struct GeoPoint {
  double lat = 0, lon = 0;
};
GeoPoint LegMidpoint(const Route& route, int leg);

// What the forecast gives a leg, rounded as the fields take it.
struct LegWindFill {
  int direction = 0;       // 1..360, 0 when light and variable
  int speed = 0;           // kt, as forecast
  bool light_variable = false;
  bool too_strong = false;  // speed beyond the field's 80 kt: not to be entered
  std::string place;        // the station, or the grid point nearest the leg's halfway point
};
LegWindFill FillLegWind(const ForecastChoice& choice, const Route& route, const FlightPlanState& plan, int leg);
LegWindFill FillLegWind(const Forecast& f, const Route& route, const FlightPlanState& plan, int leg);

// The departure temperature in whole degrees F at the departure's elevation.
struct TempFill {
  int temp_f = 0;
  std::string place;  // the FB station; for a grid, interpolated at the departure: its identifier
};
TempFill FillDepartureTemp(const ForecastChoice& choice, const Route& route);
TempFill FillDepartureTemp(const Forecast& f, const Route& route);

// "249/21 kt", "light and variable".
std::string WindText(const LegWindFill& w);

}  // namespace aero
