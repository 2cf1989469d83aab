#include "plan_pages/nav_log_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <memory>

#include "planning/plan_text.h"
#include "util/format.h"
#include "weather/report_text.h"
#include "waypoints/wpt_record.h"

namespace aero {

namespace {

// Landscape US letter, half-inch margins at the sides.
constexpr double kWidth = 792, kLeft = 36, kRight = 756;
constexpr double kTableTop = 128, kHeadHeight = 24, kRowHeight = 20;
// Rows of the table a sheet holds, the departure's included: the last sheet with
// room below for the totals, the alerts and the legend, the others without.
constexpr int kRowsOnLastSheet = 14, kRowsPerSheet = 21;
constexpr double kText = 7.5, kSmall = 6, kHeading = 7.5, kAlertText = 8;
constexpr double kAlertIndent = 50, kAlertLine = 9.5;

enum Col {
  kCheckpoint, kFreq, kAlt, kTc, kWind, kTas, kWca, kTh, kVar, kMh, kDev, kCh, kDist, kRem, kGs, kGsActual,
  kEte, kAte, kEteAcc, kEta, kAta, kFuel, kFuelRem, kActFuel, kColumns
};
struct Column {
  const char* head1;
  const char* head2;
  double width;
  bool left;       // text from the left edge; numbers are right-aligned
  bool by_pilot;   // blank, shaded: the pilot fills it in
};
constexpr std::array<Column, kColumns> kCols = {{
    {"Checkpoint", "", 70, true, false}, {"Freq", "", 50, true, false},   {"Alt", "ft", 30, false, false},
    {"TC", "", 22, false, false},        {"Wind", "", 34, false, false},  {"TAS", "kt", 22, false, false},
    {"WCA", "", 22, false, false},       {"TH", "", 22, false, false},    {"Var", "", 24, false, false},
    {"MH", "", 22, false, false},        {"Dev", "", 20, false, true},    {"CH", "", 22, false, true},
    {"Dist", "leg", 34, false, false},   {"Dist", "rem", 34, false, false}, {"GS", "est", 22, false, false},
    {"GS", "act", 24, false, true},      {"ETE", "", 30, false, false},   {"ATE", "", 30, false, true},
    {"ETE", "total", 30, false, false},  {"ETA", "", 32, false, false},   {"ATA", "", 32, false, true},
    {"Fuel", "leg", 30, false, false},   {"Fuel", "rem", 30, false, false}, {"Fuel", "actual", 32, false, true},
}};

double ColumnLeft(int col) {
  double x = kLeft;
  for (int n = 0; n < col; ++n) x += kCols[n].width;
  return x;
}

void Cell(Canvas& c, int col, double baseline, const std::string& text, bool bold = false, double size = kText) {
  if (text.empty()) return;
  if (kCols[col].left) {
    c.Text(ColumnLeft(col) + 3, baseline, size, bold, text, Canvas::Align::kLeft);
  } else {
    c.Text(ColumnLeft(col) + kCols[col].width - 3, baseline, size, bold, text, Canvas::Align::kRight);
  }
}

std::string Fitted(double value, int width, int decimals) { return Trim(FormatFitted(value, width, decimals)); }

std::string ThreeDigits(int degrees) { return FormatInt(degrees + 1000).substr(1); }

std::string WcaText(int wca) { return wca == 0 ? "0" : (wca > 0 ? "+" : "") + FormatInt(wca); }

std::string VarText(int var) {
  if (var == 0) return "0";
  return FormatInt(std::abs(var)) + (var > 0 ? "W" : "E");
}

std::string DateText(const DateTime& d) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int month = d.month >= 1 && d.month <= 12 ? d.month : 1;
  return FormatInt(d.day) + " " + kMonths[month - 1] + " " + FormatInt(d.year);
}

template <typename Point>
void Checkpoint(Canvas& c, double top, const Point& point) {
  Cell(c, kCheckpoint, top + 9, point.RouteId, true);
  Cell(c, kCheckpoint, top + 17, Trim(point.RouteName), false, kSmall);
  Cell(c, kFreq, top + 9, Trim(point.RouteFreq));
  if (!Trim(point.RouteFreq).empty()) Cell(c, kFreq, top + 17, Trim(ComNavLabel(point.RouteType)), false, kSmall);
}

// Across the lower half of the row, under its figures: a banner in the row.
void ProblemBanner(Canvas& c, double top, const std::string& problem) {
  c.SetColor(1, 1, 1);
  c.Rect(ColumnLeft(kAlt) + 0.5, top + 11, ColumnLeft(kColumns) - ColumnLeft(kAlt) - 1, kRowHeight - 11.5, true);
  c.SetColor(0.8, 0, 0);
  c.Text(ColumnLeft(kAlt) + 3, top + 17.5, kSmall + 0.5, true, "CANNOT BE FLOWN: " + problem, Canvas::Align::kLeft);
  c.SetColor(0, 0, 0);
}

// The first point reached below the reserve: its fuel framed and named.
void ReserveMark(Canvas& c, double top) {
  c.SetColor(0.8, 0, 0);
  c.SetLineWidth(1);
  c.Rect(ColumnLeft(kFuelRem) + 1, top + 1, kCols[kFuelRem].width - 2, kRowHeight - 2, false);
  Cell(c, kFuelRem, top + 17, "RESERVE", true, kSmall - 1);
  c.SetColor(0, 0, 0);
  c.SetLineWidth(0.4);
}

// The way from the row before to this row's point, and what is left there.
void WayCells(Canvas& c, const NavLogRow& row, double y) {
  Cell(c, kAlt, y, Fitted(row.Altitude, 5, 0));
  Cell(c, kTc, y, row.HasCourse ? ThreeDigits(row.TrueCourse) : Unavailable(3));
  Cell(c, kWind, y, FormatWind(row.WindDir, row.WindSpeed));
  Cell(c, kTas, y, row.Tas > 0 ? FormatInt(row.Tas) : Unavailable(3));
  Cell(c, kWca, y, row.HasWca ? WcaText(row.Wca) : Unavailable(3));
  const bool heading = row.HasCourse && row.HasWca;
  Cell(c, kTh, y, heading ? ThreeDigits(row.TrueHeading) : Unavailable(3));
  Cell(c, kVar, y, VarText(row.MagVar));
  Cell(c, kMh, y, heading ? ThreeDigits(row.MagHeading) : Unavailable(3));
  Cell(c, kDist, y, row.HasDistance ? Fitted(row.Distance, 6, 1) : Unavailable(6));
  Cell(c, kRem, y, row.DistRemainingKnown ? Fitted(row.DistRemaining, 6, 1) : Unavailable(6));
  Cell(c, kGs, y, row.HasGroundSpeed ? Fitted(row.GroundSpeed, 4, 0) : Unavailable(3));
  Cell(c, kEte, y, Trim(FittedPlanTime(row.EteHours, row.EteMinutes, row.Flyable)));
  Cell(c, kEteAcc, y, Trim(FittedPlanTime(row.EteAccumHours, row.EteAccumMinutes, row.AccumKnown)));
  Cell(c, kEta, y, row.EtaText);
  Cell(c, kFuel, y, row.Flyable ? Fitted(row.Fuel, 5, 1) : Unavailable(5));
  Cell(c, kFuelRem, y, row.AccumKnown ? Fitted(row.FuelRemaining, 5, 1) : Unavailable(5));
}

void NavLogRowCells(Canvas& c, const Plan& p, const NavLogRow& row, double top) {
  if (row.Kind == NavLogPoint::kCheckpoint) {
    Checkpoint(c, top, p.points.at(row.LegIndex + 1));
  } else {
    Cell(c, kCheckpoint, top + 9, row.Name, true);
    Cell(c, kCheckpoint, top + 17, row.Description, false, kSmall);
  }
  WayCells(c, row, top + 9);
  if (row.Climbing) Cell(c, kAlt, top + 17, "climb", false, kSmall);
  if (row.Descending) Cell(c, kAlt, top + 17, "descent", false, kSmall);
  if (row.BelowReserve) ReserveMark(c, top);
  const std::string problem = LegProblem(p.legs.at(row.LegIndex));
  if (!problem.empty() && row.Kind == NavLogPoint::kCheckpoint) ProblemBanner(c, top, problem);
}

void DepartureRow(Canvas& c, const Plan& p, double top) {
  Checkpoint(c, top, p.Departure());
  Cell(c, kRem, top + 9, p.DistanceKnown ? Fitted(p.PlanDistance, 6, 1) : Unavailable(6));
  Cell(c, kFuelRem, top + 9, Fitted(p.FuelOnBoard, 5, 1));
}

void Grid(Canvas& c, int rows) {
  const double bottom = kTableTop + kHeadHeight + rows * kRowHeight;
  c.SetLineWidth(0.4);
  c.SetColor(0.93, 0.93, 0.93);
  for (int col = 0; col < kColumns; ++col) {
    if (kCols[col].by_pilot) c.Rect(ColumnLeft(col), kTableTop + kHeadHeight, kCols[col].width, rows * kRowHeight, true);
  }
  c.SetColor(0, 0, 0);
  c.Rect(kLeft, kTableTop, kRight - kLeft, bottom - kTableTop, false);
  for (int col = 1; col < kColumns; ++col) c.Line(ColumnLeft(col), kTableTop, ColumnLeft(col), bottom);
  for (int row = 0; row <= rows; ++row) {
    const double y = kTableTop + kHeadHeight + row * kRowHeight;
    c.Line(kLeft, y, kRight, y);
  }
  for (int col = 0; col < kColumns; ++col) {
    Cell(c, col, kTableTop + 10, kCols[col].head1, true);
    Cell(c, col, kTableTop + 19, kCols[col].head2, false, kSmall);
  }
}

// A box with its label in the corner and what the plan knows of it, if anything.
void Box(Canvas& c, double x, double width, const std::string& label, const std::string& value) {
  constexpr double kTop = 26, kHeight = 34;
  c.SetLineWidth(0.8);
  c.Rect(x, kTop, width, kHeight, false);
  c.Text(x + 3, kTop + 8, kSmall, true, label, Canvas::Align::kLeft);
  c.Text(x + width / 2, kTop + 26, 11, true, value, Canvas::Align::kCentre);
  c.SetLineWidth(0.4);
}

std::string AircraftLine(const Plan& p) {
  const std::string registration = Trim(p.LoadedRegistration);
  return "Aircraft: " + Trim(p.PlanAircraftName) +
         (p.LoadedGrossWeight > 0 && !registration.empty() ? ", " + registration : "") +
         "   Climb/cruise speeds: " + FormatInt(p.PlanClimbSpeed) + "/" + FormatInt(p.PlanCruiseSpeed) +
         " kts   Power: " + FormatFixed(p.CruisePower, 0, 0) + " %";
}

std::string FuelLine(const Plan& p) {
  const auto gal = [](bool known, double value) { return known ? Fitted(value, 5, 1) : Unavailable(5); };
  return "Fuel required: " + gal(p.FuelRequiredKnown, p.FuelRequired) + " gal (trip " +
         gal(p.TotalsKnown, p.PlanFuelUsed) + " + reserve " + gal(p.ReserveFuelKnown, p.ReserveFuel) + " for " +
         FormatFixed(p.ReserveFuelMinutes, 0, 0) + " min) against " + Fitted(p.FuelOnBoard, 6, 1) +
         " gal on board;  at the destination " + gal(p.FuelRemainingKnown, p.FuelRemaining) + " gal, " +
         Trim(FittedPlanTime(p.ReserveHours, p.ReserveMinutes, p.ReserveKnown));
}

// The lines of the ends' weather and runways under the fuel line, and under
// them the takeoff warning in red (a caution in orange).
void EndsLines(Canvas& c, const std::optional<RunwaysBrief>& ends) {
  if (!ends) {
    c.Text(kLeft, 98, kHeading, false, "Departure and destination: no runways and no weather reports are kept.",
           Canvas::Align::kLeft);
    return;
  }
  c.Text(kLeft, 98, kHeading, false, AirportWeatherLine(*ends, ends->departure), Canvas::Align::kLeft);
  c.Text(kLeft, 108, kHeading, false, AirportWeatherLine(*ends, ends->destination), Canvas::Align::kLeft);
  const std::string warning = TakeoffWarningLine(*ends);
  if (warning.empty()) return;
  const bool exceeds = warning.rfind(kTakeoffExceedsText, 0) == 0;
  c.SetColor(exceeds ? 0.8 : 0.85, exceeds ? 0 : 0.45, 0);
  c.Text(kLeft, 118, kHeading, true, warning, Canvas::Align::kLeft);
  c.SetColor(0, 0, 0);
}

// ", altimeter 30.42 (METAR 251853Z)" when the density altitude and the
// takeoff were worked from a report's setting, else nothing. The line names
// the station already, and must leave room for a long airport name.
std::string DepartureAltimeterText(const Plan& p) {
  if (!p.DepartureAltimeter) return "";
  const std::string& report = p.DepartureReport;  // "METAR KSEZ 251853Z"
  const std::string kind = report.substr(0, report.find(' '));
  const std::string issued = report.substr(report.rfind(' ') + 1);
  return ", altimeter " + FormatFixed(*p.DepartureAltimeter, 0, 2) + " (" + kind + " " + issued + ")";
}

void Header(Canvas& c, const Plan& p, const DateTime& printed, const std::optional<RunwaysBrief>& ends, int sheet,
            int sheets) {
  c.Text(kLeft, 44, 16, true, "NAV LOG", Canvas::Align::kLeft);
  // The flight's date where it has a departure time, else the day it is printed.
  const std::string date = p.FlightDateText.empty() ? DateText(printed) : p.FlightDateText;
  std::string title = p.Departure().RouteId + " to " + p.Destination().RouteId + "     Date: " + date;
  if (sheets > 1) title += "     page " + FormatInt(sheet) + " of " + FormatInt(sheets);
  c.Text(kLeft + 96, 44, 9, true, title, Canvas::Align::kLeft);
  Box(c, 596, 78, "ETD", p.EtdText);
  Box(c, 678, 78, "TIME OFF", "");
  const auto line = [&](double y, const std::string& text) {
    c.Text(kLeft, y, kHeading, false, text, Canvas::Align::kLeft);
  };
  line(58, AircraftLine(p));
  const auto& dep = p.Departure();
  line(68, "Departure: " + dep.RouteId + " " + Trim(dep.RouteName) + ", elevation " + FormatInt(dep.RouteElev) +
               " ft, temp " + Fitted(p.DepartureTemp, 3, 0) + " F" + DepartureAltimeterText(p) + ", density altitude " +
               Fitted(p.DepartureDensityAlt, 5, 0) + " ft, takeoff roll/50': " +
               (p.TakeoffKnown ? Fitted(p.TakeoffRoll, 5, 0) + "/" + Fitted(p.TakeoffFiftyFoot, 5, 0) + " ft"
                               : "Not Avail"));
  const auto& dest = p.Destination();
  line(78, "Destination: " + dest.RouteId + " " + Trim(dest.RouteName) + ", elevation " + FormatInt(dest.RouteElev) +
               " ft" + (p.DestinationTpaTyped ? ", TPA " + Trim(dest.RouteTpa) + " ft" : "") + ", start " +
               Fitted(p.DescentRate, 4, 0) + " fpm descent at " +
               (p.DescentKnown ? Fitted(p.DescentDistance, 5, 1) : Unavailable(5)) + " nm");
  line(88, FuelLine(p));
  EndsLines(c, ends);
}

void Totals(Canvas& c, const Plan& p, double top) {
  const double y = top + 12;
  c.Text(ColumnLeft(kCheckpoint) + 3, y, kText, true, "Totals", Canvas::Align::kLeft);
  Cell(c, kDist, y, p.DistanceKnown ? Fitted(p.PlanDistance, 6, 1) : Unavailable(6), true);
  Cell(c, kEte, y, Trim(FittedPlanTime(p.PlanHours, p.PlanMinutes, p.TotalsKnown)), true);
  Cell(c, kFuel, y, p.TotalsKnown ? Fitted(p.PlanFuelUsed, 5, 1) : Unavailable(5), true);
  const double y2 = top + 24;
  c.Text(ColumnLeft(kCheckpoint) + 3, y2, kText, false, "Remaining at destination", Canvas::Align::kLeft);
  Cell(c, kDist, y2, p.RangeKnown ? Fitted(p.ReserveRange, 6, 1) : Unavailable(6));
  Cell(c, kEte, y2, Trim(FittedPlanTime(p.ReserveHours, p.ReserveMinutes, p.ReserveKnown)));
  Cell(c, kFuel, y2, p.FuelRemainingKnown ? Fitted(p.FuelRemaining, 5, 1) : Unavailable(5));
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

void Alerts(Canvas& c, const Plan& p, double top) {
  double y = top;
  c.Text(kLeft, y, kAlertText, true, "ALERTS", Canvas::Align::kLeft);
  const std::vector<std::string> alerts = AlertLines(p);
  if (alerts.empty()) c.Text(kLeft + kAlertIndent, y, kAlertText, false, "None.", Canvas::Align::kLeft);
  const auto measure = [&c](const std::string& text) { return c.TextWidth(kAlertText, false, text); };
  for (const std::string& alert : alerts) {
    for (const std::string& line : WrapText(alert, kRight - kLeft - kAlertIndent, measure)) {
      c.Text(kLeft + kAlertIndent, y, kAlertText, false, line, Canvas::Align::kLeft);
      y += kAlertLine;
    }
  }
}

void Legend(Canvas& c, const Plan& p) {
  std::string legend = "Dev, CH, GS act, ATE, ATA and actual fuel are for the pilot to fill in.";
  for (const NavLogRow& row : p.NavLog) {
    if (!row.BelowReserve) continue;
    legend += "   RESERVE: the first point reached with less than the " + FormatFixed(p.ReserveFuelMinutes, 0, 0) +
              "-minute reserve (" + Fitted(p.ReserveFuel, 5, 1) + " gal) on board.";
    break;
  }
  c.Text(kWidth / 2, 596, kSmall, false, legend, Canvas::Align::kCentre);
}

// The table rows (the departure's first) of each sheet: as many as a sheet holds,
// the last sheet no more than leave it room for the totals and the alerts.
std::vector<int> RowsOfSheets(int table_rows) {
  std::vector<int> rows;
  int left = table_rows;
  while (left > kRowsOnLastSheet) {
    const int here = std::min(kRowsPerSheet, left - 1);
    rows.push_back(here);
    left -= here;
  }
  rows.push_back(left);
  return rows;
}

// One sheet: the header, table rows from `first` on (row 0 is the departure),
// and on the last the totals, the alerts and the legend.
void DrawSheet(Canvas& c, const Plan& p, const DateTime& printed, const std::optional<RunwaysBrief>& ends, int first,
               int rows, int sheet, int sheets) {
  Header(c, p, printed, ends, sheet, sheets);
  Grid(c, rows);
  for (int n = 0; n < rows; ++n) {
    const double top = kTableTop + kHeadHeight + n * kRowHeight;
    if (first + n == 0) {
      DepartureRow(c, p, top);
    } else {
      NavLogRowCells(c, p, p.NavLog.at(static_cast<std::size_t>(first + n - 1)), top);
    }
  }
  if (sheet < sheets) return;
  const double below = kTableTop + kHeadHeight + rows * kRowHeight;
  Totals(c, p, below);
  Alerts(c, p, below + 44);
  Legend(c, p);
}


// Runs of spaces as one: the components are padded for the screen's columns.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
    out += ch;
  }
  return Trim(out);
}

