// The loading calculation screen: pick an aircraft of the weight and balance table,
// type the weights, fuel and oil, and read the loading summary. The results go to
// the Loaded... fields of the flight-plan state for the planning screens.
#pragma once

namespace aero {

struct Program;

// Runs the calculation and returns to the weight and balance menu.
void CalculateLoading(Program& prog);
// Station weights, oil, FuelLoad and LoadedGrossWeight back to 0.
void ResetLoading(Program& prog);
// "nn.n% full" of the weight and balance table at column 69, row 1.
void ShowWbFill(Program& prog);
// The numbered registrations down the left edge of the screen.
void ShowWbList(Program& prog);

}  // namespace aero
