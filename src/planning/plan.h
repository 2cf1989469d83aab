// The computed flight plan as one value: the route as point records, one record
// per leg with every figure any screen or print shows and its alerts, and the
// departure, climb, totals, reserve and descent figures of the whole plan.
// ComputePlan (performance.h) makes it once; the plan screen, the warnings and
// trip totals, the printed form and the PDF pages only render it. A figure that
// cannot be computed is marked by its Has.../...Known flag and shown as stars,
// never as a made-up number.
// Units: ft, nm, kt, ft/min, US gal, gal/h, degrees F, hours, dollars.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "routes/route.h"

namespace aero {

// The thresholds of the plan's alerts and of the Hobbs time, in one place.
inline constexpr double kReserveWarningHours = 0.5;   // less: "LOW FUEL WARNING"
inline constexpr double kReserveCautionHours = 0.75;  // less: "LOW FUEL CAUTION"
inline constexpr double kOxygenAltitude = 12500;      // ft; at or above: oxygen alert
inline constexpr int kHighWindSpeed = 30;             // kt; at or above: winds alert
// Hobbs time charged per plan on top of the time enroute (start, taxi, run-up).
inline constexpr double kHobbsAllowance = 0.3;  // hours
// The traffic pattern's height above the destination's field: where the descent
// ends, and the pattern altitude of a destination that has none of its own.
inline constexpr double kPatternHeight = 800;  // ft

// The limits of the alerts above in the units their texts name them ("less than
// 30 minutes", "12,500 feet", "30 knots"), so that a text always says its limit.
struct AlertLimits {
  double ReserveWarningMinutes = kReserveWarningHours * 60;
  double OxygenAltitude = kOxygenAltitude;  // ft
  int HighWindSpeed = kHighWindSpeed;       // kt
};

// The hemispheric cruising altitude rule, tested on the magnetic course: eastbound
// (0..179.5) at an even thousand or westbound (179.6..359.5) at an odd thousand,
// the thousands taken after rounding the altitude to the nearest 10 ft. Courses
// just above 179.5 or above 359.5 are never a violation.
bool ViolatesHemisphericRule(double magnetic_course, double altitude);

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

// One leg, from one route point to the next, with the inputs it was computed
// with (its LegInput part).
struct PlanLeg : LegInput {
  LegStatus Status = LegStatus::kOk;
  std::string Name;  // "KPHX-KPRC"

  // Navigation.
  double LegDistance = 0;   // nm, rhumb line
  double LegMagCourse = 0;  // degrees, 0 <= course < 360
  std::string LegCourseText;  // three digits
  int LegWca = 0;             // degrees, negative = left
  std::string LegWcaSign;     // "+" when LegWca > 0
  double LegClimbGs = 0, LegCruiseGs = 0;  // kt
  // The true airspeed of the cruise, whole knots: the profile's cruise speed at
  // the set power, less the altitude penalty. LegWca and LegCruiseGs are the wind
  // triangle's at this airspeed, so a pilot's computer gives them back from it.
  int LegTas = 0;
  int LegClimbWca = 0;  // degrees, of the climb at PlanClimbSpeed

  // Performance.
  double LegDensityAlt = 0;  // of the cruise, or of the altitude reached when the climb goes on
  double LegClimbRateStart = 0, LegClimbRateTop = 0;  // ft/min
  double LegClimbTime = 0;  // h; 0 on a level or lower leg
  double LegClimbDist = 0;  // nm
  double LegClimbGph = 0;
  double LegGroundSpeed = 0;  // average over the leg, the "GSpd" column
  double LegEte = 0, LegEteHours = 0, LegEteMinutes = 0;
  double LegFuel = 0;       // gal, with LegFixedFuel
  double LegFixedFuel = 0;  // start, taxi and takeoff on the first leg
  double LegFuelFlow = 0;   // gal/h over the leg, the fixed fuel left out
  // LegFuel less LegFixedFuel in its two parts: burnt climbing and cruising. A
  // leg that ends still climbing burns all of it climbing.
  double LegClimbFuel = 0, LegCruiseFuel = 0;

  // What of the leg can be shown.
  bool Flyable = true;         // kOk or kZeroLength: its time and fuel count
  bool HasCourse = true;       // a course to steer by
  bool HasDistance = true;     // a distance (none when the leg cannot be computed at all)
  bool HasWca = true;          // a wind correction angle
  bool HasGroundSpeed = true;  // a ground speed
  bool HasFuelFlow = true;     // an enroute time to divide the fuel by

  // Alerts of the leg.
  bool AltitudeAlert = false;  // breaks the hemispheric rule
  bool WindsAlert = false;     // wind of kHighWindSpeed or more
  bool OxygenAlert = false;    // at kOxygenAltitude or higher

