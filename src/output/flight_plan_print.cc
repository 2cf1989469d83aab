/*
 * Asks for a print mode, writes the plan as a text form of 78 columns with printer codes, adds the
 * drawn pages and shows how the job ended. PrintFlightPlan runs the sequence: it starts the job,
 * puts the question and, unless the answer is Esc, has WriteFlightPlanForm send the mode's codes
 * and Form::Write the body from top to bottom. Form keeps only references to the job, the plan and
 * the optional trip totals, and its row builders turn figures of the plan into text without
 * working out new ones. Modes switched on at the start last until the closing codes of
 * Form::Write.
 */
#include "output/flight_plan_print.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "console/colors.h"
#include "console/print_progress.h"
#include "console/terminal.h"
#include "plan_pages/nav_log_page.h"
#include "plan_screen/plan_screen.h"
#include "planning/plan_text.h"
#include "util/format.h"
#include "util/version.h"
#include "waypoints/wpt_record.h"

namespace aero {
namespace {

// Standard has no code of its own: it relies on the emphasized-off code that PrintFlightPlan puts
// at the head of the job before it asks.
enum class PrintMode { kStandard, kEmphasized, kElite };

// Epson ESC/P codes of the form.
constexpr std::string_view kEmphasizedOn = "\x1b" "E";
// The literal is in two pieces because F is a hex digit, as is the E above: in one piece, \x1bF
// would be read as a single escape and not as ESC followed by F.
constexpr std::string_view kEmphasizedOff = "\x1b" "F";
constexpr std::string_view kEliteMargin = "\x1b" "l\x07";  // left margin of 7 columns
constexpr std::string_view kElite = "\x1b" "M";             // 12 characters per inch
constexpr std::string_view kPica = "\x1b" "P";              // 10 characters per inch
// The length is given because the code ends in a zero byte. Built from the bare literal, the view
// would stop before that byte, and the printer would take whatever came next as the margin.
constexpr std::string_view kNoMargin = std::string_view("\x1b" "l\x00", 3);
constexpr std::string_view kFormFeed = "\x0c";

constexpr int kLegsPerListLine = 7;
constexpr std::size_t kFormWidth = 78;

// "Two-digit minutes": rounded, plus 100, first digit dropped (5 gives 05).
std::string TwoDigitMinutes(double value) {
  // Holds for 0 to 99: 7.4 rounds to 7, becomes 107 and prints as 07.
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
  // With the blanks in front there are always enough characters to cut from: "118.3" in a width of
  // 7 becomes 7 blanks and 5 characters, of which the last 7 are 2 blanks and the text. A text
  // longer than the width loses its front.
  const std::string padded = std::string(width, ' ') + text;
  return padded.substr(padded.size() - width);
}

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Writes one plan's form into one job. Job, plan and totals are not copied, so they must outlive
// the object; WriteFlightPlanForm uses a temporary that is gone once Write returns.
class Form {
 public:
  Form(PrintJob& job, const Plan& plan, const TripTotals* trip) : job_(job), p_(plan), trip_(trip) {}

  void Line(std::string_view text = {}) {
    job_.PrinterWrite(text);
    job_.PrinterWriteLn();
  }
  void Rule(char ch) { Line(std::string(kFormWidth, ch)); }
  // A line of figures that would run past the form's width goes on on a second
  // line after its last `separator` ("; " or ";  ") that leaves the first part,
  // up to and with the semicolon, within the width.
  void FittedLine(const std::string& text, std::string_view separator) {
    // Searching back from index 77 finds the last separator whose semicolon is still within the 78
    // columns. A line that fits is not searched, and one without a separator in reach goes out
    // whole.
    const std::size_t cut = text.size() > kFormWidth ? text.rfind(separator, kFormWidth - 1) : std::string::npos;
    if (cut == std::string::npos) {
      Line(text);
      return;
    }
    Line(text.substr(0, cut + 1));
    // The separator's blanks are dropped at the break. This rest is not broken again, whatever its
    // length.
    Line(text.substr(cut + separator.size()));
  }

