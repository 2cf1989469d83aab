// The data screen of the planning dialog ("Cruise Altitude, Winds Aloft,
// Temperature, Fuel, Expenses"): the legs with their altitudes and winds, the
// departure temperature, fuel, power, descent rate and costs, the weight and
// balance status, and the fuel caution box.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

#include "console/console.h"
#include "console/fields.h"
#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// A typed field of the data screen: its instruction on row 25, where it stands,
// its decimals and range.
struct FieldSpec {
  const char* instruction;
  int col, row, width, decimals;
  double lo, hi;
};

// The field's instruction on row 25, then the field on `value` (see fields.h).
FieldEnd AskReal(Console& con, const FieldSpec& field, double& value);
FieldEnd AskInt(Console& con, const FieldSpec& field, int& value);

// Raises the first leg's altitude to the highest airport met along the route
// (each point higher than the one before it and than the altitude so far).
void RaiseFirstLegAltitude(FlightPlanState& plan, const Route& route);

// Draws the whole screen with the current values, the fuel default in the fuel
// field and the departure time when one is kept, without the weight and balance
// status.
void ShowDataScreen(Console& con, const FlightPlanState& plan, const Route& route);

// What the pilot answered to the weight and balance status.
enum class WbAnswer {
  kGoOn,         // no question, or any key but yes
  kCalculate,    // yes to "Calculate weight and balance": the loading calculation first
  kRecalculate,  // yes to "Recalculate wt & bal": the module's menu first
  kBack,         // Esc at "Calculate weight and balance": back to the aircraft
};

// The weight and balance status on rows 3 to 5, and its question unless `ask` is
// false.
WbAnswer ShowWbStatus(Console& con, const FlightPlanState& plan, bool ask);

// What ended the leg inputs.
enum class LegAnswer { kDone, kBack, kRestart };

// How one pass of the leg inputs goes.
struct LegPass {
  bool new_routing = false;  // a value typed for one leg is copied to the later legs
  // The temperature field is asked after the legs in this pass, so the forecast
  // key may fill it; otherwise it keeps what it holds.
  bool temperature_follows = true;
  // The first forecast key of the pass asks the departure time even when one is
  // kept (offering it), so that a plan flown again can be flown at another time.
  bool ask_departure_again = false;
  // What the departure box offers when no departure time is kept; the
  // terminal's clock when none.
  std::optional<std::time_t> departure_offered;
};

// For each leg its altitude (Esc: kBack), wind direction and speed (Esc:
// kRestart from leg 1), each copied to the later legs for a new routing
// (altitudes only for a route that did not come from the store). F2 in the wind
// direction asks the departure time if the plan has none yet, then fills the
// leg's wind (and the departure temperature, as `pass` allows) from the
// forecasts kept in `data_dir`; the field then offers what was filled.
LegAnswer AskLegInputs(Console& con, FlightPlanState& plan, const Route& route,
                       const std::filesystem::path& data_dir, const LegPass& pass);

// Clears the fuel caution box (columns 53 to 66, rows 17 to 22).
void ClearCautionBox(Console& con);
// The blinking "  CAUTION" box with three lines of reason.
void ShowCautionBox(Console& con, const char* line1, const char* line2, const char* line3);

}  // namespace aero