// A report's kind and issue time as the report writes them: "METAR 251853Z".
std::string ReportName(const Report& r) {
  std::tm tm{};
  gmtime_r(&r.issued, &tm);
  return std::string(ReportKindName(r.kind)) + " " + TwoDigits(tm.tm_mday) + TwoDigits(tm.tm_hour) +
         TwoDigits(tm.tm_min) + "Z";
}

// Why an airport's report line has no report, in a few words.
std::string NoReportText(const AirportBrief& a) {
  if (a.wind_status == WindStatus::kNoReports) return "no weather reports are kept";
  return a.departure ? "no METAR is kept" : "no TAF for the arrival and no METAR are kept";
}

// The first runway with an end marked most into the wind, and that end.
std::pair<const RunwayBrief*, const EndBrief*> MostIntoWindEnd(const AirportBrief& a) {
  for (const RunwayBrief& r : a.runways) {
    for (const EndBrief& e : r.ends) {
      if (e.most_into_wind) return {&r, &e};
    }
  }
  return {nullptr, nullptr};
}

// The runway most into the wind with its components and length, or why none is named.
std::string RunwayText(const RunwaysBrief& b, const AirportBrief& a) {
  if (a.runways.empty()) return b.runways_kept ? "no runways of " + a.ident + " are kept" : "no runways are kept";
  const auto [runway, end] = MostIntoWindEnd(a);
  if (runway != nullptr) {
    return "Rwy " + end->ident + " most into the wind: " + Squeezed(HeadwindText(end->wind)) + " / " +
           Squeezed(CrosswindText(end->wind)) + ", " +
           (runway->length_ft ? FormatThousands(*runway->length_ft) + " ft" : std::string("length not known"));
  }
  switch (a.wind_status) {
    case WindStatus::kNoReports:
    case WindStatus::kNoReport: return "no wind for the runways";
    case WindStatus::kNoWind: return "the report gives no wind for the runways";
    case WindStatus::kVariable: return "a variable wind favours no runway";
    case WindStatus::kComponents: break;
  }
  return a.wind && a.wind->Calm() ? "calm: no runway favoured" : "no runway heading known";
}
}  // namespace

