#include "output/warnings.h"

#include <string>
#include <vector>

#include "console/colors.h"
#include "planning/plan_text.h"
#include "util/format.h"

namespace aero {
namespace {

constexpr int kListLeft = 2, kListRight = 79;  // the violating legs stay inside the box

void WriteAtCursor(Console& con, int col, int row, std::string_view text) {
  con.MoveCursor(col, row);
  con.ConsoleWrite(text);
}

void MinutesLine(Console& con, int col, int row, std::string_view lead, double minutes) {
  con.MoveCursor(col, row);
  con.ConsoleWrite(lead);
  con.ConsoleWrite(FormatFixed(minutes, 0, 0));
  con.ConsoleWrite(" minutes of fuel remaining at destination.");
}

// The fuel box, first of the upper boxes; returns the number of boxes drawn.
int ShowFuelBox(Console& con, const Plan& p) {
  const int k = 1;
  switch (p.Reserve) {
    case FuelReserve::kUnknown:
      // Reserve figures of such a plan would be made up: say so where they would be.
      con.DrawBox(6, k + 2, 74, k + 5);
      con.SetForeground(kLightRed + kBlink);
      WriteAtCursor(con, 33, k + 2, " FUEL WARNING ");
      con.SetForeground(kLightRed);
      WriteAtCursor(con, 14, k + 3, "*** FUEL RESERVE AT DESTINATION CANNOT BE COMPUTED ***");
      if (!p.Flyable) {
        WriteAtCursor(con, 11, k + 4, "One or more legs of this flight cannot be flown as planned.");
      } else {
        WriteAtCursor(con, 17, k + 4, "The aircraft's full-power fuel flow is 0 gal/h.");
      }
      return k;
    case FuelReserve::kExhausted:
    case FuelReserve::kWarning:
      con.DrawBox(6, k + 2, 74, k + 5);
      con.SetForeground(kLightRed + kBlink);
      WriteAtCursor(con, 33, k + 2, " FUEL WARNING ");
      con.SetForeground(kLightRed);
      if (p.Reserve == FuelReserve::kExhausted) {
        WriteAtCursor(con, 12, k + 3, "*** THERE IS NOT ENOUGH FUEL ON BOARD FOR THIS FLIGHT ***");
        WriteAtCursor(con, 14, k + 4, "Fuel will be exhausted before arrival at destination.");
      } else {
        WriteAtCursor(con, 14, k + 3, "RESERVE FUEL SUPPLY IS INADEQUATE FOR THIS FLIGHT!!!");
        MinutesLine(con, 7, k + 4, "You may have less than ", p.EnduranceMinutes);
      }
      return k;
    case FuelReserve::kCaution:
      con.DrawBox(6, k + 2, 74, k + 5);
      con.SetForeground(kLightRed);
      WriteAtCursor(con, 33, k + 2, " FUEL CAUTION ");
      WriteAtCursor(con, 30, k + 3, "Check fuel reserves!");
      MinutesLine(con, 9, k + 4, "You may only have ", p.EnduranceMinutes);
      return k;
    case FuelReserve::kAmple:
      break;
  }
  return 0;
}

void ShowOxygenBox(Console& con, int k, const AlertLimits& limits) {
  con.DrawBox(6, k + 6, 74, k + 9);
  con.SetForeground(kLightGreen);
  WriteAtCursor(con, 32, k + 6, " OXYGEN CAUTION ");
  WriteAtCursor(con, 28, k + 7, "Check oxygen requirements");
  WriteAtCursor(con, 13, k + 8,
                "Some or all of your flight is at " + FormatThousands(limits.OxygenAltitude) + " feet or higher.");
}

// The legs listed as "A-B, C-D", broken after a comma into lines that fit between
// kListLeft and kListRight (twelve legs of the longest IDs fill two lines).
std::vector<std::string> ListLines(const std::vector<std::string>& legs) {
  const std::size_t room = kListRight - kListLeft + 1;
  std::vector<std::string> lines(1);
  for (std::size_t n = 0; n < legs.size(); ++n) {
    std::string& line = lines.back();
    const bool more = n + 1 < legs.size();
    const std::size_t need = legs[n].size() + (more ? 1 : 0);  // its comma
    if (!line.empty() && line.size() + 2 + need > room) {
      line += ",";
      lines.emplace_back(legs[n]);
    } else {
      line += (line.empty() ? "" : ", ") + legs[n];
    }
  }
  return lines;
}

void ShowHemisphericBox(Console& con, const Plan& p) {
  const std::vector<std::string> legs = LegNames(p, [](const PlanLeg& leg) { return leg.AltitudeAlert; });
  if (legs.empty()) return;
  const std::vector<std::string> lines = ListLines(legs);
  // A list of two lines takes the free row below the box as well.
  con.DrawBox(1, 13, 80, 15 + static_cast<int>(lines.size()));
  WriteAtCursor(con, 20, 13, " HEMISPHERIC CRUISING ALTITUDE VIOLATION ");
  con.WriteAt(2, 14, kYellow,
              std::string("Possible hemispheric cruising altitude") + " rule violation on the following leg(s):");
  con.SetForeground(kYellow);
  for (std::size_t n = 0; n < lines.size(); ++n) WriteAtCursor(con, kListLeft, 15 + static_cast<int>(n), lines[n]);
}

void ShowWindBox(Console& con, const AlertLimits& limits) {
  con.DrawBox(1, 18, 18, 24);
  WriteAtCursor(con, 2, 18, "HIGH WIND ALERT");
  const std::string lines[] = {"Winds aloft are", "  " + FormatInt(limits.HighWindSpeed) + " knots or", "    greater",
                               "Be careful out", "    there!"};
  for (int n = 0; n < 5; ++n) WriteAtCursor(con, 3, 19 + n, lines[n]);
}

void ShowTripTotals(Console& con, const Plan& p, const TripTotals& trip) {
  con.DrawBox(20, 18, 60, 24);
  WriteAtCursor(con, 34, 18, " TRIP TOTALS ");
  WriteAtCursor(con, 22, 19, "       Hobbs time: " + FormatFixed(trip.TripHobbsTime, 0, 2) + " hours.");
  WriteAtCursor(con, 22, 20, "    Trip distance: " + FormatFixed(trip.TripDistance, 0, 1) + " nm.");
  WriteAtCursor(con, 22, 21, "        Fuel used: " + FormatFixed(trip.TripFuelUsed, 0, 1) + " gals.");
  // "Not Available" follows the current plan's rate and price, not the totals.
  WriteAtCursor(con, 22, 22,
                p.HourlyRate > 0 ? " Aircraft expense: $" + FormatFixed(trip.TripAircraftExpense, 0, 2)
                                 : std::string(" Aircraft expense: Not Available"));
  WriteAtCursor(con, 22, 23,
                p.FuelPrice > 0 ? "     Fuel expense: $" + FormatFixed(trip.TripFuelExpense, 0, 2)
                                : std::string("     Fuel expense: Not Available"));
}

}  // namespace

void ShowWarningsAndTotals(Console& con, const Plan& plan, const TripTotals& trip) {
  con.ShowTitle("Warning Messages and Trip Totals");
  // Text colours carry over from box to box.
  int k = ShowFuelBox(con, plan);
  if (plan.OxygenAlert) ShowOxygenBox(con, ++k, plan.Limits);
  ShowHemisphericBox(con, plan);
  if (plan.WindsAlert) ShowWindBox(con, plan.Limits);
  ShowTripTotals(con, plan, trip);
}

}  // namespace aero
