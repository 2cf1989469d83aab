#include "planning/state.h"

namespace aero {

void ResetPlan(FlightPlanState& p) {
  for (int i = 0; i <= 13; ++i) {
    p.LegAltitude[i] = p.LegDensityAlt[i] = p.LegFixedFuel[i] = p.LegClimbGph[i] = 0;
    p.LegClimbRateStart[i] = p.LegClimbRateTop[i] = p.LegClimbTime[i] = p.LegClimbDist[i] = 0;
    p.LegEteHours[i] = p.LegEteMinutes[i] = 0;
    p.LegWindDir[i] = p.LegWindSpeed[i] = 0;
  }
  p.DepartureTemp = p.FuelOnBoard = p.HourlyRate = p.FuelPrice = 0;
  p.PlanDistance = p.PlanFuelUsed = p.PlanTime = p.PlanHours = p.PlanMinutes = 0;
  p.TripHobbsTime = p.TripDistance = p.TripFuelUsed = p.TripAircraftExpense = p.TripFuelExpense = 0;
  p.PlanInTrip = false;
  p.KeepFuelOnBoard = p.WbFromPlan = p.ResumeAtOptions = false;
  p.CruisePower = 75;
  p.DescentRate = 500;
}

bool IsJet(const std::string& engine_kind) { return engine_kind == "  J" || engine_kind == "  j"; }

bool IsTurbocharged(const std::string& engine_kind) { return engine_kind == "  Y" || engine_kind == "  y"; }

}  // namespace aero
