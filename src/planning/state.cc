#include "planning/state.h"

namespace aero {

void ResetPlan(FlightPlanState& p) {
  p.LegAltitude = {};
  p.LegWindDir = {};
  p.LegWindSpeed = {};
  p.DepartureTemp = p.FuelOnBoard = p.HourlyRate = p.FuelPrice = 0;
  static_cast<TripTotals&>(p) = TripTotals{};
  p.PlanInTripTotals = TripTotals{};
  p.PlanInTrip = false;
  p.CruisePower = 75;
  p.DescentRate = 500;
}

bool IsJet(const std::string& engine_kind) { return engine_kind == "  J" || engine_kind == "  j"; }

bool IsTurbocharged(const std::string& engine_kind) { return engine_kind == "  Y" || engine_kind == "  y"; }

}  // namespace aero
