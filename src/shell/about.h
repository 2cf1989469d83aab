// "About Aeroscribe": four pages of text; Esc on any page ends the series.
#pragma once

namespace aero {

class Console;

void ShowAbout(Console& con);
// Waits for a key into LastKey; unlike PressAnyKey it leaves EscPressed alone.
void AboutPause(Console& con);

}  // namespace aero
