// The flight-plan state: what the pilot has chosen and typed for the current plan
// (the aircraft, the altitude and wind of each leg, temperature, fuel, power,
// descent rate, costs), the results of the last loading calculation and the trip
// totals.
// The computed plan is not kept here: ComputePlan makes it from this state as a
// Plan value (plan.h). Units: ft, nm, kt, ft/min, US gal, gal/h, degrees F,
// hours, dollars. How the planning dialog steers itself (the option chosen, a
// new routing, the fuel kept) is the dialog's own, not the plan's.
#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>

#include "planning/plan.h"
#include "routes/route.h"

namespace aero {

// The running totals of a trip: the plans flown one after another without going
// back to the main menu.
struct TripTotals {
  double TripHobbsTime = 0;  // hours
  double TripDistance = 0;   // nm
  double TripFuelUsed = 0;   // gal
  double TripAircraftExpense = 0, TripFuelExpense = 0;  // dollars
};

// What a plan starts from, and ResetPlan puts back: the flight's inputs with
// their defaults, and no trip yet.
struct PlanStart : TripTotals {
  // [k] for the leg from route point k, as Plan::legs[k]; one for each point.
  std::array<LegInput, kMaxRoutePoints> LegInputs{};
  double DepartureTemp = 0;  // degrees F
  // The departure's weather report the temperature was filled from
  // ("METAR KSEZ 251853Z"); empty when it was typed, is the standard one or came
  // from a winds-aloft forecast.
  std::string DepartureReport;
  // That report's altimeter setting, inHg: the departure's pressure altitude, and
  // with it the density altitude and the takeoff, are worked from it. None (no
  // report, or one without an altimeter): the field's elevation is its pressure
  // altitude, as on a standard day.
  std::optional<double> DepartureAltimeter;
  // That report's issue time (UTC seconds), to tell whether it still holds for
  // a departure time set after it was filled.
  std::time_t DepartureReportIssued = 0;
  double FuelOnBoard = 0;    // gal
  double CruisePower = 75;   // percent, 45..75
  double DescentRate = 500;  // ft/min
  double HourlyRate = 0;     // dollars
  double FuelPrice = 0;      // dollars per gallon
  // The departure time, UTC seconds: asked for by the first forecast fill of the
  // plan, none until then.
  std::optional<std::time_t> DepartureTime;

  // What the current plan added to the trip totals, taken out again when it is
  // shown again after a change; PlanInTrip tells whether it is counted.
  TripTotals PlanInTripTotals;
  bool PlanInTrip = false;
};

struct FlightPlanState : PlanStart {
  // Results of the last loading calculation (weight and balance).
  std::string LoadedRegistration;  // at most 6
  double LoadedMaxGross = 0;       // lbs
  double LoadedRearCgLimit = 0;    // in
  double LoadedGrossWeight = 0;    // lbs; 0 = none made, or discarded
  double LoadedCg = 0;             // in
  double LoadedFwdCgLimit = 0;     // in
  // The envelope of the loaded aircraft and the loading without its fuel.
  double LoadedLowFwdCgLimit = 0, LoadedGrossFwdCgLimit = 0, LoadedKneeWeight = 0;  // in, in, lbs
  double LoadedZeroFuelWeight = 0, LoadedZeroFuelCg = 0;  // lbs, in
  bool LoadedZeroFuelWithin = false;

  // The aircraft of the plan.
  int SelectedAircraft = 0;  // 0 = typed in for this plan, else a slot of the table
  std::string PlanAircraftName;  // at most 12
  double BaseClimbRate = 0;      // ft/min, sea level, of the profile
  double PlanClimbRate = 0;      // ft/min: the profile's, or as the last plan with a gross weight corrected it
  int PlanClimbSpeed = 0;        // kt, true airspeed of the climb
  double PlanClimbGph = 0;       // gal/h at 100 % power
  int PlanCruiseSpeed = 0;       // kt at 75 % power
  double PlanCruiseGph = 0;      // gal/h at 75 % (shown and printed only)
  double BaseCeiling = 0;        // ft
  double PlanCeiling = 0;        // ft, likewise
  std::string PlanEngineKind = "  N";  // two blanks and the engine letter
  double PlanMaxFuel = 0;        // gal
  double PlanGroundRun = 0;      // ft, 0 = no figure
  double PlanFiftyFoot = 0;      // ft

  // The fuel default, gal (shared with the loading calculation): kept from plan
  // to plan.
  double FuelLoad = 0;
};

// Puts the state back to the start of a plan (each time the main menu is drawn
// and when a new routing begins): the PlanStart part as a fresh one, and the
// fuel on board no longer kept. The aircraft, the loading results, FuelLoad and
// the dialog's other flags are left as they are.
void ResetPlan(FlightPlanState& plan);

// The departure temperature no longer comes from a report (typed anew, or the
// route changed): its report and altimeter setting are dropped with it.
void DropDepartureReport(PlanStart& plan);

// Engine kinds as held in PlanEngineKind / TurboCharge: "  J" or "  j" a jet,
// "  Y" or "  y" turbocharged, anything else normally aspirated.
bool IsJet(const std::string& engine_kind);
bool IsTurbocharged(const std::string& engine_kind);

}  // namespace aero