  // The order of the calls is the layout of the page. The headings are typed to match the field
  // widths in EnrouteRow, WaypointRow and PerformanceRow, so a width changed there needs its
  // heading changed here.
  void Write(const std::string& date) {
    Line();
    Line();
    Line(std::string("AEROSCRIBE ") + kVersion + Blanks(56) + date);
    Rule('=');
    Line("DEPARTURE");
    FittedLine(DepartureLine(), ";  ");
    FittedLine(ClimbLine(), ";  ");
    Rule('=');
    Line("ENROUTE                                      Flight plan opened at:");
    Line("            Mag        Cruise  Dist  GSpd   Winds                         Gals");
    Line("Waypoints   Crs   WCA   Alt    (nm)  (kt)   Aloft    ETE    ATE    GPH    Used");
    Rule('-');
    for (const PlanLeg& leg : p_.legs) Line(EnrouteRow(leg));
    Line("                              -----                -----  -----          -----");
    Line(TotalsRow());
    Rule('-');
    Line(RemainingRow());
    Line("                                            Flight plan expires at:");
    Rule('=');
    Line("ARRIVAL");
    FittedLine(ArrivalLine(), "; ");
    Rule('=');
    Line("WAYPOINT DATA");
    Line("WptID    Wpt Name     Type     Freq    Elev    TPA   Latitude   Longitude  Var");
    Rule('-');
    for (const RoutePoint& point : p_.points) Line(WaypointRow(point));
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
    // Sent for every mode, so that neither emphasis nor the elite pitch and margin carry over to
    // what the printer gets next. Like the form feed, these codes go to the job directly, without
    // a line end.
    job_.PrinterWrite(kEmphasizedOff);
    job_.PrinterWrite(kPica);
    job_.PrinterWrite(kNoMargin);
  }

 private:
  // The first part ends in a semicolon and the second begins with two blanks, which together form
  // the separator at which FittedLine may break the line. That holds with and without takeoff
  // figures.
  std::string DepartureLine() const {
    std::string line = p_.Departure().RouteId + " temp/elev/denalt: " + FormatFixed(p_.DepartureTemp, 0, 0) + "F/" +
                       FormatInt(p_.Departure().RouteElev) + "'/" + FormatFixed(p_.DepartureDensityAlt, 0, 0) + "';";
    if (p_.TakeoffKnown) {
      line += "  Takeoff roll/50': " + FormatFixed(p_.TakeoffRoll, 0, 0) + "'/" +
              FormatFixed(p_.TakeoffFiftyFoot, 0, 0) + "';";
    } else {
      line += "  Takeoff distance not available.";
    }
    return line;
  }

  std::string ClimbLine() const {
    const std::string climb = p_.ClimbKnown ? FormatFixed(p_.ClimbMinutes, 0, 1) + " mins/" +
                                                  FormatFixed(p_.ClimbDistance, 0, 1) + " nm"
                                            : std::string("not available");
    return "Climb rate initial/" + FormatFixed(p_.FirstLeg().LegAltitude, 0, 0) + "': " +
           FormatFixed(p_.TakeoffClimbRate, 0, 0) + "/" + FormatFixed(p_.FirstLegClimbRate, 0, 0) +
           " fpm;  Climb time/dist: " + climb;
  }

  // Fills three columns in each case: stars without a figure, a centred 0, or the sign from
  // LegWcaSign with the number after it, so that a minus sign and 4 give "-4 ".
  static std::string WcaText(const PlanLeg& leg) {
    if (!leg.HasWca) return Unavailable(3);
    if (leg.LegWca == 0) return " 0 ";
    return PadRight(leg.LegWcaSign + FormatInt(leg.LegWca), 3);
  }

