// "About Aeroscribe": four pages of text; Esc on any page ends the series.
#pragma once

namespace aero {

class Console;

void ShowAbout(Console& con);

}  // namespace aero
