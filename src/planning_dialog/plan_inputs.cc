#include "planning_dialog/plan_inputs.h"

#include <optional>
#include <string>

#include "console/colors.h"
#include "console/fields.h"
#include "planning_dialog/leg_forecast.h"
#include "util/format.h"

namespace aero {
namespace {

int LegRow(int i) { return i + 10; }

// One of the fields typed for every leg, in the order they are asked.
struct LegField {
  FieldSpec field;  // its row is the leg's
  bool integer;
  double (*get)(const FlightPlanState&, int leg);
  void (*set)(FlightPlanState&, int leg, double value);
  bool copied_for_stored_route;  // a recalled routing keeps its own altitudes
  LegAnswer on_esc;
  bool forecast_key = false;  // F2 fills the leg from the kept forecast
};

const LegField kLegFields[] = {
    {{"Enter the cruising altitude (between -200 and 60000 feet MSL)", 16, 0, 5, 0, -200, 60000}, false,
     [](const FlightPlanState& p, int i) { return p.LegAltitude[i]; },
     [](FlightPlanState& p, int i, double v) { p.LegAltitude[i] = v; }, false, LegAnswer::kBack},
    {{kWindDirWithForecast, 25, 0, 3, 0, 0, 360}, true,
     [](const FlightPlanState& p, int i) { return double(p.LegWindDir[i]); },
     [](FlightPlanState& p, int i, double v) { p.LegWindDir[i] = static_cast<int>(v); }, true, LegAnswer::kRestart,
     true},
    {{"Enter the speed of the winds aloft in knots", 32, 0, 2, 0, 0, 80}, true,
     [](const FlightPlanState& p, int i) { return double(p.LegWindSpeed[i]); },
     [](FlightPlanState& p, int i, double v) { p.LegWindSpeed[i] = static_cast<int>(v); }, true, LegAnswer::kRestart},
};

void ShowLegValue(Console& con, const FlightPlanState& p, const LegField& f, int i) {
  const double value = f.get(p, i);
  con.WriteAt(f.field.col, LegRow(i), kWhite,
              f.integer ? FormatInt(static_cast<long>(value), f.field.width) : FormatFixed(value, f.field.width, 0));
}

// What a field of leg i gave: the value typed, nothing on Esc, or the forecast key.
struct LegEntry {
  std::optional<double> value;
  bool forecast_key = false;
};

// The field of leg i; its instruction is shown first unless `instruct` is false
// (the footer then keeps what the forecast key said).
LegEntry AskLegValue(Console& con, const FlightPlanState& p, const LegField& f, int i, bool instruct) {
  FieldSpec field = f.field;
  field.row = LegRow(i);
  if (!f.integer) return {AskReal(con, field, f.get(p, i))};
  if (instruct) con.ShowFooter(field.instruction);
  int value = static_cast<int>(f.get(p, i));
  const bool key = ReadIntField(con, field.col, field.row, field.width, value, static_cast<int>(field.lo),
                                static_cast<int>(field.hi), f.forecast_key ? kForecastScan : 0);
  if (key) return {std::nullopt, true};
  if (con.EscPressed) return {};
  return {value};
}

// The forecast key in leg i: the figures it filled are shown in their fields and
// the footer says where they come from, or why there are none.
void FillFromForecast(Console& con, const std::filesystem::path& data_dir, FlightPlanState& p, const Route& route,
                      int i) {
  const ForecastFill fill = FillLegFromForecast(data_dir, LocalSeconds(con.Today()), p, route, i);
  for (const LegField& f : kLegFields) ShowLegValue(con, p, f, i);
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

std::optional<double> AskReal(Console& con, const FieldSpec& f, double value) {
  con.ShowFooter(f.instruction);
  ReadRealField(con, f.col, f.row, f.width, value, f.decimals, f.lo, f.hi);
  if (con.EscPressed) return std::nullopt;
  return value;
}

std::optional<int> AskInt(Console& con, const FieldSpec& f, int value) {
  con.ShowFooter(f.instruction);
  ReadIntField(con, f.col, f.row, f.width, value, static_cast<int>(f.lo), static_cast<int>(f.hi));
  if (con.EscPressed) return std::nullopt;
  return value;
}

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
    for (const LegField& f : kLegFields) ShowLegValue(con, p, f, i);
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

WbAnswer ShowWbStatus(Console& con, const FlightPlanState& plan, bool ask) {
  const FlightPlanState& p = plan;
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
    if (IsYes(WaitAnswer(con))) return WbAnswer::kRecalculate;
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
    for (const LegField& f : kLegFields) {
      LegEntry entry = AskLegValue(con, p, f, i, true);
      while (entry.forecast_key) {
        FillFromForecast(con, data_dir, p, route, i);
        entry = AskLegValue(con, p, f, i, false);
      }
      const std::optional<double> typed = entry.value;
      if (!typed) return f.on_esc;
      f.set(p, i, *typed);
      if (!p.NewRouting || (route.RouteFromStore && !f.copied_for_stored_route)) continue;
      for (int j = i + 1; j <= last; ++j) {
        f.set(p, j, *typed);
        ShowLegValue(con, p, f, j);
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