  // The leg's figures as the plan screen shows them: stars where the plan has no
  // figure, and in a field the figure does not fit.
  static std::string EnrouteRow(const PlanLeg& leg) {
    // The fields have fixed widths, so a missing figure does not shift those after it. The 9
    // blanks after the time span the ATE column, which the row leaves empty.
    std::string row = PadRight(leg.Name, 11);
    row += " ";
    row += leg.HasCourse ? PadRight(leg.LegCourseText, 3) : Unavailable(3);
    row += Blanks(3);
    row += WcaText(leg);
    row += Blanks(2);
    row += FormatFitted(leg.LegAltitude, 5, 0);
    row += " ";
    row += leg.HasDistance ? FormatFitted(leg.LegDistance, 6, 1) : Unavailable(6);
    row += " ";
    row += leg.HasGroundSpeed ? FormatFitted(leg.LegGroundSpeed, 4, 0) : Unavailable(4);
    row += Blanks(3);
    row += ThreeDigitDirection(leg.LegWindDir) + "/" + TwoDigitMinutes(leg.LegWindSpeed);
    row += " ";
    row += FittedPlanTime(leg.LegEteHours, leg.LegEteMinutes, leg.Flyable);
    row += Blanks(9);
    row += leg.HasFuelFlow ? FormatFitted(leg.LegFuelFlow, 5, 1) : Unavailable(5);
    row += Blanks(3);
    row += leg.Flyable ? FormatFitted(leg.LegFuel, 5, 1) : Unavailable(5);
    return row;
  }

  std::string TotalsRow() const {
    // The label is 29 characters long, which puts the distance under the legs' distances. The 15
    // blanks pass over ground speed and wind (1 + 4 + 3 + 6 + 1) and the 17 over ATE and GPH (9 +
    // 5 + 3), so that time and fuel also land under their columns. RemainingRow keeps the same
    // spacing.
    return "Enroute totals:              " +
           (p_.DistanceKnown ? FormatFitted(p_.PlanDistance, 6, 1) : Unavailable(6)) + Blanks(15) +
           FittedPlanTime(p_.PlanHours, p_.PlanMinutes, p_.TotalsKnown) + Blanks(17) +
           (p_.TotalsKnown ? FormatFitted(p_.PlanFuelUsed, 5, 1) : Unavailable(5));
  }

  std::string RemainingRow() const {
    return "Remaining at destination:    " +
           (p_.RangeKnown ? FormatFitted(p_.ReserveRange, 6, 1) : Unavailable(6)) + Blanks(15) +
           FittedPlanTime(p_.ReserveHours, p_.ReserveMinutes, p_.ReserveKnown) + Blanks(17) +
           (p_.FuelRemainingKnown ? FormatFitted(p_.FuelRemaining, 5, 1) : Unavailable(5));
  }

  // As typed, with its blanks; the plan's estimate after one blank otherwise.
  std::string PatternAltitude() const {
    if (p_.DestinationTpaTyped) return p_.Destination().RouteTpa;
    return " " + FormatFixed(p_.DestinationTpaEstimate, 0, 0);
  }

  std::string ArrivalLine() const {
    const std::string& dest = p_.Destination().RouteId;
    const std::string descent = p_.DescentKnown ? FormatFixed(p_.DescentDistance, 0, 1) : Unavailable(5);
    return "Begin " + FormatFixed(p_.DescentRate, 0, 0) + " fpm descent at " + descent + " nm; " + dest +
           " tfc pat alt:" + PatternAltitude() + "'; " + dest + " elev: " + FormatInt(p_.Destination().RouteElev) +
           "'.";
  }

  static std::string WaypointRow(const RoutePoint& w) {
    // N and W are fixed text and do not depend on the values: 34 degrees and 50.9 minutes print as
    // "N34 50.9". Frequency and pattern altitude are texts, so RightAligned lines them up and
    // keeps their last characters when they are too long.
    return PadRight(w.RouteId, 5) + Blanks(2) + PadRight(w.RouteName, 13) + Blanks(2) + ComNavLabel(w.RouteType) +
           " " + RightAligned(w.RouteFreq, 7) + Blanks(2) + FormatInt(w.RouteElev, 5) + Blanks(2) +
           RightAligned(w.RouteTpa, 5) + "   N" + FormatInt(w.RouteLatDeg, 2) + FormatFixed(w.RouteLatMin, 5, 1) +
           "   W" + FormatInt(w.RouteLonDeg, 3) + FormatFixed(w.RouteLonMin, 5, 1) + " " +
           FormatFixed(w.RouteMagVar, 4, 0);
  }

