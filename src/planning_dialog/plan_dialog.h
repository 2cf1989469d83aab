// The planning dialog, main menu item "<1>": route, aircraft, altitudes and winds,
// temperature, fuel, power, descent rate and costs; then the plan, the warnings
// with the trip totals, and the Flight Plan Options Menu, from which the same
// route is flown again with other inputs, a following routing is begun, or the
// plan is shown, printed or its routing stored.
#pragma once

namespace aero {

struct Program;

// Runs the dialog until the pilot leaves it (Esc or an empty first field of the
// Routing screen, or "9" at the options menu) and returns to the main menu loop.
// Weight and balance opened from the data screen and the routings menu opened by
// option 8 are run from inside the dialog, which goes on at the data screen or
// the options menu when they return, whatever key left them.
void PlanFlight(Program& prog);

}  // namespace aero
