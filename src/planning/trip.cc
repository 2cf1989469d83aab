#include "planning/trip.h"

namespace aero {
namespace {

void Add(TripTotals& to, const TripTotals& t, double sign) {
  to.TripHobbsTime += sign * t.TripHobbsTime;
  to.TripDistance += sign * t.TripDistance;
  to.TripFuelUsed += sign * t.TripFuelUsed;
  to.TripAircraftExpense += sign * t.TripAircraftExpense;
  to.TripFuelExpense += sign * t.TripFuelExpense;
}

}  // namespace

bool AddPlanToTrip(FlightPlanState& state, const Plan& plan) {
  RemovePlanFromTrip(state);
  if (!plan.TotalsKnown) return false;
  const TripTotals counted = {plan.HobbsTime, plan.PlanDistance, plan.PlanFuelUsed, plan.PlanAircraftExpense,
                              plan.PlanFuelExpense};
  Add(state, counted, 1);
  state.PlanInTripTotals = counted;
  state.PlanInTrip = true;
  return true;
}

void RemovePlanFromTrip(FlightPlanState& state) {
  if (!state.PlanInTrip) return;
  Add(state, state.PlanInTripTotals, -1);
  state.PlanInTripTotals = TripTotals{};
  state.PlanInTrip = false;
}

void KeepPlanInTrip(FlightPlanState& state) {
  state.PlanInTripTotals = TripTotals{};
  state.PlanInTrip = false;
}

}  // namespace aero
