#include "planning_dialog/plan_inputs.h"

#include <string>

#include "console/colors.h"
#include "console/fields.h"
#include "planning/departure_time.h"
#include "planning_dialog/departure_box.h"
#include "planning_dialog/leg_forecast.h"
#include "util/format.h"

namespace aero {
namespace {

// Leg k is on row k + 11.
int LegRow(int k) { return k + 11; }
int LegCount(const Route& route) { return static_cast<int>(route.points.size()) - 1; }

// One of the fields typed for every leg, in the order they are asked.
struct LegField {
  FieldSpec field;  // its row is the leg's
  bool integer;
  double (*get)(const LegInput&);
  void (*set)(LegInput&, double value);
  bool copied_for_stored_route;  // a recalled routing keeps its own altitudes
  LegAnswer on_esc;
  bool forecast_key = false;  // F2 fills the leg from the kept forecast
};

const LegField kLegFields[] = {
    {{"Enter the cruising altitude (between -200 and 60000 feet MSL)", 16, 0, 5, 0, -200, 60000}, false,
     [](const LegInput& leg) { return leg.LegAltitude; }, [](LegInput& leg, double v) { leg.LegAltitude = v; },
     false, LegAnswer::kBack},
    {{kWindDirWithForecast, 25, 0, 3, 0, 0, 360}, true, [](const LegInput& leg) { return double(leg.LegWindDir); },
     [](LegInput& leg, double v) { leg.LegWindDir = static_cast<int>(v); }, true, LegAnswer::kRestart, true},
    {{"Enter the speed of the winds aloft in knots", 32, 0, 2, 0, 0, 80}, true,
     [](const LegInput& leg) { return double(leg.LegWindSpeed); },
     [](LegInput& leg, double v) { leg.LegWindSpeed = static_cast<int>(v); }, true, LegAnswer::kRestart},
};

void ShowLegValue(Console& con, const FlightPlanState& p, const LegField& f, int k) {
  const double value = f.get(p.LegInputs[k]);
  con.WriteAt(f.field.col, LegRow(k), kWhite,
              f.integer ? FormatInt(static_cast<long>(value), f.field.width) : FormatFixed(value, f.field.width, 0));
}

// The field of leg k, which takes the value typed on Enter; its instruction is
// shown first unless `instruct` is false (the footer then keeps what the forecast
// key said).
FieldEnd AskLegValue(Console& con, FlightPlanState& p, const LegField& f, int k, bool instruct) {
  const FieldSpec& field = f.field;
  const int row = LegRow(k);
  if (instruct) con.ShowFooter(field.instruction);
  double value = f.get(p.LegInputs[k]);
  FieldEnd end;
  if (f.integer) {
    int whole = static_cast<int>(value);
    end = ReadIntField(con, field.col, row, field.width, whole, static_cast<int>(field.lo),
                       static_cast<int>(field.hi), f.forecast_key ? LeaveKeys{kForecastScan} : LeaveKeys{});
    value = whole;
  } else {
    end = ReadRealField(con, field.col, row, field.width, value, field.decimals, field.lo, field.hi);
  }
  if (end.Enter()) f.set(p.LegInputs[k], value);
  return end;
}

// The departure time kept with the plan, in the free rows above the temperature.
void ShowDeparture(Console& con, const FlightPlanState& p) {
  if (!p.DepartureTime) return;
  con.WriteAt(43, 9, kLightCyan, "Departure (UTC):");
  con.WriteAt(60, 9, kWhite, PadRight(UtcDateClockText(*p.DepartureTime), 17));
}

// What the departure box offers: the time kept, else the pass's offer, else the
// clock's minute.
std::time_t OfferedDeparture(Console& con, const FlightPlanState& p, const LegPass& pass) {
  if (p.DepartureTime) return *p.DepartureTime;
  if (pass.departure_offered) return *pass.departure_offered;
  const std::time_t now = LocalSeconds(con.Today());
  return now - now % 60;
}

// The figures of leg k and the temperature as they stand, and what the key said.
void ShowFill(Console& con, const FlightPlanState& p, int k, const std::string& message, bool refused) {
  for (const LegField& f : kLegFields) ShowLegValue(con, p, f, k);
  con.WriteAt(70, 11, kWhite, FormatFixed(p.DepartureTemp, 3, 0));
  con.ShowFooter(message);
  if (refused) con.ErrorBeep();
}

// The forecast key in leg k: with forecasts kept, the departure time is asked
// first when the plan has none (or the pass asks it again); then the figures
// filled are shown in their fields and the footer says where they come from, or
// why there are none. False when Esc in the departure box left everything as it was.
bool FillFromForecast(Console& con, const std::filesystem::path& data_dir, FlightPlanState& p, const Route& route,
                      int k, const LegPass& pass, bool& departure_asked) {
  const KeptForecasts kept = LoadKeptForecasts(data_dir);
  if (!kept.refusal.empty()) {
    ShowFill(con, p, k, kept.refusal, true);
    return true;
  }
  if (!p.DepartureTime || (pass.ask_departure_again && !departure_asked)) {
    const auto departure = AskDepartureTime(con, OfferedDeparture(con, p, pass));
    if (!departure) return false;
    p.DepartureTime = *departure;
    departure_asked = true;
    ShowDeparture(con, p);
  }
  const ForecastFill fill = FillLegFromForecasts(kept.forecasts, p, route, k, pass.temperature_follows);
  ShowFill(con, p, k, fill.message, fill.refused);
  return true;
}

}  // namespace

FieldEnd AskReal(Console& con, const FieldSpec& f, double& value) {
  con.ShowFooter(f.instruction);
  return ReadRealField(con, f.col, f.row, f.width, value, f.decimals, f.lo, f.hi);
}

FieldEnd AskInt(Console& con, const FieldSpec& f, int& value) {
  con.ShowFooter(f.instruction);
  return ReadIntField(con, f.col, f.row, f.width, value, static_cast<int>(f.lo), static_cast<int>(f.hi));
}

void RaiseFirstLegAltitude(FlightPlanState& plan, const Route& route) {
  double& altitude = plan.LegInputs[0].LegAltitude;
  int before = 0;  // no airport before the departure
  for (const RoutePoint& point : route.points) {
    if (point.RouteElev > altitude && point.RouteElev > before) altitude = point.RouteElev;
    before = point.RouteElev;
  }
}

void ShowDataScreen(Console& con, const FlightPlanState& plan, const Route& route) {
  const FlightPlanState& p = plan;
  con.SetForeground(kLightCyan);
  con.DrawBox(2, 2, 78, 6);
  con.DrawBox(2, 8, 38, 23);
  con.DrawBox(40, 8, 78, 23);
  con.WriteAt(3, 9, kLightCyan, "             Cruise   Wind   Wind");
  con.WriteAt(3, 10, kLightCyan, "  Route       Alt     Dir    Spd");
  for (int k = 0; k < LegCount(route); ++k) {
    con.WriteAt(4, LegRow(k), kWhite, route.points[k].RouteId + "-" + route.points[k + 1].RouteId);
    for (const LegField& f : kLegFields) ShowLegValue(con, p, f, k);
  }
  con.WriteAt(43, 11, kLightCyan, PadLeft(route.points.at(0).RouteId, 5) + " temperature (F):");
  con.WriteAt(42, 12, kLightCyan, " Fuel (" + FormatFixed(p.PlanMaxFuel, 6, 1) + " gals max):");
  con.WriteAt(42, 13, kLightCyan, "  Desired cruise power:");
  con.WriteAt(42, 14, kLightCyan, "  Desired descent rate:");
  con.WriteAt(42, 15, kLightCyan, "  Aircraft hourly rate: $");
  con.WriteAt(42, 16, kLightCyan, "  Fuel cost per gallon: $");

  con.WriteAt(68, 15, kWhite, FormatFixed(p.HourlyRate, 5, 2));
  con.WriteAt(69, 16, kWhite, FormatFixed(p.FuelPrice, 3, 2));
  con.WriteAt(70, 11, kWhite, FormatFixed(p.DepartureTemp, 3, 0));
  con.WriteAt(67, 12, kWhite, FormatFixed(p.FuelLoad, 6, 1));
  con.WriteAt(71, 13, kWhite, FormatFixed(p.CruisePower, 2, 0));
  con.WriteAt(69, 14, kWhite, FormatFixed(p.DescentRate, 4, 0));
  ShowDeparture(con, p);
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
    const char answer = con.WaitKey();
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
    if (IsYes(con.WaitKey())) return WbAnswer::kRecalculate;
    con.WriteAt(16, 5, kYellow, std::string(question.size(), ' '));
    return WbAnswer::kGoOn;
  }
  con.WriteAt(16, 3, kGreen, "NOTE:  Aircraft weight is within");
  con.WriteAt(16, 4, kGreen,
              "       maximum allowable by " + FormatFixed(p.LoadedMaxGross - p.LoadedGrossWeight, 0, 1) + " lbs.");
  return WbAnswer::kGoOn;
}

LegAnswer AskLegInputs(Console& con, FlightPlanState& plan, const Route& route,
                       const std::filesystem::path& data_dir, const LegPass& pass) {
  FlightPlanState& p = plan;
  const int legs = LegCount(route);
  bool departure_asked = false;  // in this pass
  for (int k = 0; k < legs; ++k) {
    for (const LegField& f : kLegFields) {
      FieldEnd end = AskLegValue(con, p, f, k, true);
      while (end.Key(kForecastScan)) {
        const bool went_on = FillFromForecast(con, data_dir, p, route, k, pass, departure_asked);
        end = AskLegValue(con, p, f, k, !went_on);  // after Esc in the box, the field's own instruction
      }
      if (!end.Enter()) return f.on_esc;
      if (!pass.new_routing || (route.RouteFromStore && !f.copied_for_stored_route)) continue;
      const double typed = f.get(p.LegInputs[k]);
      for (int j = k + 1; j < legs; ++j) {
        f.set(p.LegInputs[j], typed);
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
