#include "plan_pages/nav_log_page.h"

#include <array>
#include <cmath>

#include "planning/plan_text.h"
#include "util/format.h"
#include "waypoints/wpt_record.h"

namespace aero {

namespace {

// Landscape US letter, half-inch margins.
constexpr double kWidth = 792, kLeft = 36, kRight = 756;
constexpr double kTableTop = 118, kHeadHeight = 26, kRowHeight = 24;
constexpr double kText = 7.5, kSmall = 6;

enum Col {
  kCheckpoint, kFreq, kAlt, kTc, kWind, kTas, kWca, kTh, kVar, kMh, kDist, kRem, kGs, kEte, kEteAcc, kEta, kAta,
  kFuel, kFuelRem, kActFuel, kColumns
};
struct Column {
  const char* head1;
  const char* head2;
  double width;
  bool left;  // text from the left edge; numbers are right-aligned
};
constexpr std::array<Column, kColumns> kCols = {{
    {"Checkpoint", "", 84, true}, {"Freq", "", 62, true}, {"Alt", "ft", 34, false},
    {"TC", "", 24, false},        {"Wind", "", 38, false}, {"TAS", "kt", 26, false},
    {"WCA", "", 24, false},       {"TH", "", 24, false},  {"Var", "", 26, false},
    {"MH", "", 24, false},        {"Dist", "leg", 34, false}, {"Dist", "rem", 34, false},
    {"GS", "kt", 26, false},      {"ETE", "", 32, false}, {"ETE", "total", 32, false},
    {"ETA", "", 40, false},       {"ATA", "", 40, false}, {"Fuel", "leg", 30, false},
    {"Fuel", "rem", 30, false},   {"Actual", "fuel", 56, false},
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

std::string WcaText(const PlanLeg& leg) {
  if (!leg.HasWca) return Unavailable(3);
  if (leg.LegWca == 0) return "0";
  return leg.LegWcaSign + FormatInt(leg.LegWca);
}

std::string VarText(double var) {
  const std::string degrees = FormatFixed(std::fabs(var), 0, 0);
  if (degrees == "0") return "0";
  return degrees + (var > 0 ? "W" : "E");
}

std::string Fitted(double value, int width, int decimals) { return Trim(FormatFitted(value, width, decimals)); }

std::string FreqText(const RoutePoint& point) {
  const std::string freq = Trim(point.RouteFreq);
  if (freq.empty()) return "";
  return freq + " " + Trim(ComNavLabel(point.RouteType));
}

void Checkpoint(Canvas& c, double top, const RoutePoint& point) {
  Cell(c, kCheckpoint, top + 10, point.RouteId, true);
  Cell(c, kCheckpoint, top + 19, Trim(point.RouteName), false, kSmall);
  Cell(c, kFreq, top + 10, FreqText(point));
}

// Leg k's row, with the point it ends at as its checkpoint.
void LegRow(Canvas& c, const Plan& p, int k, double top) {
  const PlanLeg& leg = p.legs[k];
  const double y = top + 10;
  Checkpoint(c, top, p.points.at(k + 1));
  Cell(c, kAlt, y, Fitted(leg.LegAltitude, 5, 0));
  Cell(c, kTc, y, leg.HasCourse ? leg.LegTrueCourseText : Unavailable(3));
  Cell(c, kWind, y, FormatWind(leg.LegWindDir, leg.LegWindSpeed));
  Cell(c, kTas, y, FormatInt(p.PlanCruiseSpeed));
  Cell(c, kWca, y, WcaText(leg));
  Cell(c, kTh, y, leg.HasCourse && leg.HasWca ? leg.LegTrueHeadingText : Unavailable(3));
  Cell(c, kVar, y, VarText(leg.LegMagVar));
  Cell(c, kMh, y, leg.HasCourse && leg.HasWca ? leg.LegMagHeadingText : Unavailable(3));
  Cell(c, kDist, y, Fitted(leg.LegDistance, 6, 1));
  Cell(c, kRem, y, Fitted(leg.LegDistRemaining, 6, 1));
  Cell(c, kGs, y, leg.HasGroundSpeed ? Fitted(leg.LegGroundSpeed, 4, 0) : Unavailable(4));
  Cell(c, kEte, y, Trim(FittedPlanTime(leg.LegEteHours, leg.LegEteMinutes, leg.Flyable)));
  Cell(c, kEteAcc, y, Trim(FittedPlanTime(leg.LegEteAccumHours, leg.LegEteAccumMinutes, leg.AccumKnown)));
  Cell(c, kFuel, y, leg.Flyable ? Fitted(leg.LegFuel, 5, 1) : Unavailable(5));
  Cell(c, kFuelRem, y, leg.AccumKnown ? Fitted(leg.LegFuelRemaining, 5, 1) : Unavailable(5));
  const std::string problem = LegProblem(leg);
  if (!problem.empty()) {
    // Across the lower half of the row, under its figures: a banner in the row.
    c.SetColor(1, 1, 1);
    c.Rect(ColumnLeft(kAlt) + 0.5, top + 12.5, ColumnLeft(kColumns) - ColumnLeft(kAlt) - 1, kRowHeight - 13, true);
    c.SetColor(0.8, 0, 0);
    c.Text(ColumnLeft(kAlt) + 3, top + 20, kText, true, "CANNOT BE FLOWN: " + problem, Canvas::Align::kLeft);
    c.SetColor(0, 0, 0);
  }
}

void DepartureRow(Canvas& c, const Plan& p, double top) {
  Checkpoint(c, top, p.Departure());
  Cell(c, kRem, top + 10, Fitted(p.PlanDistance, 6, 1));
  Cell(c, kFuelRem, top + 10, Fitted(p.FuelOnBoard, 5, 1));
}

void Grid(Canvas& c, int rows) {
  const double bottom = kTableTop + kHeadHeight + rows * kRowHeight;
  c.SetLineWidth(0.4);
  c.SetColor(0.93, 0.93, 0.93);
  c.Rect(ColumnLeft(kEta), kTableTop + kHeadHeight, kCols[kEta].width + kCols[kAta].width,
         rows * kRowHeight, true);
  c.Rect(ColumnLeft(kActFuel), kTableTop + kHeadHeight, kCols[kActFuel].width, rows * kRowHeight, true);
  c.SetColor(0, 0, 0);
  c.Rect(kLeft, kTableTop, kRight - kLeft, bottom - kTableTop, false);
  for (int col = 1; col < kColumns; ++col) c.Line(ColumnLeft(col), kTableTop, ColumnLeft(col), bottom);
  for (int row = 0; row <= rows; ++row) {
    const double y = kTableTop + kHeadHeight + row * kRowHeight;
    c.Line(kLeft, y, kRight, y);
  }
  for (int col = 0; col < kColumns; ++col) {
    Cell(c, col, kTableTop + 11, kCols[col].head1, true);
    Cell(c, col, kTableTop + 21, kCols[col].head2, false, kSmall);
  }
}

void Header(Canvas& c, const Plan& p) {
  c.Text(kLeft, 50, 16, true, "NAV LOG", Canvas::Align::kLeft);
  c.Text(kRight, 50, kText, false, p.points.empty() ? "" : p.Departure().RouteId + " to " + p.Destination().RouteId,
         Canvas::Align::kRight);
  const auto line = [&](double y, const std::string& text) { c.Text(kLeft, y, 8, false, text, Canvas::Align::kLeft); };
  line(68, "Aircraft: " + Trim(p.PlanAircraftName) + "   Climb/cruise speeds: " + FormatInt(p.PlanClimbSpeed) + "/" +
               FormatInt(p.PlanCruiseSpeed) + " kts   Power: " + FormatFixed(p.CruisePower, 0, 0) +
               " %   Fuel on board: " + Fitted(p.FuelOnBoard, 6, 1) + " gal   Reserve at destination: " +
               Trim(FittedPlanTime(p.ReserveHours, p.ReserveMinutes, p.ReserveKnown)) + ", " +
               (p.FuelRemainingKnown ? Fitted(p.FuelRemaining, 5, 1) : Unavailable(5)) + " gal");
  const RoutePoint& dep = p.Departure();
  line(82, "Departure: " + dep.RouteId + " " + Trim(dep.RouteName) + ", elevation " + FormatInt(dep.RouteElev) +
               " ft, temp " + Fitted(p.DepartureTemp, 3, 0) + " F, density altitude " +
               Fitted(p.DepartureDensityAlt, 5, 0) + " ft, takeoff roll/50': " +
               (p.TakeoffKnown ? Fitted(p.TakeoffRoll, 5, 0) + "/" + Fitted(p.TakeoffFiftyFoot, 5, 0) + " ft"
                               : "Not Avail"));
  const RoutePoint& dest = p.Destination();
  line(96, "Destination: " + dest.RouteId + " " + Trim(dest.RouteName) + ", elevation " + FormatInt(dest.RouteElev) +
               " ft" + (p.DestinationTpaTyped ? ", TPA " + Trim(dest.RouteTpa) + " ft" : "") +
               (p.DescentKnown ? ", start " + Fitted(p.DescentRate, 4, 0) + " fpm descent at " +
                                     Fitted(p.DescentDistance, 5, 1) + " nm"
                               : ""));
}

void Totals(Canvas& c, const Plan& p, double top) {
  const double y = top + 12;
  c.Text(ColumnLeft(kCheckpoint) + 3, y, kText, true, "Totals", Canvas::Align::kLeft);
  Cell(c, kDist, y, Fitted(p.PlanDistance, 6, 1), true);
  Cell(c, kEte, y, Trim(FittedPlanTime(p.PlanHours, p.PlanMinutes, p.TotalsKnown)), true);
  Cell(c, kFuel, y, p.TotalsKnown ? Fitted(p.PlanFuelUsed, 5, 1) : Unavailable(5), true);
  const double y2 = top + 26;
  c.Text(ColumnLeft(kCheckpoint) + 3, y2, kText, false, "Remaining at destination", Canvas::Align::kLeft);
  Cell(c, kDist, y2, p.ReserveKnown ? Fitted(p.ReserveRange, 6, 1) : Unavailable(6));
  Cell(c, kEte, y2, Trim(FittedPlanTime(p.ReserveHours, p.ReserveMinutes, p.ReserveKnown)));
  Cell(c, kFuel, y2, p.FuelRemainingKnown ? Fitted(p.FuelRemaining, 5, 1) : Unavailable(5));
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

void Footer(Canvas& c, const Plan& p, double top) {
  double y = top;
  c.Text(kLeft, y, 8, true, "ALERTS", Canvas::Align::kLeft);
  const std::vector<std::string> lines = AlertLines(p);
  if (lines.empty()) c.Text(kLeft + 50, y, 8, false, "None.", Canvas::Align::kLeft);
  for (const std::string& line : lines) {
    c.Text(kLeft + 50, y, 8, false, line, Canvas::Align::kLeft);
    y += 11;
  }
  c.Text(kWidth / 2, 590, kSmall, false, "ETA, ATA and actual fuel are for the pilot to fill in.",
         Canvas::Align::kCentre);
}

void DrawNavLog(Canvas& c, const Plan& p) {
  if (p.points.empty()) return;
  Header(c, p);
  const int rows = p.LegCount() + 1;
  Grid(c, rows);
  DepartureRow(c, p, kTableTop + kHeadHeight);
  for (int k = 0; k < p.LegCount(); ++k) LegRow(c, p, k, kTableTop + kHeadHeight + (k + 1) * kRowHeight);
  const double below = kTableTop + kHeadHeight + rows * kRowHeight;
  Totals(c, p, below);
  Footer(c, p, below + 46);
}

}  // namespace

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

DrawnPage NavLogPage(const Plan& plan) {
  return {true, [plan](Canvas& c) { DrawNavLog(c, plan); }};
}

std::vector<DrawnPage> PlanPages(const Plan& plan) {
  std::vector<DrawnPage> pages{NavLogPage(plan)};
  if (plan.LoadedGrossWeight > 0) pages.push_back(EnvelopePage(plan));
  return pages;
}

}  // namespace aero
