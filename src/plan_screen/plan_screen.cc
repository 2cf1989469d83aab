/*
 * Draws a calculated plan on a text console at fixed columns and rows, then answers keys for it.
 * The plan is only read: figures come ready-made with flags that say whether they are known, and
 * an unknown one gets a placeholder of its field's width. Rows below the legs are counted from the
 * number of legs, which also decides whether the takeoff figures fit beneath or need a second
 * page. Row 24 is kept for alerts and row 25 for prompts. The key loop is a separate call that
 * writes its footer on row 25, so the plan has to be drawn first.
 */
#include "plan_screen/plan_screen.h"

#include <algorithm>
#include <string>

#include "console/colors.h"
#include "planning/plan_text.h"
#include "runway_brief/runway_brief.h"
#include "runway_page/runway_page.h"
#include "util/format.h"
#include "util/version.h"

namespace aero {
namespace {

constexpr int kIdWidth = 5;  // the widest waypoint ID

void DashLine(Console& con, int row) { con.WriteAt(2, row, kLightCyan, std::string(78, '-')); }

// A figure at its column and its unit at the unit's, each moved one column on
// where the figure fills its field: the figure keeps a blank after the label
// that ends just before it, and the unit a blank after the figure.
void FigureAndUnit(Console& con, int row, int label_end, int col, const std::string& figure, int unit_col,
                   const std::string& unit) {
  // Applies only where the field starts right after the label. A descent distance of " 45.2" stays
  // at column 27, its leading blank being the gap, while "123.4" moves to 28.
  if (col == label_end + 1 && !figure.empty() && figure.front() != ' ') ++col;
  con.WriteAt(col, row, kWhite, figure);
  const int figure_end = col + static_cast<int>(figure.size()) - 1;
  // The unit keeps its usual column until the figure reaches it: "123.4" from column 28 ends at
  // 32, so a unit due at 33 goes to 34.
  con.WriteAt(std::max(unit_col, figure_end + 2), row, kLightCyan, unit);
}

// Each label is written with blanks where its figure goes, and the figure is then written over
// them. The label has to come first, or its blanks would wipe the figure out.
void ShowHeader(Console& con, const Plan& p) {
  con.WriteAt(2, 1, kLightCyan, "Aircraft model:");
  con.WriteAt(18, 1, kWhite, p.PlanAircraftName);
  con.WriteAt(60, 1, kLightCyan, "Airport temp:     F");
  con.WriteAt(74, 1, kWhite, FormatFitted(p.DepartureTemp, 3, 0));
  con.WriteAt(2, 2, kLightCyan, "Fuel/power:        gal/   %");
  con.WriteAt(14, 2, kWhite, FormatFitted(p.FuelOnBoard, 6, 1));
  con.WriteAt(26, 2, kWhite, FormatFixed(p.CruisePower, 0, 0));
  // The ID right-aligned, so that an ID of any length leaves the label whole.
  con.WriteAt(58 - (kIdWidth - 4), 2, kLightCyan, PadLeft(p.Departure().RouteId, kIdWidth) + " elevation:      ft");
  con.WriteAt(73, 2, kWhite, FormatInt(p.Departure().RouteElev));
  con.WriteAt(2, 3, kLightCyan, "Climb/cruise speeds:         ");
  // "90/110" ends at column 29 and leaves the unit at 31; "100/120" ends at 30 and pushes it to
  // 32. The figure itself stays at 24, since the label ends at 21.
  FigureAndUnit(con, 3, 21, 24, FormatInt(p.PlanClimbSpeed) + "/" + FormatInt(p.PlanCruiseSpeed), 31, "kts");
  con.WriteAt(54, 3, kLightCyan, "Density altitude:       ft");
  con.WriteAt(72, 3, kWhite, FormatFitted(p.DepartureDensityAlt, 5, 0));
  DashLine(con, 4);
  con.WriteAt(2, 5, kLightCyan, "Waypoints   Crs   WCA   Alt    Dist  GSpd   Winds    ETE    ATE    GPH    Used");
  DashLine(con, 6);
}

// The sign comes from its own field. Zero has none, so a blank takes its place and keeps the digit
// in line with signed angles.
std::string WcaText(const PlanLeg& leg) {
  if (!leg.HasWca) return Unavailable(3);
  if (leg.LegWca == 0) return " 0";
  return leg.LegWcaSign + FormatInt(leg.LegWca);
}

// Each figure has its own condition, so a leg that cannot be flown still shows what is known of
// it. Nothing is written under the ATE heading.
void ShowLegRow(Console& con, const PlanLeg& leg, int row) {
  con.WriteAt(2, row, kWhite, leg.Name);
  con.WriteAt(14, row, kWhite, leg.HasCourse ? leg.LegCourseText : Unavailable(3));
  con.WriteAt(20, row, kWhite, WcaText(leg));
  con.WriteAt(25, row, kWhite, FormatFitted(leg.LegAltitude, 5, 0));
  con.WriteAt(31, row, kWhite, leg.HasDistance ? FormatFitted(leg.LegDistance, 6, 1) : Unavailable(6));
  con.WriteAt(39, row, kWhite, leg.HasGroundSpeed ? FormatFitted(leg.LegGroundSpeed, 4, 0) : Unavailable(4));
  con.WriteAt(45, row, kWhite, FormatWind(leg.LegWindDir, leg.LegWindSpeed));
  con.WriteAt(52, row, kWhite, FittedPlanTime(leg.LegEteHours, leg.LegEteMinutes, leg.Flyable));
  con.WriteAt(67, row, kWhite, leg.HasFuelFlow ? FormatFitted(leg.LegFuelFlow, 5, 1) : Unavailable(5));
  // Fuel used depends on the leg being flyable, not on the fuel flow being known, so a leg may
  // show a flow beside an unavailable fuel figure.
  con.WriteAt(75, row, kWhite, leg.Flyable ? FormatFitted(leg.LegFuel, 5, 1) : Unavailable(5));
}

// `last` is the number of legs. Legs fill rows 7 to last + 6, so the totals start at last + 7 and
// the closing rule is at last + 11: row 20 for nine legs.
void ShowTotals(Console& con, const Plan& p, int last) {
  con.WriteAt(32, last + 7, kLightCyan, "-----                 ----   ----          -----");
  con.WriteAt(2, last + 8, kLightCyan, "Totals:");
  // Distance has a flag apart from time and fuel, so it can be totalled when they cannot. The
  // three figures for the destination below are likewise judged one by one.
  con.WriteAt(31, last + 8, kWhite, p.DistanceKnown ? FormatFitted(p.PlanDistance, 6, 1) : Unavailable(6));
  con.WriteAt(52, last + 8, kWhite, FittedPlanTime(p.PlanHours, p.PlanMinutes, p.TotalsKnown));
  con.WriteAt(75, last + 8, kWhite, p.TotalsKnown ? FormatFitted(p.PlanFuelUsed, 5, 1) : Unavailable(5));
  DashLine(con, last + 9);
  con.WriteAt(2, last + 10, kLightCyan, "Remaining at destination:");
  con.WriteAt(31, last + 10, kWhite, p.RangeKnown ? FormatFitted(p.ReserveRange, 6, 1) : Unavailable(6));
  con.WriteAt(52, last + 10, kWhite, FittedPlanTime(p.ReserveHours, p.ReserveMinutes, p.ReserveKnown));
  con.WriteAt(75, last + 10, kWhite, p.FuelRemainingKnown ? FormatFitted(p.FuelRemaining, 5, 1) : Unavailable(5));
  DashLine(con, last + 11);
}

std::string DescentText(const Plan& p) {
  return p.DescentKnown ? FormatFitted(p.DescentDistance, 5, 1) : Unavailable(5);
}

// A climb figure of the box: "N/A" in its field when not available.
std::string ClimbText(const Plan& p, double value) { return p.ClimbKnown ? FormatFitted(value, 6, 1) : "   N/A"; }

// The report whose altimeter setting the field's density altitude and takeoff
// were worked from, by its kind ("METAR KSEZ 251853Z" gives "METAR").
std::string ReportKind(const Plan& p) { return p.DepartureReport.substr(0, p.DepartureReport.find(' ')); }

// In the free middle of the box's first two rows, only when a report gave the
// altimeter setting: the box says the takeoff is worked from it.
void ShowAltimeterInBox(Console& con, const Plan& p, int top) {
  if (!p.DepartureAltimeter) return;
  const std::string setting = FormatFixed(*p.DepartureAltimeter, 5, 2);
  con.WriteAt(34, top, kLightCyan, "Altimeter:");
  con.WriteAt(45, top, kWhite, setting);
  // One blank after the setting: "29.92" fills columns 45 to 49 and the report kind starts at 51,
  // ahead of the climb time label at 58.
  con.WriteAt(46 + static_cast<int>(setting.size()), top, kLightCyan, ReportKind(p));
  con.WriteAt(36, top + 1, kLightCyan, "Press alt:       ft");
  con.WriteAt(47, top + 1, kWhite, FormatFitted(p.DeparturePressureAlt, 5, 0));
}

}  // namespace

// With up to nine legs this returns without waiting for a key, leaving the whole plan on view.
// With more, it waits once and ends on the takeoff page.
void ShowFlightPlan(Console& con, const Plan& plan) {
  const int last = plan.LegCount();
  con.ShowTitle("Aeroscribe  ");
  con.MoveCursor(45, 1);
  con.SetForeground(kYellow);
  con.ConsoleWrite(kVersion);
  ShowHeader(con, plan);
  for (int k = 0; k < last; ++k) ShowLegRow(con, plan.legs[k], k + 7);
  ShowTotals(con, plan, last);
  // Nine legs is the most that fits: the box then takes rows 21 to 23, and a tenth leg would push
  // its last row onto the alerts in row 24.
  if (last <= 9) {
    ShowTakeoffBox(con, plan);
    CheckAlerts(con, plan);
    return;
  }
  // Alerts go up before the wait because the window is cleared after it; the second page does not
  // repeat them.
  CheckAlerts(con, plan);
  con.WriteAt(26, 25, kYellow, "Press any key to continue...");
  con.WaitKey();
  con.ClearWindow();
  ShowTakeoffPage(con, plan);
}

void ShowTakeoffBox(Console& con, const Plan& p) {
  const int top = p.LegCount() + 12;
  con.WriteAt(2, top, kLightCyan, "Takeoff climb rate:      fpm");
  con.WriteAt(22, top, kWhite, FormatFitted(p.TakeoffClimbRate, 4, 0));
  con.WriteAt(58, top, kLightCyan, "Climb time:       mins");
  con.WriteAt(69, top, kWhite, ClimbText(p, p.ClimbMinutes));
  // Fitted to five places so that the label keeps its length and ends at column 24, clear of the
  // rate at 26.
  const std::string first_altitude = FormatFitted(p.FirstLeg().LegAltitude, 5, 0);
  con.WriteAt(2, top + 1, kLightCyan, "Climb rate at " + first_altitude + " ft:      fpm");
  con.WriteAt(26, top + 1, kWhite, FormatFitted(p.FirstLegClimbRate, 4, 0));
  con.WriteAt(56, top + 1, kLightCyan, "Climb distance:       nm");
  con.WriteAt(71, top + 1, kWhite, ClimbText(p, p.ClimbDistance));
  ShowAltimeterInBox(con, p, top);
  con.WriteAt(2, top + 2, kLightCyan, "Start " + FormatFitted(p.DescentRate, 4, 0) + " fpm descent at      ");
  FigureAndUnit(con, top + 2, 26, 27, DescentText(p), 33, "nm");
  // Two five-digit distances and their slash take eleven columns before "ft";
  // "Not Avail" takes no unit.
  con.WriteAt(48, top + 2, kLightCyan, "Takeoff roll/50':             ");
  if (p.TakeoffKnown) {
    FigureAndUnit(con, top + 2, 64, 66, FormatFitted(p.TakeoffRoll, 5, 0) + "/" + FormatFitted(p.TakeoffFiftyFoot, 5, 0),
                  78, "ft");
  } else {
    con.WriteAt(66, top + 2, kWhite, "Not Avail");
  }
}

// Takes the place of the box when the legs leave no room for it. Values stand alone here, so most
// are formatted with width 0 and carry their unit in the same text.
void ShowTakeoffPage(Console& con, const Plan& p) {
  con.ShowTitle("Takeoff, Climb, and Descent Data");
  const auto line = [&con](int row, const std::string& label, const std::string& value) {
    con.WriteAt(20, row, kLightCyan, label);
    con.WriteAt(44, row, kWhite, value);
  };
  line(8, "      Takeoff roll/50':",
       p.TakeoffKnown ? FormatFixed(p.TakeoffRoll, 0, 0) + "/" + FormatFixed(p.TakeoffFiftyFoot, 0, 0) + " ft"
                      : "Not Avail");
  line(10, "    Takeoff climb rate:", FormatFixed(p.TakeoffClimbRate, 0, 0) + " fpm");
  line(12, "            Climb time:", p.ClimbKnown ? FormatFixed(p.ClimbMinutes, 0, 1) + " mins" : "Not Avail");
  line(14, "Climb rate at " + FormatFitted(p.FirstLeg().LegAltitude, 5, 0) + " ft:",
       FormatFixed(p.FirstLegClimbRate, 0, 0) + " fpm");
  line(16, "        Climb distance:", p.ClimbKnown ? FormatFixed(p.ClimbDistance, 0, 1) + " nm" : "Not Avail");
  line(18, "Start " + FormatFitted(p.DescentRate, 4, 0) + " fpm descent:",
       (p.DescentKnown ? FormatFixed(p.DescentDistance, 0, 1) : Unavailable(4)) + " nm");
  // The altimeter lines appear only when a report supplied the setting; the optional must be
  // tested before it is read.
  if (p.DepartureAltimeter) {
    line(20, "     Altimeter setting:", FormatFixed(*p.DepartureAltimeter, 0, 2) + " in, " + p.DepartureReport);
    line(22, "     Pressure altitude:", FormatFixed(p.DeparturePressureAlt, 0, 0) + " ft, density altitude " +
                                            FormatFixed(p.DepartureDensityAlt, 0, 0) + " ft");
  }
}

// The alerts share row 24 but have columns of their own, so several can show together: altitude
// from 2, winds from 19, fuel from 32, oxygen from 67. A new or longer banner has to fit between
// its neighbours.
void CheckAlerts(Console& con, const Plan& p) {
  if (p.AltitudeAlert) con.WriteAt(2, 24, kYellow, "ALTITUDE ALERT");
  // Without a known reserve the fuel banners would judge a made-up figure.
  if (p.Reserve == FuelReserve::kWarning || p.Reserve == FuelReserve::kExhausted) {
    con.MoveCursor(32, 24);
    con.SetForeground(kLightRed + kBlink);
    con.ConsoleWrite("LOW FUEL WARNING");
  } else if (p.Reserve == FuelReserve::kCaution) {
    con.MoveCursor(32, 24);
    con.SetForeground(kLightRed);
    con.ConsoleWrite("LOW FUEL CAUTION");
  }
  if (p.OxygenAlert) con.WriteAt(67, 24, kLightGreen, "CHECK OXYGEN");
  if (p.WindsAlert) con.WriteAt(19, 24, kWhite, "WINDS ALERT");
  if (!p.Flyable) con.WriteAt(kNotFlyableColumn, 24, kLightRed + kBlink, kNotFlyableBanner);
}

// Returns the first key that is not a request for the runway page, leaving its meaning to the
// caller. The arrival time is worked out once, so repeated visits to that page use the same one.
char AwaitPlanScreenKey(Console& con, const std::filesystem::path& data_dir, const Plan& plan, std::time_t now_utc) {
  // The destination's winds are its TAF's for the arrival.
  const std::time_t destination_eta_utc = ArrivalTime(plan, now_utc);
  for (;;) {
    // The footer is written again on every pass, after the runway page too. Colour is set anew and
    // the row cleared from column 1, so nothing left there shows beside it.
    con.SetForeground(kYellow);
    con.MoveCursor(1, 25);
    con.ClearToLineEnd();
    con.MoveCursor(26, 25);
    con.ConsoleWrite(kPlanScreenFooter);
    const char key = con.WaitKey();
    if (key != kRunwaysKey && key != 'R') return key;
    ShowRunwayPage(con, data_dir, plan, now_utc, destination_eta_utc);
  }
}

}  // namespace aero