  // The leg's true course and the variation of its first point, for the nav log.
  double LegTrueCourse = 0;  // degrees
  double LegMagVar = 0;      // west positive
};

// What the point at the end of a nav log row is.
enum class NavLogPoint {
  kCheckpoint,    // the route point the leg ends at
  kTopOfClimb,    // where the leg's climb ends and its cruise begins
  kTopOfDescent,  // DescentDistance before the destination
};

// One row of the nav log: the way from the row before (the departure, or the
// point of the row before) to the row's point, flown at one airspeed, altitude and
// wind, so that its course, wind and TAS give its WCA and GS on a pilot's
// computer. A leg is one row, or split at its top of climb and at the top of
// descent into rows whose distances, times and fuel add up to the leg's.
// Directions are whole degrees 1 to 360 (north is 360), added up as printed:
// TrueHeading = TrueCourse + Wca, MagHeading = TrueHeading + MagVar.
struct NavLogRow {
  NavLogPoint Kind = NavLogPoint::kCheckpoint;
  std::size_t LegIndex = 0;  // the row is part of legs[LegIndex]
  std::string Name;          // the point's identifier, "TOC" or "TOD"
  std::string Description;   // the point's name, "top of climb", "top of descent"
  bool Climbing = false;     // flown at the climb airspeed
  bool Descending = false;   // after the top of descent

  // What of the row can be shown: its leg's, as the plan screen shows it.
  bool Flyable = true, HasCourse = true, HasWca = true, HasDistance = true, HasGroundSpeed = true;

  // The way to the row's point.
  double Altitude = 0;  // ft
  int WindDir = 0, WindSpeed = 0;
  int Tas = 0;          // kt
  int TrueCourse = 0;
  int Wca = 0;
  int TrueHeading = 0;
  int MagVar = 0;       // west positive
  int MagHeading = 0;
  double Distance = 0;     // nm
  double GroundSpeed = 0;  // kt
  double Ete = 0, EteHours = 0, EteMinutes = 0;
  double Fuel = 0;  // gal, the start and taxi fuel in the first row

  // At the row's point.
  double DistRemaining = 0;  // nm to the destination
  bool DistRemainingKnown = true;
  double EteAccum = 0, EteAccumHours = 0, EteAccumMinutes = 0;
  double FuelRemaining = 0;  // gal on board
  bool AccumKnown = true;    // this row and every one before it can be flown
  bool BelowReserve = false;  // the first point reached with less than ReserveFuel
  // The time at the row's point, UTC seconds: the departure time and EteAccum in
  // the whole minutes printed (DecideEtas); none without a departure time or
  // where the time so far is unknown. EtaText is it as printed ("1430Z").
  std::optional<std::time_t> Eta;
  std::string EtaText;        // blank: the plan has no departure time
};

// The fuel left at the destination as the alerts judge it.
enum class FuelReserve {
  kAmple,      // kReserveCautionHours or more
  kCaution,    // less than kReserveCautionHours
  kWarning,    // less than kReserveWarningHours
  kExhausted,  // the fuel runs out before the destination
  kUnknown,    // a leg cannot be flown, or no fuel flow at the cruise power
};

// The last loading calculation as the plan judges it.
enum class WeightBalance {
  kNotCalculated,  // presumed within limits at maximum gross weight
  kWithinLimits,
  kOutsideLimits,  // over gross, or the CG outside a limit
};

struct Plan {
  std::vector<RoutePoint> points;  // the route, departure first
  std::vector<PlanLeg> legs;       // legs[k] from points[k] to points[k + 1]

  int LegCount() const { return static_cast<int>(legs.size()); }
  const PlanLeg& FirstLeg() const { return legs.at(0); }
  const RoutePoint& Departure() const { return points.front(); }
  const RoutePoint& Destination() const { return points.back(); }

  // The aircraft and the inputs the plan was computed with.
  std::string PlanAircraftName;
  double PlanClimbRate = 0;  // ft/min at sea level, corrected for the loaded weight
  int PlanClimbSpeed = 0;
  double PlanClimbGph = 0;   // gal/h at 100 %
  int PlanCruiseSpeed = 0;
  double PlanCruiseGph = 0;
  double PlanCeiling = 0;    // ft, corrected for the loaded weight
  std::string PlanEngineKind;
  double PlanMaxFuel = 0, PlanGroundRun = 0, PlanFiftyFoot = 0;
  double DepartureTemp = 0, FuelOnBoard = 0, CruisePower = 0, DescentRate = 0;
  double HourlyRate = 0, FuelPrice = 0;
  std::optional<std::time_t> DepartureTime;  // UTC seconds, when the pilot gave one
  // The report the departure temperature came from, and its altimeter setting
  // (inHg), as the state holds them.
  std::string DepartureReport;
  std::optional<double> DepartureAltimeter;

