// The flight-plan state: the single record of the current plan. The aircraft of the
// plan, the typed inputs, the per-leg results (arrays over legs 0..13, leg i from
// route point i to i + 1), the plan totals, the trip totals, the alert flags, the
// control flags of the planning dialog and the results of the last loading
// calculation. Units: ft, nm, kt, ft/min, US gal, gal/h, degrees F, hours, dollars.
#pragma once

#include <array>
#include <string>

namespace aero {

using LegReals = std::array<double, 14>;
using LegInts = std::array<int, 14>;
using LegTexts = std::array<std::string, 14>;

// Whether a leg can be flown as planned. A leg that cannot carries the reason here
// and holds finite zeros in its time and fuel results instead of NaN or infinity.
enum class LegStatus {
  kOk,
  kZeroLength,      // both points at the same position: no course, nothing to fly
  kNoWindSolution,  // airspeed 0, crosswind at least the airspeed, or no headway
  kAboveCeiling,    // the climb cannot reach the cruise altitude (rate of climb <= 0)
  kNoGroundSpeed,   // cruise ground speed less the altitude penalty is not positive
  // The climb airspeed cannot hold the course (0, or a crosswind at least as
  // strong) on a leg that climbs, while the cruise can: the leg keeps the cruise's
  // wind correction angle.
  kNoClimbWindSolution,
  // The leg cannot be computed at all: a point at or beyond the pole (no Mercator
  // position), or a result that is not a finite number. Every figure is cleared.
  kNoSolution,
};
using LegStatuses = std::array<LegStatus, 14>;

struct FlightPlanState {
  // Results of the last loading calculation (weight and balance).
  std::string LoadedRegistration;  // at most 6
  double LoadedMaxGross = 0;       // lbs
  double LoadedRearCgLimit = 0;    // in
  double LoadedGrossWeight = 0;    // lbs; 0 = none made, or discarded
  double LoadedCg = 0;             // in
  double LoadedFwdCgLimit = 0;     // in

  // 1. The aircraft of the plan.
  int SelectedAircraft = 0;  // 0 = typed in for this plan, else a slot of the table
  std::string PlanAircraftName;  // at most 12
  double BaseClimbRate = 0;      // ft/min, sea level, of the profile
  double PlanClimbRate = 0;      // ft/min used by the computation
  int PlanClimbSpeed = 0;        // kt, true airspeed of the climb
  double PlanClimbGph = 0;       // gal/h at 100 % power
  int PlanCruiseSpeed = 0;       // kt at 75 % power
  double PlanCruiseGph = 0;      // gal/h at 75 % (shown and printed only)
  double BaseCeiling = 0;        // ft
  double PlanCeiling = 0;        // ft used by the computation
  std::string PlanEngineKind = "  N";  // two blanks and the engine letter
  double PlanMaxFuel = 0;        // gal
  double PlanGroundRun = 0;      // ft, 0 = no figure
  double PlanFiftyFoot = 0;      // ft

  // 2. Inputs of the flight.
  LegReals LegAltitude{};   // [0] departure elevation, [i] cruise altitude of leg i
  LegInts LegWindDir{};     // true direction the wind blows from
  LegInts LegWindSpeed{};   // kt
  double DepartureTemp = 0;  // degrees F
  double FuelLoad = 0;       // fuel default, gal (shared with the loading calculation)
  double FuelOnBoard = 0;    // gal
  double CruisePower = 75;   // percent, 45..75
  double DescentRate = 500;  // ft/min
  double HourlyRate = 0;     // dollars
  double FuelPrice = 0;      // dollars per gallon

  // 3. Derived before the legs.
  double StandardTemp = 0;
  double AbsoluteCeiling = 0;
  double ClimbRateLoss = 0;  // ft/min per 1000 ft of density altitude
  double TakeoffRoll = 0;    // ft; 0 or less = not available
  double TakeoffFiftyFoot = 0;

  // 4. Results per leg.
  LegReals LegDensityAlt{};
  LegReals LegDistance{};
  LegReals LegMagCourse{};  // magnetic course + 1000
  LegTexts LegCourseText{};
  LegInts LegWca{};
  LegTexts LegWcaSign{};
  LegReals LegClimbGs{};
  LegReals LegCruiseGs{};
  LegReals LegClimbRateStart{};
  LegReals LegClimbRateTop{};
  LegReals LegClimbTime{};
  LegReals LegClimbDist{};
  LegReals LegClimbGph{};
  LegReals LegGroundSpeed{};
  LegReals LegEte{};
  LegReals LegEteHours{};
  LegReals LegEteMinutes{};
  LegReals LegFuel{};
  LegReals LegFixedFuel{};
  LegStatuses LegValidity{};  // set by the computation of each leg

  // 5. Totals of the plan.
  double PlanDistance = 0, PlanFuelUsed = 0, PlanTime = 0;
  double PlanHours = 0, PlanMinutes = 0;
  double FuelRemaining = 0, Endurance = 0;
  double ReserveHours = 0, ReserveMinutes = 0, ReserveRange = 0;
  double DescentDistance = 0;
  double ClimbMinutes = 0;  // 9999.9 = not available

  // 6. Trip totals.
  double TripHobbsTime = 0, TripDistance = 0, TripFuelUsed = 0;
  double TripAircraftExpense = 0, TripFuelExpense = 0;
  double PlanAircraftExpense = 0;
  bool PlanInTrip = false;  // the current plan is counted in the trip totals

  // 7. Alert flags.
  bool OxygenAlert = false, WindsAlert = false, AltitudeAlert = false;

  // 8. Control flags and keys of the planning dialog.
  bool NewRouting = false;
  bool KeepFuelOnBoard = false;
  bool WbFromPlan = false;
  bool WbCalcOnEntry = false;
  bool ResumeAtOptions = false;
  char OptionChoice = '0';
};

// Puts the state back to the start of a plan (each time the main menu is drawn
// and when a new routing begins). Aircraft fields, SelectedAircraft, FuelLoad, the
// other per-leg results, FuelRemaining and the alert flags are left as they are.
void ResetPlan(FlightPlanState& plan);

// Engine kinds as held in PlanEngineKind / TurboCharge: "  J" or "  j" a jet,
// "  Y" or "  y" turbocharged, anything else normally aspirated.
bool IsJet(const std::string& engine_kind);
bool IsTurbocharged(const std::string& engine_kind);

}  // namespace aero