  std::string AircraftNameLine() const {
    const std::string& name = p_.PlanAircraftName;
    // Cuts the name at its first pair of blanks, so single blanks inside it stay: "AB 12  XY"
    // gives "AB 12". Without such a pair, find returns npos and the whole name is kept.
    return name.substr(0, name.find("  ")) + " AIRCRAFT PERFORMANCE (sea level, standard day)";
  }

  std::string PerformanceRow() const {
    return FormatFitted(p_.FuelOnBoard, 5, 1) + Blanks(6) + FormatFitted(p_.CruisePower, 2, 0) + Blanks(4) +
           FormatFitted(p_.PlanClimbRate, 4, 0) + Blanks(2) + FormatFitted(p_.PlanClimbSpeed, 3, 0) + Blanks(2) +
           FormatFitted(p_.PlanClimbGph, 5, 1) + Blanks(2) + FormatFitted(p_.PlanCruiseSpeed, 3, 0) + Blanks(2) +
           FormatFitted(p_.PlanCruiseGph, 5, 1) + Blanks(3) + FormatFitted(p_.PlanCeiling, 5, 0) + " " +
           p_.PlanEngineKind + Blanks(2) + FormatFitted(p_.PlanMaxFuel, 5, 1) + " " +
           FormatFitted(p_.PlanGroundRun, 5, 0) + " " + FormatFitted(p_.PlanFiftyFoot, 5, 0);
  }

  // The plan's time and fuel are sums over its legs: with a leg that cannot be
  // flown they would leave that leg out, so the figures made from them are stars.
  void ExpenseLines() {
    const bool complete = p_.TotalsKnown;
    auto figure = [complete](double value, int decimals) {
      return complete ? FormatFixed(value, 0, decimals) : Unavailable(4);
    };
    const std::string hobbs = figure(p_.HobbsTime, 1);
    if (p_.HourlyRate > 0) {
      Line("Acft rate: $" + FormatFixed(p_.HourlyRate, 0, 2) + "; Hobbs meter: " + hobbs + " hrs; Total afct exp: $" +
           figure(p_.PlanAircraftExpense, 2));
    }
    if (p_.FuelPrice > 0) {
      Line("Fuel cost per gal: $" + FormatFixed(p_.FuelPrice, 0, 2) + "; Total fuel expense: $" +
           figure(p_.PlanFuelExpense, 2));
    }
    // The Hobbs time is printed once in each case: in the aircraft line when there is an hourly
    // rate, here with a fuel price alone, and below with neither.
    if (p_.HourlyRate <= 0 && p_.FuelPrice > 0) Line("Estimated Hobbs time: " + hobbs + " hrs.");
    if (p_.HourlyRate <= 0 && p_.FuelPrice <= 0) {
      Line(std::string("Expenses not calculated.") + " Estimated Hobbs time: " + hobbs + " hrs.");
    }
  }

