#include "planning/state.h"

namespace aero {

void ResetPlan(FlightPlanState& p) {
  static_cast<PlanStart&>(p) = PlanStart{};
}

void DropDepartureReport(PlanStart& p) {
  p.DepartureReport.clear();
  p.DepartureAltimeter.reset();
  p.DepartureReportIssued = 0;
}

bool IsJet(const std::string& engine_kind) { return engine_kind == "  J" || engine_kind == "  j"; }

bool IsTurbocharged(const std::string& engine_kind) { return engine_kind == "  Y" || engine_kind == "  y"; }

}  // namespace aero
