// The data screen of the planning dialog ("Cruise Altitude, Winds Aloft,
// Temperature, Fuel, Expenses"): the legs with their altitudes and winds, the
// departure temperature, fuel, power, descent rate and costs, the weight and
// balance status, and the fuel caution box.
#pragma once

#include <filesystem>

#include "console/console.h"
#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// Raises the first leg's altitude to the highest airport met along the route
// (each point higher than the one before it and than the altitude so far).
void RaiseFirstLegAltitude(FlightPlanState& plan, const Route& route);

// Draws the whole screen with the current values (the fuel default becomes the
// fuel on board first when KeepFuelOnBoard is set), without the weight and
// balance status.
void ShowDataScreen(Console& con, FlightPlanState& plan, const Route& route);

// What the pilot answered to the weight and balance status.
enum class WbAnswer {
  kGoOn,       // no question, or any key but yes
  kCalculate,  // yes: run the weight and balance module
  kBack,       // Esc at "Calculate weight and balance": back to the aircraft
};

// The weight and balance status on rows 3 to 5, and its question unless `ask` is
// false. `over_gross` tells which question was asked (the module then starts at
// its menu instead of the loading calculation).
WbAnswer ShowWbStatus(Console& con, const FlightPlanState& plan, bool ask, bool& over_gross);

// What ended the leg inputs.
enum class LegAnswer { kDone, kBack, kRestart };

// Leg i's altitude (Esc: kBack), wind direction and speed (Esc: kRestart from leg
// 1), copying to later legs while plan.NewRouting (altitudes only for a route
// that did not come from the store). F2 in the wind direction fills the leg's
// wind and the departure temperature from the forecast kept in `data_dir`.
LegAnswer AskLegInputs(Console& con, FlightPlanState& plan, const Route& route,
                       const std::filesystem::path& data_dir);

// Clears the fuel caution box (columns 53 to 66, rows 17 to 22).
void ClearCautionBox(Console& con);
// The blinking "  CAUTION" box with three lines of reason.
void ShowCautionBox(Console& con, const char* line1, const char* line2, const char* line3);

}  // namespace aero