std::vector<std::string> WrapText(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (measure(longer) <= width) {
      line = longer;
    } else if (!line.empty()) {
      lines.push_back(line);
      line.clear();
      continue;  // the word again, on a line of its own
    } else {
      // A word wider than a whole line: as much of it as fits, the rest after.
      std::size_t fits = 1;
      while (fits < word.size() && measure(word.substr(0, fits + 1)) <= width) ++fits;
      lines.push_back(word.substr(0, fits));
      at += fits;
      continue;
    }
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string LegProblem(const PlanLeg& leg) {
  switch (leg.Status) {
    case LegStatus::kOk:
    case LegStatus::kZeroLength: return "";
    case LegStatus::kNoWindSolution: return "no wind solution at the cruise airspeed";
    case LegStatus::kAboveCeiling: return "the climb cannot reach this altitude";
    case LegStatus::kNoGroundSpeed: return "no ground speed left at this altitude";
    case LegStatus::kNoClimbWindSolution: return "no wind solution at the climb airspeed";
    case LegStatus::kNoSolution: return "no solution for this leg";
  }
  return "";
}

std::vector<std::string> AlertLines(const Plan& p) {
  std::vector<std::string> lines;
  switch (p.Reserve) {
    case FuelReserve::kExhausted:
      lines.push_back("FUEL WARNING: there is not enough fuel on board; it is exhausted before the destination.");
      break;
    case FuelReserve::kWarning:
      lines.push_back("FUEL WARNING: less than " + FormatFixed(p.Limits.ReserveWarningMinutes, 0, 0) +
                      " minutes of fuel (" + FormatFixed(p.EnduranceMinutes, 0, 0) +
                      " minutes) remaining at the destination.");
      break;
    case FuelReserve::kCaution:
      lines.push_back("FUEL CAUTION: only " + FormatFixed(p.EnduranceMinutes, 0, 0) +
                      " minutes of fuel remaining at the destination: check fuel reserves.");
      break;
    case FuelReserve::kUnknown:
      lines.push_back("FUEL: the reserve at the destination cannot be computed.");
      break;
    case FuelReserve::kAmple: break;
  }
  if (!p.Flyable) {
    lines.push_back("NOT FLYABLE as planned: " + Joined(LegNames(p, [](const PlanLeg& l) { return !l.Flyable; })) +
                    " (see its row).");
  }
  if (p.OxygenAlert) {
    lines.push_back("OXYGEN: some or all of the flight is at " + FormatThousands(p.Limits.OxygenAltitude) +
                    " feet or higher (" +
                    Joined(LegNames(p, [](const PlanLeg& l) { return l.OxygenAlert; })) + ").");
  }
  if (p.AltitudeAlert) {
    lines.push_back("ALTITUDE: possible hemispheric cruising altitude rule violation on " +
                    Joined(LegNames(p, [](const PlanLeg& l) { return l.AltitudeAlert; })) + ".");
  }
  if (p.WindsAlert) {
    lines.push_back("WINDS: winds aloft of " + FormatInt(p.Limits.HighWindSpeed) + " knots or more on " +
                    Joined(LegNames(p, [](const PlanLeg& l) { return l.WindsAlert; })) + ".");
  }
  if (p.Wb == WeightBalance::kNotCalculated) {
    lines.push_back("WEIGHT AND BALANCE: not calculated.");
  } else if (p.Wb == WeightBalance::kOutsideLimits) {
    lines.push_back(std::string("WEIGHT AND BALANCE: ") + (p.OverGross ? "over the maximum gross weight" : "") +
                    (p.OverGross && p.CgOutside ? "; " : "") + (p.CgOutside ? "CG outside the limits" : "") + ".");
  }
  return lines;
}

std::string AirportWeatherLine(const RunwaysBrief& b, const AirportBrief& a) {
  const StationWeather& w = a.weather;
  const std::string report = w.report ? ReportName(*w.report) + " " + ReportLine(*w.report, w.conditions)
                                      : NoReportText(a);
  return std::string(a.departure ? "Departure " : "Destination ") + a.ident + ": " + report + ";   " +
         RunwayText(b, a);
}

std::string TakeoffWarningLine(const RunwaysBrief& b) {
  const AirportBrief& a = b.departure;
  if (!b.takeoff_known) return "";
  std::vector<std::string> exceeding = a.exceeding, cautioned = a.cautioned;
  if (const RunwayBrief* runway = MostIntoWindEnd(a).first; runway != nullptr) {
    exceeding.clear();
    cautioned.clear();
    if (runway->takeoff == TakeoffVerdict::kExceeds) exceeding.push_back(runway->name);
    if (runway->takeoff == TakeoffVerdict::kCaution) cautioned.push_back(runway->name);
  }
  const std::string fifty = " (" + FormatThousands(b.takeoff_fifty_foot_ft) + " ft to clear 50 ft)";
  if (!exceeding.empty()) return std::string(kTakeoffExceedsText) + " " + Joined(exceeding) + fifty;
  if (!cautioned.empty()) {
    return "CAUTION: TAKEOFF DISTANCE OVER " + FormatFixed(kTakeoffCautionShare * 100, 0, 0) + "% OF RUNWAY " +
           Joined(cautioned) + fifty;
  }
  return "";
}

std::vector<DrawnPage> NavLogPages(const Plan& plan, const DateTime& printed,
                                   const std::optional<RunwaysBrief>& ends) {
  if (plan.points.empty()) return {};
  const auto shared = std::make_shared<const Plan>(plan);
  const auto shared_ends = std::make_shared<const std::optional<RunwaysBrief>>(ends);
  const std::vector<int> rows = RowsOfSheets(static_cast<int>(plan.NavLog.size()) + 1);
  const int sheets = static_cast<int>(rows.size());
  std::vector<DrawnPage> pages;
  int first = 0;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    const int here = rows[static_cast<std::size_t>(sheet - 1)];
    pages.push_back({true, [shared, shared_ends, printed, first, here, sheet, sheets](Canvas& c) {
                       DrawSheet(c, *shared, printed, *shared_ends, first, here, sheet, sheets);
                     }});
    first += here;
  }
  return pages;
}

std::vector<DrawnPage> PlanPages(const Plan& plan, const DateTime& printed,
                                 const std::optional<RunwaysBrief>& ends) {
  std::vector<DrawnPage> pages = NavLogPages(plan, printed, ends);
  if (plan.LoadedGrossWeight > 0) pages.push_back(EnvelopePage(plan));
  return pages;
}

}  // namespace aero
