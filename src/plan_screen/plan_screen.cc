#include "plan_screen/plan_screen.h"

#include <string>

#include "console/colors.h"
#include "planning/navigation.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "planning/totals.h"
#include "util/format.h"
#include "util/version.h"

namespace aero {
namespace {

void DashLine(Console& con, int row) { con.WriteAt(2, row, kLightCyan, std::string(78, '-')); }

void ShowHeader(Console& con, FlightPlanState& plan, const Route& route) {
  const FlightPlanState& p = plan;
  con.WriteAt(2, 1, kLightCyan, "Aircraft model:");
  con.WriteAt(18, 1, kWhite, p.PlanAircraftName);
  con.WriteAt(60, 1, kLightCyan, "Airport temp:     F");
  con.WriteAt(74, 1, kWhite, FormatFixed(p.DepartureTemp, 3, 0));
  con.WriteAt(2, 2, kLightCyan, "Fuel/power:        gal/   %");
  con.WriteAt(14, 2, kWhite, FormatFixed(p.FuelOnBoard, 6, 1));
  con.WriteAt(26, 2, kWhite, FormatFixed(p.CruisePower, 0, 0));
  con.WriteAt(58, 2, kLightCyan, route.RouteId[1] + " elevation:      ft");
  con.WriteAt(73, 2, kWhite, FormatInt(route.RouteElev[1]));
  con.WriteAt(2, 3, kLightCyan, "Climb/cruise speeds:         kts");
  con.WriteAt(24, 3, kWhite, FormatInt(p.PlanClimbSpeed) + "/" + FormatInt(p.PlanCruiseSpeed));
  con.WriteAt(54, 3, kLightCyan, "Density altitude:       ft");
  con.WriteAt(72, 3, kWhite, FormatFixed(p.LegDensityAlt[0], 5, 0));
  DashLine(con, 4);
  con.WriteAt(2, 5, kLightCyan, "Waypoints   Crs   WCA   Alt    Dist  GSpd   Winds    ETE    ATE    GPH    Used");
  DashLine(con, 6);
}

std::string WcaText(const FlightPlanState& p, int i) {
  if (p.LegValidity[i] == LegStatus::kNoWindSolution || p.LegValidity[i] == LegStatus::kNoSolution) return "***";
  if (p.LegWca[i] == 0) return " 0";
  return p.LegWcaSign[i] + FormatInt(p.LegWca[i]);
}

void ShowLegRow(Console& con, FlightPlanState& plan, const Route& route, int i) {
  const FlightPlanState& p = plan;
  const Route& r = route;
  const int row = i + 6;
  const bool flyable = LegFlyable(p, i);
  // A leg of no length has no course, and one that could not be computed has none
  // worth showing.
  const bool has_course = p.LegValidity[i] != LegStatus::kZeroLength && p.LegValidity[i] != LegStatus::kNoSolution;
  const bool has_speed = flyable && has_course;
  con.WriteAt(2, row, kWhite, r.RouteId[i] + "-" + r.RouteId[i + 1]);
  con.WriteAt(14, row, kWhite, has_course ? p.LegCourseText[i] : Unavailable(3));
  con.WriteAt(20, row, kWhite, WcaText(p, i));
  con.WriteAt(25, row, kWhite, FormatFixed(p.LegAltitude[i], 5, 0));
  con.WriteAt(31, row, kWhite, FormatFixed(p.LegDistance[i], 6, 1));
  con.WriteAt(39, row, kWhite, has_speed ? FormatFixed(p.LegGroundSpeed[i], 4, 0) : Unavailable(4));
  con.WriteAt(45, row, kWhite, FormatWind(p.LegWindDir[i], p.LegWindSpeed[i]));
  con.WriteAt(52, row, kWhite, flyable ? FormatPlanTime(p.LegEteHours[i], p.LegEteMinutes[i]) : PadLeft(Unavailable(4), 6));
  // The average fuel flow leaves out the start and taxi allowance; a leg with no
  // time has none.
  const bool has_flow = flyable && p.LegEte[i] > 0;
  con.WriteAt(67, row, kWhite,
              has_flow ? FormatFixed((p.LegFuel[i] - p.LegFixedFuel[i]) / p.LegEte[i], 5, 1) : Unavailable(5));
  con.WriteAt(75, row, kWhite, flyable ? FormatFixed(p.LegFuel[i], 5, 1) : Unavailable(5));
}

void ShowTotals(Console& con, FlightPlanState& plan, const Route& route, int last) {
  const FlightPlanState& p = plan;
  const Route& r = route;
  const bool complete = PlanFlyable(p, r);
  const bool reserve = ReserveKnown(p, r);
  con.WriteAt(32, last + 7, kLightCyan, "-----                 ----   ----          -----");
  con.WriteAt(2, last + 8, kLightCyan, "Totals:");
  con.WriteAt(31, last + 8, kWhite, FormatFixed(p.PlanDistance, 6, 1));
  con.WriteAt(52, last + 8, kWhite, complete ? FormatPlanTime(p.PlanHours, p.PlanMinutes) : PadLeft(Unavailable(4), 6));
  con.WriteAt(75, last + 8, kWhite, complete ? FormatFixed(p.PlanFuelUsed, 5, 1) : Unavailable(5));
  DashLine(con, last + 9);
  con.WriteAt(2, last + 10, kLightCyan, "Remaining at destination:");
  con.WriteAt(31, last + 10, kWhite, reserve ? FormatFixed(p.ReserveRange, 6, 1) : Unavailable(6));
  con.WriteAt(52, last + 10, kWhite,
              reserve ? FormatPlanTime(p.ReserveHours, p.ReserveMinutes) : PadLeft(Unavailable(4), 6));
  con.WriteAt(75, last + 10, kWhite, FuelRemainingKnown(p, r) ? FormatFixed(p.FuelRemaining, 5, 1) : Unavailable(5));
  DashLine(con, last + 11);
}

std::string DescentText(const FlightPlanState& plan, const Route& route, int width, int decimals) {
  return DescentKnown(plan, route) ? FormatFixed(plan.DescentDistance, width, decimals)
                                   : Unavailable(width > 0 ? width : 4);
}

}  // namespace

void ShowFlightPlan(Console& con, FlightPlanState& plan, const Route& route) {
  FlightPlanState& p = plan;
  const int last = route.RouteCount - 1;
  con.ShowTitle("Aeroscribe  ");
  con.MoveCursor(45, 1);
  con.SetForeground(kYellow);
  con.ConsoleWrite(kVersion);
  ComputePlan(p, route);
  ShowHeader(con, plan, route);
  for (int i = 1; i <= last; ++i) ShowLegRow(con, plan, route, i);
  ShowTotals(con, plan, route, last);
  if (last <= 9) {
    ShowTakeoffBox(con, plan, route);
    CheckAlerts(con, plan, route);
    return;
  }
  CheckAlerts(con, plan, route);
  con.WriteAt(26, 25, kYellow, "Press any key to continue...");
  con.WaitKey();
  con.ClearWindow();
  ShowTakeoffPage(con, plan, route);
}

void ShowTakeoffBox(Console& con, FlightPlanState& plan, const Route& route) {
  const FlightPlanState& p = plan;
  const int top = route.RouteCount - 1 + 12;
  con.WriteAt(2, top, kLightCyan, "Takeoff climb rate:      fpm");
  con.WriteAt(22, top, kWhite, FormatFixed(p.LegClimbRateStart[1], 4, 0));
  con.WriteAt(58, top, kLightCyan, "Climb time:       mins");
  con.WriteAt(69, top, kWhite, FormatFixed(p.ClimbMinutes, 6, 1));
  con.WriteAt(2, top + 1, kLightCyan, "Climb rate at " + FormatFixed(p.LegAltitude[1], 5, 0) + " ft:      fpm");
  con.WriteAt(26, top + 1, kWhite, FormatFixed(p.LegClimbRateTop[1], 4, 0));
  con.WriteAt(56, top + 1, kLightCyan, "Climb distance:       nm");
  con.WriteAt(71, top + 1, kWhite, FormatFixed(p.LegClimbDist[1], 6, 1));
  con.WriteAt(2, top + 2, kLightCyan, "Start " + FormatFixed(p.DescentRate, 4, 0) + " fpm descent at      nm");
  con.WriteAt(27, top + 2, kWhite, DescentText(plan, route, 5, 1));
  con.WriteAt(50, top + 2, kLightCyan, "Takeoff roll/50':           ft");
  con.WriteAt(68, top + 2, kWhite,
              p.TakeoffRoll > 0 ? FormatFixed(p.TakeoffRoll, 5, 0) + "/" + FormatFixed(p.TakeoffFiftyFoot, 5, 0)
                                : "Not Avail");
}

void ShowTakeoffPage(Console& con, FlightPlanState& plan, const Route& route) {
  const FlightPlanState& p = plan;
  con.ShowTitle("Takeoff, Climb, and Descent Data");
  const auto line = [&con](int row, const std::string& label, const std::string& value) {
    con.WriteAt(20, row, kLightCyan, label);
    con.WriteAt(44, row, kWhite, value);
  };
  line(8, "      Takeoff roll/50':",
       p.TakeoffRoll > 0 ? FormatFixed(p.TakeoffRoll, 0, 0) + "/" + FormatFixed(p.TakeoffFiftyFoot, 0, 0) + " ft"
                         : "Not Avail");
  line(10, "    Takeoff climb rate:", FormatFixed(p.LegClimbRateStart[1], 0, 0) + " fpm");
  line(12, "            Climb time:", FormatFixed(p.ClimbMinutes, 0, 1) + " mins");
  line(14, "Climb rate at " + FormatFixed(p.LegAltitude[1], 5, 0) + " ft:",
       FormatFixed(p.LegClimbRateTop[1], 0, 0) + " fpm");
  line(16, "        Climb distance:", FormatFixed(p.LegClimbDist[1], 0, 1) + " nm");
  line(18, "Start " + FormatFixed(p.DescentRate, 4, 0) + " fpm descent:", DescentText(plan, route, 0, 1) + " nm");
}

void CheckAlerts(Console& con, FlightPlanState& plan, const Route& route) {
  FlightPlanState& p = plan;
  const Route& r = route;
  p.AltitudeAlert = false;
  for (int i = 1; i < r.RouteCount; ++i) {
    // A leg of length 0 has no course to judge.
    if (p.LegValidity[i] == LegStatus::kZeroLength) continue;
    if (ViolatesHemisphericRule(p.LegMagCourse[i] - 1000, p.LegAltitude[i])) {
      con.WriteAt(2, 24, kYellow, "ALTITUDE ALERT");
      p.AltitudeAlert = true;
      break;
    }
  }
  // Without a known reserve the fuel banners would judge a made-up figure.
  if (ReserveKnown(p, r)) {
    if (p.Endurance < 0.5) {
      con.MoveCursor(32, 24);
      con.SetForeground(kLightRed + kBlink);
      con.ConsoleWrite("LOW FUEL WARNING");
    } else if (p.Endurance < 0.75) {
      con.MoveCursor(32, 24);
      con.SetForeground(kLightRed);
      con.ConsoleWrite("LOW FUEL CAUTION");
    }
  }
  if (p.OxygenAlert) con.WriteAt(67, 24, kLightGreen, "CHECK OXYGEN");
  if (p.WindsAlert) con.WriteAt(19, 24, kWhite, "WINDS ALERT");
  if (!PlanFlyable(p, r)) con.WriteAt(kNotFlyableColumn, 24, kLightRed + kBlink, kNotFlyableBanner);
}

}  // namespace aero