  // The legs of a list, "A-B", then ", C-D" for each further one; a full line
  // (seven legs, or as many as the form's 78 columns hold) goes on on a new line
  // of ten blanks.
  void LegListLines(const std::vector<std::string>& legs) {
    // Needs at least one leg, as the first is taken without a check; MessageLines calls it only
    // for lists that are not empty.
    std::string line = Blanks(10) + legs[0];
    int on_line = 1;
    for (std::size_t n = 1; n < legs.size(); ++n) {
      const std::string next = ", " + legs[n];
      // Tested before the leg is added: with seven on the line, the eighth starts a new one even
      // where the width would still allow it.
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

  // Parts with nothing to report print nothing, except weight and balance, which has a text for
  // each of its states. The trip block comes last and depends only on trip_ being set.
  void MessageLines() {
    // Legs that cannot be flown, named as the screen's banner names them.
    const std::vector<std::string> unflyable = LegNames(p_, [](const PlanLeg& leg) { return !leg.Flyable; });
    if (!unflyable.empty()) {
      Line(std::string("WARNING - ") + kNotFlyableBanner + " - the following leg(s) cannot be flown as planned:");
      LegListLines(unflyable);
    }
    switch (p_.Reserve) {
      case FuelReserve::kUnknown: Line("WARNING - FUEL RESERVE AT DESTINATION CANNOT BE COMPUTED!"); break;
      case FuelReserve::kExhausted:
      case FuelReserve::kWarning:
        Line(std::string("WARNING - RESERVE FUEL SUPPLY IS") + " INADEQUATE FOR THIS FLIGHT!!!");
        break;
      case FuelReserve::kCaution: Line("CAUTION - Check fuel reserves!"); break;
      case FuelReserve::kAmple: break;
    }
    if (p_.OxygenAlert) Line("CAUTION - Check oxygen requirements");
    const std::vector<std::string> violating = LegNames(p_, [](const PlanLeg& leg) { return leg.AltitudeAlert; });
    if (!violating.empty()) {
      Line(std::string("CAUTION - Check hemispheric cruising altitude rule") + " for the following leg(s):");
      LegListLines(violating);
    }
    WeightAndBalanceLines();
    if (trip_ != nullptr) TripLines();
  }

  void WeightAndBalanceLines() {
    switch (p_.Wb) {
      case WeightBalance::kOutsideLimits: {
        std::string line = "WARNING - WT & BAL - ";
        // Weight and centre of gravity can both be out, so the two texts share a line, kept apart
        // by the blanks that end the first.
        if (p_.OverGross) {
          line += "GROSS WT EXCEEDED BY " + FormatFixed(p_.OverGrossBy, 0, 1) + " LBS!  ";
        }
        if (p_.CgOutside) line += "CG LIMITS EXCEEDED!";
        Line(line);
        break;
      }
      case WeightBalance::kWithinLimits:
        Line("NOTE - Weight and balance are within limits by " + FormatFixed(p_.UnderGrossBy, 0, 1) + " lbs.");
        break;
      case WeightBalance::kNotCalculated:
        Line("CAUTION - Weight and balance has not been calculated but is presumed to be");
        Line("          within limits at maximum gross weight.");
        break;
    }
  }

  // Reads trip_ without a check, so it may be called only when that is not null. An expense that
  // is not above zero gets no line.
  void TripLines() {
    const TripTotals& t = *trip_;
    Line("Trip information:");
    Line("    Total trip distance is " + FormatFixed(t.TripDistance, 0, 1) + " nm.");
    Line("    Estimated Hobbs time is " + FormatFixed(t.TripHobbsTime, 0, 1) + " hours.");
    Line("    Total fuel consumed is " + FormatFixed(t.TripFuelUsed, 0, 1) + " gallons.");
    if (t.TripFuelExpense > 0) {
      Line("    Estimated trip fuel expense is $ " + FormatFixed(t.TripFuelExpense, 0, 2));
    }
    if (t.TripAircraftExpense > 0) {
      Line("    Estimated trip aircraft expense is $ " + FormatFixed(t.TripAircraftExpense, 0, 2));
    }
  }

  PrintJob& job_;
  const Plan& p_;
  const TripTotals* trip_;  // null: not a trip of several routings
};

// The form from its first empty line to the closing codes, in `mode`: the bytes
// the printer receives after the dialog's ESC F.
void WriteFlightPlanForm(PrintJob& job, const Plan& plan, const TripTotals* trip, PrintMode mode,
                         const std::string& date) {
  if (mode == PrintMode::kEmphasized) job.PrinterWrite(kEmphasizedOn);
  if (mode == PrintMode::kElite) {
    job.PrinterWrite(kEliteMargin);
    job.PrinterWrite(kElite);
  }
  Form(job, plan, trip).Write(date);
}

void ClearBelowTitle(Console& con) {
  // The window is narrowed to rows 2 to 25 so that clearing spares the title in row 1, then
  // widened again so that later coordinates count from the top of the screen.
  con.SetWindow(1, 2, 80, 25);
  con.ClearWindow();
  con.SetWindow(1, 1, 80, 25);
}

}  // namespace

std::string FormDate(int year, int month, int day) {
  // 7 March 2026 gives " 3/ 7/26": month and day are padded with a blank, the year with a zero, so
  // that 2005 ends in 05.
  return FormatInt(month, 2) + "/" + FormatInt(day, 2) + "/" + TwoDigits(year % 100);
}

void PrintFlightPlan(Session& session, const Plan& plan, const TripTotals& trip, bool with_trip) {
  Console& con = session.con;
  con.ShowTitle("Print the Flight Plan");
  // Read once, so that the form and the drawn pages carry the same day even if midnight passes
  // while the question is open.
  const DateTime today = con.Today();
  const std::string date = FormDate(today.year, today.month, today.day);
  std::unique_ptr<PrintJob> job = session.printer->StartJob("PLAN");
  // A long plan's form runs a few lines past a page: its PDF keeps it on one sheet.
  job->KeepFormsOnOneSheet();
  job->PrinterWrite(kEmphasizedOff);

  ClearBelowTitle(con);
  con.DrawBox(20, 11, 60, 13);
  con.WriteAt(23, 12, kYellow, "Set emphasized print mode (Y/N)?  N");
  con.ShowFooter("Press ESC to cancel and return to options menu.");
  // Puts the cursor on the N offered as the answer: the text starts in column 23 and the N is its
  // 35th character, 23 + 34 = 57.
  con.MoveCursor(57, 12);
  const char answer = con.WaitKey();
  // Cancelled: the job is dropped unfinished, so nothing is kept or printed.
  if (answer == key::kEsc) return;

  // A key other than Y, E or Esc counts as the N on the screen. E selects elite, which the
  // question does not mention.
  PrintMode mode = PrintMode::kStandard;
  if (answer == 'Y' || answer == 'y') mode = PrintMode::kEmphasized;
  if (answer == 'E' || answer == 'e') mode = PrintMode::kElite;

  ClearBelowTitle(con);
  con.DrawBox(20, 11, 60, 14);
  con.WriteAt(27, 12, kYellow, "Flight plan printing...");
  switch (mode) {
    case PrintMode::kEmphasized: con.WriteAt(26, 13, kYellow, "...in emphasized print mode."); break;
    case PrintMode::kElite: con.WriteAt(28, 13, kYellow, "...in elite print mode."); break;
    case PrintMode::kStandard: con.WriteAt(27, 13, kYellow, "...in standard print mode."); break;
  }
  PrintProgress progress(con, *job, 15, kYellow);
  WriteFlightPlanForm(*job, plan, with_trip ? &trip : nullptr, mode, date);
  // The PDF goes on with the nav log (and the envelope) drawn from the same plan.
  for (DrawnPage& page : PlanPages(plan, today)) job->AddDrawnPage(std::move(page));
  // Completes the job, so it has to come after the form and the drawn pages. Leaving the function
  // before this point drops the job, as Esc does.
  const PrintResult result = job->Finish();
  progress.Done();
  // Where the job went, or why it did not, one block centred on its longest line.
  std::size_t widest = 0;
  // Capped at 78 like the text written below, so that the subtraction from 80 cannot wrap around:
  // a widest line of 40 starts the block in column 20, one of 78 in column 1.
  for (const std::string& line : result.lines) widest = std::max(widest, std::min<std::size_t>(line.size(), 78));
  int row = 16;
  for (const std::string& line : result.lines) {
    // Rows 16 to 23 hold eight lines; further ones are not shown.
    if (row > 23) break;
    con.WriteAt(static_cast<int>((80 - widest) / 2), row++, result.ok ? kLightCyan : kLightRed, CutTo(line, 78));
  }
  con.PressAnyKey();
  con.ReleaseHeldKeys();
}

}  // namespace aero
