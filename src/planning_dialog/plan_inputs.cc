#include "planning_dialog/plan_inputs.h"

#include <string>

#include "console/colors.h"
#include "console/fields.h"
#include "planning_dialog/leg_forecast.h"
#include "util/format.h"

namespace aero {
namespace {

constexpr int kAltCol = 16, kDirCol = 25, kSpeedCol = 32;
int LegRow(int i) { return i + 10; }

void ShowLegAltitude(Console& con, const FlightPlanState& p, int i) {
  con.WriteAt(kAltCol, LegRow(i), kWhite, FormatFixed(p.LegAltitude[i], 5, 0));
}
void ShowLegWindDir(Console& con, const FlightPlanState& p, int i) {
  con.WriteAt(kDirCol, LegRow(i), kWhite, FormatInt(p.LegWindDir[i], 3));
}
void ShowLegWindSpeed(Console& con, const FlightPlanState& p, int i) {
  con.WriteAt(kSpeedCol, LegRow(i), kWhite, FormatInt(p.LegWindSpeed[i], 2));
}

// The forecast key in leg i's wind-direction field: the figures it filled are
// shown in their fields and the footer says where they come from, or why none.
void FillFromForecast(Console& con, const std::filesystem::path& data_dir, FlightPlanState& p, const Route& route,
                      int i) {
  const ForecastFill fill = FillLegFromForecast(data_dir, LocalSeconds(con.Today()), p, route, i);
  ShowLegWindDir(con, p, i);
  ShowLegWindSpeed(con, p, i);
  con.WriteAt(70, 11, kWhite, FormatFixed(p.DepartureTemp, 3, 0));
  con.ShowFooter(fill.message);
  if (fill.refused || !fill.filled_speed) con.ErrorBeep();
}

// Waits for the one key of a (Y/N) question written on the screen.
char WaitAnswer(Console& con) {
  con.LastKey = con.WaitKey();
  con.EscPressed = con.LastKey == key::kEsc;
  return con.LastKey;
}

}  // namespace

void RaiseFirstLegAltitude(FlightPlanState& plan, const Route& route) {
  int before = 0;  // point 0 is no airport
  for (int i = 1; i <= route.RouteCount; ++i) {
    const int elev = route.RouteElev[i];
    if (elev > plan.LegAltitude[1] && elev > before) plan.LegAltitude[1] = elev;
    before = elev;
  }
}

void ShowDataScreen(Console& con, FlightPlanState& plan, const Route& route) {
  FlightPlanState& p = plan;
  con.SetForeground(kLightCyan);
  con.DrawBox(2, 2, 78, 6);
  con.DrawBox(2, 8, 38, 23);
  con.DrawBox(40, 8, 78, 23);
  con.WriteAt(3, 9, kLightCyan, "             Cruise   Wind   Wind");
  con.WriteAt(3, 10, kLightCyan, "  Route       Alt     Dir    Spd");
  for (int i = 1; i < route.RouteCount; ++i) {
    con.WriteAt(4, LegRow(i), kWhite, route.RouteId[i] + "-" + route.RouteId[i + 1]);
    ShowLegAltitude(con, p, i);
    ShowLegWindDir(con, p, i);
    ShowLegWindSpeed(con, p, i);
  }
  con.WriteAt(43, 11, kLightCyan, PadLeft(route.RouteId[1], 5) + " temperature (F):");
  con.WriteAt(42, 12, kLightCyan, " Fuel (" + FormatFixed(p.PlanMaxFuel, 6, 1) + " gals max):");
  con.WriteAt(42, 13, kLightCyan, "  Desired cruise power:");
  con.WriteAt(42, 14, kLightCyan, "  Desired descent rate:");
  con.WriteAt(42, 15, kLightCyan, "  Aircraft hourly rate: $");
  con.WriteAt(42, 16, kLightCyan, "  Fuel cost per gallon: $");

  con.WriteAt(68, 15, kWhite, FormatFixed(p.HourlyRate, 5, 2));
  con.WriteAt(69, 16, kWhite, FormatFixed(p.FuelPrice, 3, 2));
  con.WriteAt(70, 11, kWhite, FormatFixed(p.DepartureTemp, 3, 0));
  if (p.KeepFuelOnBoard) p.FuelLoad = p.FuelOnBoard;
  con.WriteAt(67, 12, kWhite, FormatFixed(p.FuelLoad, 6, 1));
  con.WriteAt(71, 13, kWhite, FormatFixed(p.CruisePower, 2, 0));
  con.WriteAt(69, 14, kWhite, FormatFixed(p.DescentRate, 4, 0));
}

WbAnswer ShowWbStatus(Console& con, const FlightPlanState& plan, bool ask, bool& over_gross) {
  const FlightPlanState& p = plan;
  over_gross = false;
  if (p.LoadedGrossWeight == 0) {
    con.WriteAt(16, 3, kYellow, "CAUTION:  Gross weight not calculated, but");
    con.WriteAt(16, 4, kYellow, "          assumed to be maximum allowable.");
    if (!ask) return WbAnswer::kGoOn;
    const std::string question = "          Calculate weight and balance (Y/N)? N";
    con.WriteAt(16, 5, kYellow, question);
    con.MoveCursor(62, 5);
    const char answer = WaitAnswer(con);
    if (answer == key::kEsc) return WbAnswer::kBack;
    if (IsYes(answer)) return WbAnswer::kCalculate;
    con.WriteAt(16, 5, kYellow, std::string(question.size(), ' '));
    return WbAnswer::kGoOn;
  }
  if (p.LoadedGrossWeight > p.LoadedMaxGross) {
    con.WriteAt(16, 3, kLightRed, "WARNING:  Aircraft is over gross weight");
    con.WriteAt(16, 4, kLightRed,
                "          by " + FormatFixed(p.LoadedGrossWeight - p.LoadedMaxGross, 0, 1) + " lbs.");
    if (!ask) return WbAnswer::kGoOn;
    const std::string question = "          Recalculate wt & bal (Y/N)? N";
    con.WriteAt(16, 5, kYellow, question);
    con.MoveCursor(54, 5);
    if (IsYes(WaitAnswer(con))) {
      over_gross = true;
      return WbAnswer::kCalculate;
    }
    con.WriteAt(16, 5, kYellow, std::string(question.size(), ' '));
    return WbAnswer::kGoOn;
  }
  con.WriteAt(16, 3, kGreen, "NOTE:  Aircraft weight is within");
  con.WriteAt(16, 4, kGreen,
              "       maximum allowable by " + FormatFixed(p.LoadedMaxGross - p.LoadedGrossWeight, 0, 1) + " lbs.");
  return WbAnswer::kGoOn;
}

LegAnswer AskLegInputs(Console& con, FlightPlanState& plan, const Route& route,
                       const std::filesystem::path& data_dir) {
  FlightPlanState& p = plan;
  const int last = route.RouteCount - 1;
  for (int i = 1; i <= last; ++i) {
    con.ShowFooter("Enter the cruising altitude (between -200 and 60000 feet MSL)");
    ReadRealField(con, kAltCol, LegRow(i), 5, p.LegAltitude[i], 0, -200, 60000);
    if (con.EscPressed) return LegAnswer::kBack;
    if (p.NewRouting && !route.RouteFromStore) {
      for (int j = i + 1; j <= last; ++j) {
        p.LegAltitude[j] = p.LegAltitude[i];
        ShowLegAltitude(con, p, j);
      }
    }
    con.ShowFooter(kWindDirWithForecast);
    while (ReadIntField(con, kDirCol, LegRow(i), 3, p.LegWindDir[i], 0, 360, kForecastScan)) {
      FillFromForecast(con, data_dir, p, route, i);
    }
    if (con.EscPressed) return LegAnswer::kRestart;
    if (p.NewRouting) {
      for (int j = i + 1; j <= last; ++j) {
        p.LegWindDir[j] = p.LegWindDir[i];
        ShowLegWindDir(con, p, j);
      }
    }
    con.ShowFooter("Enter the speed of the winds aloft in knots");
    ReadIntField(con, kSpeedCol, LegRow(i), 2, p.LegWindSpeed[i], 0, 80);
    if (con.EscPressed) return LegAnswer::kRestart;
    if (p.NewRouting) {
      for (int j = i + 1; j <= last; ++j) {
        p.LegWindSpeed[j] = p.LegWindSpeed[i];
        ShowLegWindSpeed(con, p, j);
      }
    }
  }
  return LegAnswer::kDone;
}

void ClearCautionBox(Console& con) {
  con.SetWindow(53, 17, 66, 22);
  con.ClearWindow();
  con.SetWindow(1, 1, 80, 25);
}

void ShowCautionBox(Console& con, const char* line1, const char* line2, const char* line3) {
  con.DrawBox(53, 17, 66, 22);
  con.WriteAt(54, 18, kWhite + kBlink, "  CAUTION");
  con.WriteAt(54, 19, kWhite, line1);
  con.WriteAt(54, 20, kWhite, line2);
  con.WriteAt(54, 21, kWhite, line3);
}

}  // namespace aero
