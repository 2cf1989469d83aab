// The loading calculation screen: pick an aircraft of the weight and balance table,
// type the weights, fuel and oil, and read the loading summary. The results go to
// the Loaded... fields of the flight-plan state for the planning screens.
#pragma once

#include "console/session.h"
#include "planning/state.h"
#include "weightbalance/wb_table.h"

namespace aero {

// What the weight and balance screens work on: the records, the weights of the
// calculation, and the plan that takes the loading results (and says whether the
// module was opened from the planning dialog).
struct WbWork {
  Session& session;
  WbTable& wb;
  WbLoading& loading;
  FlightPlanState& plan;
  bool from_plan = false;  // opened from the planning dialog, which goes on when it is left
};

// Runs the calculation and returns to the weight and balance menu.
void CalculateLoading(const WbWork& w);
// Station weights, oil, FuelLoad and LoadedGrossWeight back to 0.
void ResetLoading(const WbWork& w);
// "nn.n% full" of the weight and balance table at column 69, row 1.
void ShowWbFill(const WbWork& w);
// The numbered registrations down the left edge of the screen.
void ShowWbList(const WbWork& w);

}  // namespace aero