  // Departure.
  double StandardTemp = 0;
  double AbsoluteCeiling = 0;
  double ClimbRateLoss = 0;        // ft/min per 1000 ft of density altitude
  // The field's pressure altitude: its elevation corrected by the altimeter
  // setting when the report gave one, else the elevation.
  double DeparturePressureAlt = 0;  // ft
  double DepartureDensityAlt = 0;  // ft
  double TakeoffRoll = 0, TakeoffFiftyFoot = 0;  // ft
  bool TakeoffKnown = false;       // the profile has takeoff figures

  // Climb of the first leg: the rates at the departure's density altitude and
  // at the first leg's, which depend on nothing else, and its time and distance.
  double TakeoffClimbRate = 0;   // ft/min
  double FirstLegClimbRate = 0;  // ft/min
  double ClimbMinutes = 0;
  double ClimbDistance = 0;  // nm
  bool ClimbKnown = false;   // the first leg can be flown and its altitude reached

  // Totals.
  double PlanDistance = 0, PlanFuelUsed = 0, PlanTime = 0;
  double PlanHours = 0, PlanMinutes = 0;
  bool TotalsKnown = false;  // every leg can be flown, so time and fuel are whole
  double FuelRemaining = 0;
  bool FuelRemainingKnown = false;
  double Endurance = 0;  // hours at the cruise power on the fuel remaining
  double EnduranceMinutes = 0;  // the same in minutes, as the fuel alerts say it
  double ReserveHours = 0, ReserveMinutes = 0, ReserveRange = 0;
  bool ReserveKnown = false;
  bool RangeKnown = false;     // the reserve and the last leg's ground speed are known
  bool DistanceKnown = false;  // every leg has a distance, so PlanDistance is whole
  // The fuel a pilot must carry: the trip's and a reserve of kReserveWarningHours
  // at the cruise power's flow, against FuelOnBoard.
  double ReserveFuelMinutes = kReserveWarningHours * 60;
  double ReserveFuel = 0, FuelRequired = 0;  // gal
  bool ReserveFuelKnown = false;   // a fuel flow at the cruise power
  bool FuelRequiredKnown = false;  // that, and every leg can be flown
  double DescentDistance = 0;  // nm before the destination
  bool DescentKnown = false;   // a descent rate and a cruise ground speed
  // The destination's pattern altitude: typed with the waypoint (its RouteTpa),
  // or else estimated kPatternHeight above the field, to the nearest 100 ft.
  bool DestinationTpaTyped = false;
  double DestinationTpaEstimate = 0;  // ft
  double HobbsTime = 0;        // PlanTime + kHobbsAllowance
  double PlanAircraftExpense = 0, PlanFuelExpense = 0;  // dollars

  // The nav log's rows, departure excluded, and its departure time and the
  // flight's date as printed ("1430Z", "5 Jan 2027"; blank: the plan has no
  // departure time).
  std::vector<NavLogRow> NavLog;
  std::string EtdText, FlightDateText;

  // Alerts of the plan.
  bool Flyable = true;  // every leg can be flown as planned
  bool AltitudeAlert = false, WindsAlert = false, OxygenAlert = false;  // some leg has it
  FuelReserve Reserve = FuelReserve::kUnknown;
  AlertLimits Limits;  // what the alerts were judged by, for their texts

  // The last loading calculation.
  double LoadedGrossWeight = 0;  // 0 = none
  double LoadedMaxGross = 0, LoadedCg = 0, LoadedFwdCgLimit = 0, LoadedRearCgLimit = 0;
  std::string LoadedRegistration;
  // Its envelope and its zero-fuel point, for the envelope drawing.
  double LoadedLowFwdCgLimit = 0, LoadedGrossFwdCgLimit = 0, LoadedKneeWeight = 0;
  double LoadedZeroFuelWeight = 0, LoadedZeroFuelCg = 0;
  bool LoadedZeroFuelWithin = false;
  WeightBalance Wb = WeightBalance::kNotCalculated;
  bool OverGross = false, CgOutside = false;
  double OverGrossBy = 0;   // lbs above LoadedMaxGross (negative when below)
  double UnderGrossBy = 0;  // lbs below LoadedMaxGross (negative when above)
};

// Decides what of the leg can be shown (Flyable, Has...) and its fuel flow from
// its Status, enroute time and fuel.
void DecideShownFigures(PlanLeg& leg);

// Decides the alerts of the legs and of the plan, the fuel reserve, the weight
// and balance judgement with its margins, the Hobbs time and expenses and the
// destination's pattern altitude from the figures already in `plan`, so that a
// renderer has nothing left to work out. ComputePlan ends with it; a plan
// assembled by hand calls it too.
void DecideAlerts(Plan& plan);

// The nav log's rows from the figures already in `plan`: each leg split at its
// top of climb and at the top of descent, what remains after each row, and the
// first point reached below the reserve. ComputePlan ends with it.
void DecideNavLogFigures(Plan& plan);

// The names of the legs for which `pick` holds, in order ("A-B").
std::vector<std::string> LegNames(const Plan& plan, bool (*pick)(const PlanLeg&));

}  // namespace aero
