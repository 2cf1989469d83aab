// The pages a printed flight plan adds to its PDF after the form, drawn from the
// one Plan value: the nav log (landscape), with the columns a pilot fills in by
// hand, and, when the plan has a loading, the CG envelope with its takeoff and
// zero-fuel points. Figures are the plan's nav log rows (its legs split at the
// top of climb and the top of descent) in the plan screen's formats; one that
// the screen would show as stars is stars here too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/printer.h"
#include "planning/plan.h"
#include "util/date_time.h"

namespace aero {

// The nav log on as many sheets as its rows need; the date is the day it is
// printed.
std::vector<DrawnPage> NavLogPages(const Plan& plan, const DateTime& printed);
DrawnPage EnvelopePage(const Plan& plan);
// The nav log, and the envelope when a loading has been calculated.
std::vector<DrawnPage> PlanPages(const Plan& plan, const DateTime& printed);

// Why a leg cannot be flown as planned, in words; empty for one that can.
std::string LegProblem(const PlanLeg& leg);
// The alerts of the plan in words, one a line.
std::vector<std::string> AlertLines(const Plan& plan);

// `text` in lines that `width` (points) holds as `measure` measures them, cut
// between words; a word too long for a line is cut where the line ends.
std::vector<std::string> WrapText(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure);

}  // namespace aero
