// The pages a printed flight plan adds to its PDF after the form, drawn from the
// one Plan value: the nav log (landscape), with the columns a pilot fills in by
// hand, and, when the plan has a loading, the CG envelope with its takeoff and
// zero-fuel points. Figures are the plan screen's, in its formats; one that the
// screen would show as stars is stars here too.
#pragma once

#include <string>
#include <vector>

#include "console/printer.h"
#include "planning/plan.h"

namespace aero {

DrawnPage NavLogPage(const Plan& plan);
DrawnPage EnvelopePage(const Plan& plan);
// The nav log, and the envelope when a loading has been calculated.
std::vector<DrawnPage> PlanPages(const Plan& plan);

// Why a leg cannot be flown as planned, in words; empty for one that can.
std::string LegProblem(const PlanLeg& leg);
// The alerts of the plan in words, one a line.
std::vector<std::string> AlertLines(const Plan& plan);

}  // namespace aero
