#include "planning/trip.h"

#include "planning/performance.h"

namespace aero {

bool AddPlanToTrip(FlightPlanState& plan, const Route& route) {
  FlightPlanState& p = plan;
  RemovePlanFromTrip(p);
  if (!PlanFlyable(p, route)) {
    p.PlanAircraftExpense = 0;
    return false;
  }
  p.PlanAircraftExpense = (p.PlanTime + kHobbsAllowance) * p.HourlyRate;
  p.TripHobbsTime += p.PlanTime + kHobbsAllowance;
  p.TripDistance += p.PlanDistance;
  p.TripFuelUsed += p.PlanFuelUsed;
  p.TripAircraftExpense += p.PlanAircraftExpense;
  p.TripFuelExpense += p.FuelPrice * p.PlanFuelUsed;
  p.PlanInTrip = true;
  return true;
}

void RemovePlanFromTrip(FlightPlanState& plan) {
  FlightPlanState& p = plan;
  if (!p.PlanInTrip) return;
  p.TripHobbsTime -= p.PlanTime + kHobbsAllowance;
  p.TripDistance -= p.PlanDistance;
  p.TripFuelUsed -= p.PlanFuelUsed;
  p.TripAircraftExpense -= p.PlanAircraftExpense;
  p.TripFuelExpense -= p.FuelPrice * p.PlanFuelUsed;
  p.PlanInTrip = false;
}

void KeepPlanInTrip(FlightPlanState& plan) { plan.PlanInTrip = false; }

}  // namespace aero
