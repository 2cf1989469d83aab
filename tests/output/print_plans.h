// Computed plans for the printed flight plan, every figure set by hand (no
// computation runs), so that the expected forms in fixtures/ can be written from
// these numbers and the form's tables alone.
#pragma once

#include <algorithm>
#include <string>

#include "planning/performance.h"
#include "planning/plan.h"
#include "planning/state.h"
#include "routes/route.h"

namespace aero::testing {

struct PlanOnPaper {
  Plan plan;
  Route route;
  TripTotals trip;
  bool with_trip = false;  // a trip of several routings
  bool oxygen_alert = false;  // raised whatever the altitudes set by hand
};

struct PointData {
  const char* id;
  const char* name;
  const char* type;
  const char* freq;
  const char* tpa;
  int lat_deg;
  double lat_min;
  int lon_deg;
  double lon_min;
  double mag_var;
  int elev;
};

struct LegData {
  const char* course;
  int wca;
  double altitude;
  double distance;
  double ground_speed;
  int wind_dir, wind_speed;
  double ete, ete_hours, ete_minutes;
  double fuel, fixed_fuel;
};

inline void AddPoint(Route& r, const PointData& d) {
  RoutePoint& point = r.points.emplace_back();
  point.RouteId = d.id;
  point.RouteName = d.name;
  point.RouteType = d.type;
  point.RouteFreq = d.freq;
  point.RouteTpa = d.tpa;
  point.RouteLatDeg = d.lat_deg;
  point.RouteLatMin = d.lat_min;
  point.RouteLonDeg = d.lon_deg;
  point.RouteLonMin = d.lon_min;
  point.RouteMagVar = d.mag_var;
  point.RouteElev = d.elev;
}

inline void AddLeg(Plan& p, const LegData& d) {
  PlanLeg& leg = p.legs.emplace_back();
  leg.LegCourseText = d.course;
  leg.LegMagCourse = std::stod(d.course);
  leg.LegWca = d.wca;
  leg.LegWcaSign = d.wca > 0 ? "+" : "";
  leg.LegAltitude = d.altitude;
  leg.LegDistance = d.distance;
  leg.LegGroundSpeed = d.ground_speed;
  leg.LegCruiseGs = d.ground_speed;
  leg.LegWindDir = d.wind_dir;
  leg.LegWindSpeed = d.wind_speed;
  leg.LegEte = d.ete;
  leg.LegEteHours = d.ete_hours;
  leg.LegEteMinutes = d.ete_minutes;
  leg.LegFuel = d.fuel;
  leg.LegFixedFuel = d.fixed_fuel;
}

// What the departure, climb, arrival and aircraft lines of every plan share.
inline void SetCommon(Plan& p) {
  p.PlanAircraftName = "C172N       ";
  p.FuelOnBoard = 48;
  p.CruisePower = 65;
  p.PlanClimbRate = 720.4;
  p.PlanClimbSpeed = 76;
  p.PlanClimbGph = 11;
  p.PlanCruiseSpeed = 122;
  p.PlanCruiseGph = 8.5;
  p.PlanCeiling = 14200;
  p.PlanEngineKind = "  N";
  p.PlanMaxFuel = 53;
  p.PlanGroundRun = 865;
  p.PlanFiftyFoot = 1525.5;
  p.DepartureTemp = 95.4;
  p.DepartureDensityAlt = 3880.6;
  p.TakeoffRoll = 0;
  p.TakeoffFiftyFoot = 0;
  p.TakeoffClimbRate = 540.4;
  p.FirstLegClimbRate = 310;
  p.ClimbKnown = true;
  p.ClimbMinutes = 16.25;
  p.ClimbDistance = 31.46;
  p.DescentRate = 500;
  p.DescentDistance = 14.25;
}

// KPHX to KTUS, one leg at 7500 ft on 140 magnetic, three hours of reserve.
inline PlanOnPaper TwoPointPlan() {
  PlanOnPaper t;
  Route& r = t.route;
  AddPoint(r, {"KPHX", "Phoenix Sky Harbor", "T", "118.7", "2135", 33, 26.1, 112, 0.5, 10.5, 1135});
  AddPoint(r, {"KTUS", "Tucson Intl", "A", "123.8", "     ", 32, 7.0, 110, 56.5, 10.0, 2643});
  Plan& p = t.plan;
  SetCommon(p);
  AddLeg(p, {"140", -3, 7500, 101.26, 134.5, 5, 8, 0.75, 0, 45, 9.8, 1.4});
  p.PlanDistance = 101.26;
  p.PlanTime = 0.75;
  p.PlanHours = 0;
  p.PlanMinutes = 45;
  p.PlanFuelUsed = 9.8;
  p.FuelRemaining = 38.2;
  p.Endurance = 3.0;
  p.ReserveHours = 3;
  p.ReserveMinutes = 0.4;
  p.ReserveRange = 406;
  return t;
}

// The Arizona tour from KPHX to KTUS in nine legs; eight of them break the
// hemispheric rule (all but KPRC-KIGM), and the reserve is 36 minutes.
inline PlanOnPaper NineLegPlan() {
  PlanOnPaper t;
  Route& r = t.route;
  AddPoint(r, {"KPHX", "Phoenix SkyHa", "T", "118.7", "2135", 33, 26.1, 112, 0.4, -9.6, 1135});
  AddPoint(r, {"KPRC", "Prescott", "U", "125.3", "6045", 34, 39.2, 112, 25.2, -10.0, 5045});
  AddPoint(r, {"KIGM", "Kingman", "V", "108.2", "4450", 35, 15.6, 113, 56.3, -10.7, 3449});
  AddPoint(r, {"KGCN", "Grand Canyon", "A", "124.3", "7600", 35, 57.1, 112, 8.8, -10.2, 6609});
  AddPoint(r, {"KPGA", "Page", "Z", "122.7", "5300", 36, 55.5, 111, 26.9, -10.3, 4316});
  AddPoint(r, {"KFLG", "Flagstaff", "F", "122.2", "8000", 35, 8.4, 111, 40.2, -9.9, 7014});
  AddPoint(r, {"KSEZ", "Sedona", "C", "123.0", "5800", 34, 50.9, 111, 47.3, -9.9, 4830});
  AddPoint(r, {"KINW", "Winslow", "N", "230", "5900", 35, 1.3, 110, 43.4, -9.7, 4941});
  AddPoint(r, {"KIWA", "Mesa Gateway", "I", "", "", 33, 18.5, 111, 39.3, -9.5, 1382});
  AddPoint(r, {"KTUS", "Tucson", "A", "123.8", "     ", 32, 6.9, 110, 56.3, -9.3, 2643});
  Plan& p = t.plan;
  SetCommon(p);
  p.FuelOnBoard = 74;
  p.TakeoffRoll = 1050.5;
  p.TakeoffFiftyFoot = 1890;
  AddLeg(p, {"320", 4, 7500, 78.24, 118, 270, 15, 0.5, 0, 30, 6.9, 1.4});
  AddLeg(p, {"290", -12, 8500, 103.04, 121.6, 5, 8, 0.85, 0, 51, 8.5, 0});
  AddLeg(p, {"062", 0, 8500, 92.0, 140, 360, 5, 0.65, 0, 39, 6.5, 0});
  AddLeg(p, {"042", 7, 10500, 68.76, 131, 250, 32, 0.5, 0, 30, 5.1, 0});
  AddLeg(p, {"190", -3, 9500, 78.0, 126, 180, 10, 0.62, 0, 37.2, 6.2, 0});
  AddLeg(p, {"213", -1, 9500, 23.9, 110, 90, 0, 0.1267, 0, 7.6, 1.3, 0});
  AddLeg(p, {"110", 2, 8500, 58.3, 135, 300, 20, 0.43, 0, 25.8, 4.3, 0});
  AddLeg(p, {"226", 0, 7500, 132.5, 127, 45, 12, 1.0433, 1, 2.6, 10.4, 0});
  AddLeg(p, {"151", -5, 6500, 96.2, 150, 210, 25, 0.6413, 0, 38.48, 6.4, 0});
  p.PlanDistance = 730.94;
  p.PlanTime = 5.3613;
  p.PlanHours = 5;
  p.PlanMinutes = 21.68;
  p.PlanFuelUsed = 55.6;
  p.FuelRemaining = 18.4;
  p.Endurance = 0.6;
  p.ReserveHours = 0;
  p.ReserveMinutes = 36;
  p.ReserveRange = 90;
  return t;
}

// The route's points, leg names, what the legs and the plan can show and the
// alerts, decided from the figures set by hand, as the computation decides them.
inline const PlanOnPaper& Finish(PlanOnPaper& t) {
  Plan& p = t.plan;
  p.points = t.route.points;
  for (std::size_t k = 0; k < p.legs.size(); ++k) {
    p.legs[k].Name = p.points[k].RouteId + "-" + p.points[k + 1].RouteId;
    DecideShownFigures(p.legs[k]);
  }
  p.TotalsKnown = p.FuelRemainingKnown =
      std::all_of(p.legs.begin(), p.legs.end(), [](const PlanLeg& leg) { return leg.Flyable; });
  p.ReserveKnown = p.TotalsKnown && p.CruisePower * p.PlanClimbGph > 0;
  p.DistanceKnown = std::all_of(p.legs.begin(), p.legs.end(), [](const PlanLeg& leg) { return leg.HasDistance; });
  const bool last_gs = !p.legs.empty() && p.legs.back().HasGroundSpeed;
  p.RangeKnown = p.ReserveKnown && last_gs;
  p.DescentKnown = p.DescentRate > 0 && last_gs;
  p.TakeoffKnown = p.TakeoffRoll > 0;
  DecideAlerts(p);
  p.OxygenAlert = p.OxygenAlert || t.oxygen_alert;
  return t;
}

}  // namespace aero::testing
