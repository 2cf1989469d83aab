#include "output/flight_plan_print.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "console/colors.h"
#include "console/print_progress.h"
#include "console/terminal.h"
#include "planning/navigation.h"
#include "planning/performance.h"
#include "plan_screen/plan_screen.h"
#include "planning/plan_text.h"
#include "planning/totals.h"
#include "util/format.h"
#include "util/version.h"
#include "waypoints/wpt_record.h"

namespace aero {
namespace {

enum class PrintMode { kStandard, kEmphasized, kElite };

// Epson ESC/P codes of the form.
constexpr std::string_view kEmphasizedOn = "\x1b" "E";
constexpr std::string_view kEmphasizedOff = "\x1b" "F";
constexpr std::string_view kEliteMargin = "\x1b" "l\x07";  // left margin of 7 columns
constexpr std::string_view kElite = "\x1b" "M";             // 12 characters per inch
constexpr std::string_view kPica = "\x1b" "P";              // 10 characters per inch
constexpr std::string_view kNoMargin = std::string_view("\x1b" "l\x00", 3);
constexpr std::string_view kFormFeed = "\x0c";

constexpr int kLegsPerListLine = 7;
constexpr std::size_t kFormWidth = 78;

// "Two-digit minutes": rounded, plus 100, first digit dropped (5 gives 05).
std::string TwoDigitMinutes(double value) {
  const long shown = static_cast<long>(RoundHalfAway(value, 0)) + 100;
  return FormatInt(shown).substr(1);
}

// "Three-digit direction": rounded, plus 1000, first digit dropped (5 gives 005).
std::string ThreeDigitDirection(double value) {
  const long shown = static_cast<long>(RoundHalfAway(value, 0)) + 1000;
  return FormatInt(shown).substr(1);
}

// "Right-aligned text": as many blanks as the width before the text, then the
// last `width` characters of that.
std::string RightAligned(const std::string& text, std::size_t width) {
  const std::string padded = std::string(width, ' ') + text;
  return padded.substr(padded.size() - width);
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// A time of the ETE column: whole hours 3:0, "+", two-digit minutes; a negative
// time (a reserve the fuel does not cover) carries its minus sign before the hours.
std::string EteText(double hours, double minutes) {
  if (hours < 0 || RoundHalfAway(minutes, 0) < 0) return FormatPlanTime(hours, minutes);
  return FormatFixed(std::trunc(hours), 3, 0) + "+" + TwoDigitMinutes(minutes);
}
std::string StarredTime() { return PadLeft(Unavailable(4), 6); }

class Form {
 public:
  Form(PrintJob& job, const FlightPlanState& plan, const Route& route) : job_(job), p_(plan), r_(route) {}

  void Line(std::string_view text = {}) {
    job_.PrinterWrite(text);
    job_.PrinterWriteLn();
  }
  void Rule(char ch) { Line(std::string(kFormWidth, ch)); }

  void Write(const std::string& date) {
    Line();
    Line();
    Line(std::string("AEROSCRIBE ") + kVersion + Blanks(56) + date);
    Rule('=');
    Line("DEPARTURE");
    Line(DepartureLine());
    Line(ClimbLine());
    Rule('=');
    Line("ENROUTE                                      Flight plan opened at:");
    Line("            Mag        Cruise  Dist  GSpd   Winds                         Gals");
    Line("Waypoints   Crs   WCA   Alt    (nm)  (kt)   Aloft    ETE    ATE    GPH    Used");
    Rule('-');
    for (int i = 1; i < r_.RouteCount; ++i) Line(EnrouteRow(i));
    Line("                              -----                -----  -----          -----");
    Line(TotalsRow());
    Rule('-');
    Line(RemainingRow());
    Line("                                            Flight plan expires at:");
    Rule('=');
    Line("ARRIVAL");
    Line(ArrivalLine());
    Rule('=');
    Line("WAYPOINT DATA");
    Line("WptID    Wpt Name     Type     Freq    Elev    TPA   Latitude   Longitude  Var");
    Rule('-');
    for (int i = 1; i <= r_.RouteCount; ++i) Line(WaypointRow(i));
    Rule('=');
    Line(AircraftNameLine());
    Line(" Fuel    Cruise  Climb Climb Climb Cruis Cruis Servic Turb  Max    Gnd   50'");
    Line("(gals)   Power   Rate   Spd   GPH  Speed  GPH  Ceilin Chrg  Fuel   Run   Alt");
    Rule('-');
    Line(PerformanceRow());
    Rule('=');
    Line("EXPENSES");
    ExpenseLines();
    Rule('=');
    Line("MESSAGES");
    MessageLines();
    Rule('=');
    Line("                            CLOSE YOUR FLIGHT PLAN");
    job_.PrinterWrite(kFormFeed);
    job_.PrinterWrite(kEmphasizedOff);
    job_.PrinterWrite(kPica);
    job_.PrinterWrite(kNoMargin);
  }

 private:
  std::string DepartureLine() const {
    std::string line = r_.RouteId[1] + " temp/elev/denalt: " + FormatFixed(p_.DepartureTemp, 0, 0) + "F/" +
                       FormatInt(r_.RouteElev[1]) + "'/" + FormatFixed(p_.LegDensityAlt[0], 0, 0) + "';";
    if (p_.TakeoffRoll > 0) {
      line += "  Takeoff roll/50': " + FormatFixed(p_.TakeoffRoll, 0, 0) + "'/" +
              FormatFixed(p_.TakeoffFiftyFoot, 0, 0) + "';";
    } else {
      line += "  Takeoff distance not available.";
    }
    return line;
  }

  std::string ClimbLine() const {
    return "Climb rate initial/" + FormatFixed(p_.LegAltitude[1], 0, 0) + "': " +
           FormatFixed(p_.LegClimbRateStart[1], 0, 0) + "/" + FormatFixed(p_.LegClimbRateTop[1], 0, 0) +
           " fpm;  Climb time/dist: " + FormatFixed(p_.ClimbMinutes, 0, 1) + " mins/" +
           FormatFixed(p_.LegClimbDist[1], 0, 1) + " nm";
  }

  std::string WcaText(int i) const {
    if (p_.LegValidity[i] == LegStatus::kNoWindSolution) return Unavailable(3);
    if (p_.LegWca[i] == 0) return " 0 ";
    return PadRight(p_.LegWcaSign[i] + FormatInt(p_.LegWca[i]), 3);
  }

  // The leg's figures as the plan screen shows them: stars where the leg cannot
  // be flown, and in the GPH column of a leg without enroute time.
  std::string EnrouteRow(int i) const {
    const bool flyable = LegFlyable(p_, i);
    const bool has_course = p_.LegValidity[i] != LegStatus::kZeroLength;
    const bool has_speed = flyable && has_course;
    const bool has_flow = flyable && p_.LegEte[i] > 0;
    std::string row = PadRight(r_.RouteId[i] + "-" + r_.RouteId[i + 1], 11);
    row += " ";
    row += has_course ? PadRight(p_.LegCourseText[i], 3) : Unavailable(3);
    row += Blanks(3);
    row += WcaText(i);
    row += Blanks(2);
    row += FormatFixed(p_.LegAltitude[i], 5, 0);
    row += " ";
    row += FormatFixed(p_.LegDistance[i], 6, 1);
    row += " ";
    row += has_speed ? FormatFixed(p_.LegGroundSpeed[i], 4, 0) : Unavailable(4);
    row += Blanks(3);
    row += ThreeDigitDirection(p_.LegWindDir[i]) + "/" + TwoDigitMinutes(p_.LegWindSpeed[i]);
    row += " ";
    row += flyable ? EteText(p_.LegEteHours[i], p_.LegEteMinutes[i]) : StarredTime();
    row += Blanks(9);
    row += has_flow ? FormatFixed((p_.LegFuel[i] - p_.LegFixedFuel[i]) / p_.LegEte[i], 5, 1) : Unavailable(5);
    row += Blanks(3);
    row += flyable ? FormatFixed(p_.LegFuel[i], 5, 1) : Unavailable(5);
    return row;
  }

  std::string TotalsRow() const {
    const bool complete = PlanFlyable(p_, r_);
    return "Enroute totals:              " + FormatFixed(p_.PlanDistance, 6, 1) + Blanks(15) +
           (complete ? EteText(p_.PlanHours, p_.PlanMinutes) : StarredTime()) + Blanks(17) +
           (complete ? FormatFixed(p_.PlanFuelUsed, 5, 1) : Unavailable(5));
  }

  std::string RemainingRow() const {
    const bool reserve = ReserveKnown(p_, r_);
    return "Remaining at destination:    " + (reserve ? FormatFixed(p_.ReserveRange, 6, 1) : Unavailable(6)) +
           Blanks(15) + (reserve ? EteText(p_.ReserveHours, p_.ReserveMinutes) : StarredTime()) + Blanks(17) +
           (FuelRemainingKnown(p_, r_) ? FormatFixed(p_.FuelRemaining, 5, 1) : Unavailable(5));
  }

  std::string PatternAltitude() const {
    const int dest = r_.RouteCount;
    // A pattern altitude that was never typed is estimated at 800 ft above the field.
    if (!Trim(r_.RouteTpa[dest]).empty()) return r_.RouteTpa[dest];
    const double estimate = RoundHalfAway((r_.RouteElev[dest] + 800) / 100.0, 0) * 100;
    return " " + FormatFixed(estimate, 0, 0);
  }

  std::string ArrivalLine() const {
    const std::string& dest = r_.RouteId[r_.RouteCount];
    const std::string descent = DescentKnown(p_, r_) ? FormatFixed(p_.DescentDistance, 0, 1) : Unavailable(4);
    return "Begin " + FormatFixed(p_.DescentRate, 0, 0) + " fpm descent at " + descent + " nm; " + dest +
           " tfc pat alt:" + PatternAltitude() + "'; " + dest + " elev: " + FormatInt(r_.RouteElev[r_.RouteCount]) +
           "'.";
  }

  std::string WaypointRow(int i) const {
    return PadRight(r_.RouteId[i], 5) + Blanks(2) + PadRight(r_.RouteName[i], 13) + Blanks(2) +
           ComNavLabel(r_.RouteType[i]) + " " + RightAligned(r_.RouteFreq[i], 7) + Blanks(2) +
           FormatInt(r_.RouteElev[i], 5) + Blanks(2) + RightAligned(r_.RouteTpa[i], 5) + "   N" +
           FormatInt(r_.RouteLatDeg[i], 2) + FormatFixed(r_.RouteLatMin[i], 5, 1) + "   W" +
           FormatInt(r_.RouteLonDeg[i], 3) + FormatFixed(r_.RouteLonMin[i], 5, 1) + " " +
           FormatFixed(r_.RouteMagVar[i], 4, 0);
  }

  std::string AircraftNameLine() const {
    const std::string& name = p_.PlanAircraftName;
    return name.substr(0, name.find("  ")) + " AIRCRAFT PERFORMANCE (sea level, standard day)";
  }

  std::string PerformanceRow() const {
    return FormatFixed(p_.FuelOnBoard, 5, 1) + Blanks(6) + FormatFixed(p_.CruisePower, 2, 0) + Blanks(4) +
           FormatFixed(p_.PlanClimbRate, 4, 0) + Blanks(2) + FormatInt(p_.PlanClimbSpeed, 3) + Blanks(2) +
           FormatFixed(p_.PlanClimbGph, 5, 1) + Blanks(2) + FormatInt(p_.PlanCruiseSpeed, 3) + Blanks(2) +
           FormatFixed(p_.PlanCruiseGph, 5, 1) + Blanks(3) + FormatFixed(p_.PlanCeiling, 5, 0) + " " +
           p_.PlanEngineKind + Blanks(2) + FormatFixed(p_.PlanMaxFuel, 5, 1) + " " +
           FormatFixed(p_.PlanGroundRun, 5, 0) + " " + FormatFixed(p_.PlanFiftyFoot, 5, 0);
  }

  // The plan's time and fuel are sums over its legs: with a leg that cannot be
  // flown they would leave that leg out, so the figures made from them are stars.
  void ExpenseLines() {
    const bool complete = PlanFlyable(p_, r_);
    const double hobbs = p_.PlanTime + 0.3;
    auto figure = [complete](double value, int decimals) {
      return complete ? FormatFixed(value, 0, decimals) : Unavailable(4);
    };
    if (p_.HourlyRate > 0) {
      Line("Acft rate: $" + FormatFixed(p_.HourlyRate, 0, 2) + "; Hobbs meter: " + figure(hobbs, 1) +
           " hrs; Total afct exp: $" + figure(hobbs * p_.HourlyRate, 2));
    }
    if (p_.FuelPrice > 0) {
      Line("Fuel cost per gal: $" + FormatFixed(p_.FuelPrice, 0, 2) + "; Total fuel expense: $" +
           figure(p_.FuelPrice * p_.PlanFuelUsed, 2));
    }
    if (p_.HourlyRate <= 0 && p_.FuelPrice > 0) Line("Estimated Hobbs time: " + figure(hobbs, 1) + " hrs.");
    if (p_.HourlyRate <= 0 && p_.FuelPrice <= 0) {
      Line(std::string("Expenses not calculated.") + " Estimated Hobbs time: " + figure(hobbs, 1) + " hrs.");
    }
  }

  std::vector<std::string> Legs(bool (*pick)(const FlightPlanState&, int)) const {
    std::vector<std::string> legs;
    for (int i = 1; i < r_.RouteCount; ++i) {
      if (pick(p_, i)) legs.push_back(r_.RouteId[i] + "-" + r_.RouteId[i + 1]);
    }
    return legs;
  }

  // The legs of a list, "A-B", then ", C-D" for each further one; a full line
  // (seven legs, or as many as the form's 78 columns hold) goes on on a new line
  // of ten blanks.
  void LegListLines(const std::vector<std::string>& legs) {
    std::string line = Blanks(10) + legs[0];
    int on_line = 1;
    for (std::size_t n = 1; n < legs.size(); ++n) {
      const std::string next = ", " + legs[n];
      if (on_line == kLegsPerListLine || line.size() + next.size() > kFormWidth) {
        Line(line);
        line = Blanks(10);
        on_line = 0;
      }
      line += next;
      ++on_line;
    }
    Line(line);
  }

  void MessageLines() {
    // Legs that cannot be flown, named as the screen's banner names them.
    const std::vector<std::string> unflyable =
        Legs([](const FlightPlanState& p, int i) { return !LegFlyable(p, i); });
    if (!unflyable.empty()) {
      Line(std::string("WARNING - ") + kNotFlyableBanner + " - the following leg(s) cannot be flown as planned:");
      LegListLines(unflyable);
    }
    if (!ReserveKnown(p_, r_)) {
      Line("WARNING - FUEL RESERVE AT DESTINATION CANNOT BE COMPUTED!");
    } else if (p_.Endurance < 0.5) {
      Line(std::string("WARNING - RESERVE FUEL SUPPLY IS") + " INADEQUATE FOR THIS FLIGHT!!!");
    } else if (p_.Endurance < 0.75) {
      Line("CAUTION - Check fuel reserves!");
    }
    if (p_.OxygenAlert) Line("CAUTION - Check oxygen requirements");
    const std::vector<std::string> violating = Legs([](const FlightPlanState& p, int i) {
      // A leg of length 0 has no course to judge, as on the warnings screen.
      return p.LegValidity[i] != LegStatus::kZeroLength &&
             ViolatesHemisphericRule(p.LegMagCourse[i] - 1000, p.LegAltitude[i]);
    });
    if (!violating.empty()) {
      Line(std::string("CAUTION - Check hemispheric cruising altitude rule") + " for the following leg(s):");
      LegListLines(violating);
    }
    WeightAndBalanceLines();
    if (p_.KeepFuelOnBoard) TripLines();
  }

  void WeightAndBalanceLines() {
    const bool loaded = p_.LoadedGrossWeight > 0;
    const bool over_gross = p_.LoadedGrossWeight > p_.LoadedMaxGross;
    const bool cg_out = p_.LoadedCg > p_.LoadedRearCgLimit || p_.LoadedCg < p_.LoadedFwdCgLimit;
    if (loaded && (over_gross || cg_out)) {
      std::string line = "WARNING - WT & BAL - ";
      if (over_gross) {
        line += "GROSS WT EXCEEDED BY " + FormatFixed(p_.LoadedGrossWeight - p_.LoadedMaxGross, 0, 1) + " LBS!  ";
      }
      if (cg_out) line += "CG LIMITS EXCEEDED!";
      Line(line);
    } else if (loaded) {
      Line("NOTE - Weight and balance are within limits by " +
           FormatFixed(p_.LoadedMaxGross - p_.LoadedGrossWeight, 0, 1) + " lbs.");
    } else {
      Line("CAUTION - Weight and balance has not been calculated but is presumed to be");
      Line("          within limits at maximum gross weight.");
    }
  }

  void TripLines() {
    Line("Trip information:");
    Line("    Total trip distance is " + FormatFixed(p_.TripDistance, 0, 1) + " nm.");
    Line("    Estimated Hobbs time is " + FormatFixed(p_.TripHobbsTime, 0, 1) + " hours.");
    Line("    Total fuel consumed is " + FormatFixed(p_.TripFuelUsed, 0, 1) + " gallons.");
    if (p_.TripFuelExpense > 0) {
      Line("    Estimated trip fuel expense is $ " + FormatFixed(p_.TripFuelExpense, 0, 2));
    }
    if (p_.TripAircraftExpense > 0) {
      Line("    Estimated trip aircraft expense is $ " + FormatFixed(p_.TripAircraftExpense, 0, 2));
    }
  }

  PrintJob& job_;
  const FlightPlanState& p_;
  const Route& r_;
};

// The form from its first empty line to the closing codes, in `mode`: the bytes
// the printer receives after the dialog's ESC F.
void WriteFlightPlanForm(PrintJob& job, const FlightPlanState& plan, const Route& route, PrintMode mode,
                         const std::string& date) {
  if (mode == PrintMode::kEmphasized) job.PrinterWrite(kEmphasizedOn);
  if (mode == PrintMode::kElite) {
    job.PrinterWrite(kEliteMargin);
    job.PrinterWrite(kElite);
  }
  Form(job, plan, route).Write(date);
}

void ClearBelowTitle(Console& con) {
  con.SetWindow(1, 2, 80, 25);
  con.ClearWindow();
  con.SetWindow(1, 1, 80, 25);
}

}  // namespace

std::string FormDate(int year, int month, int day) {
  return FormatInt(month, 2) + "/" + FormatInt(day, 2) + "/" + TwoDigits(year % 100);
}

void PrintFlightPlan(Session& session, const FlightPlanState& plan, const Route& route) {
  Console& con = session.con;
  con.ShowTitle("Print the Flight Plan");
  const DateTime today = con.Today();
  const std::string date = FormDate(today.year, today.month, today.day);
  std::unique_ptr<PrintJob> job = session.printer->StartJob("PLAN");
  job->PrinterWrite(kEmphasizedOff);

  ClearBelowTitle(con);
  con.DrawBox(20, 11, 60, 13);
  con.WriteAt(23, 12, kYellow, "Set emphasized print mode (Y/N)?  N");
  con.ShowFooter("Press ESC to cancel and return to options menu.");
  con.LastKey = 'N';
  con.MoveCursor(57, 12);
  con.LastKey = con.WaitKey();
  // Cancelled: the job is dropped unfinished, so nothing is kept or printed.
  if (con.LastKey == key::kEsc) return;

  PrintMode mode = PrintMode::kStandard;
  if (con.LastKey == 'Y' || con.LastKey == 'y') mode = PrintMode::kEmphasized;
  if (con.LastKey == 'E' || con.LastKey == 'e') mode = PrintMode::kElite;

  ClearBelowTitle(con);
  con.DrawBox(20, 11, 60, 14);
  con.WriteAt(27, 12, kYellow, "Flight plan printing...");
  switch (mode) {
    case PrintMode::kEmphasized: con.WriteAt(26, 13, kYellow, "...in emphasized print mode."); break;
    case PrintMode::kElite: con.WriteAt(28, 13, kYellow, "...in elite print mode."); break;
    case PrintMode::kStandard: con.WriteAt(27, 13, kYellow, "...in standard print mode."); break;
  }
  PrintProgress progress(con, *job, 15, kYellow);
  WriteFlightPlanForm(*job, plan, route, mode, date);
  const PrintResult result = job->Finish();
  progress.Done();
  // Where the job went, or why it did not, one block centred on its longest line.
  std::size_t widest = 0;
  for (const std::string& line : result.lines) widest = std::max(widest, std::min<std::size_t>(line.size(), 78));
  int row = 16;
  for (const std::string& line : result.lines) {
    if (row > 23) break;
    con.WriteAt(static_cast<int>((80 - widest) / 2), row++, result.ok ? kLightCyan : kLightRed, CutTo(line, 78));
  }
  con.PressAnyKey();
  con.ReleaseHeldKeys();
}

}  // namespace aero
