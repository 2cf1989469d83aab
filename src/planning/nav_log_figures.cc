// The rows of a pilot's nav log, made once here so that the nav log page only
// renders them. Each leg is split where the way changes its airspeed or its
// altitude: at the top of its climb (the climb at the climb airspeed, the rest at
// the cruise's) and at the top of descent. Every row is flown at one airspeed in
// one wind, so its course, wind and TAS give its WCA and GS on a pilot's
// computer, and its headings add up in the whole degrees it prints.
#include <cmath>

#include "planning/plan.h"
#include "planning/totals.h"
#include "util/format.h"

namespace aero {

namespace {

// Less than this (nm) from a row's ends, a top of descent is taken as at that end:
// a row of no length is none to fly.
constexpr double kSplitMargin = 0.05;

// Whole degrees 1 to 360, as a compass rose reads: north is 360.
int CompassDegrees(double degrees) {
  int d = static_cast<int>(RoundHalfAway(degrees, 0)) % 360;
  if (d <= 0) d += 360;
  return d;
}

// A row under construction: the start and taxi fuel it holds is kept apart, so
// that a split leaves it in the part flown first.
struct Building {
  NavLogRow row;
  double fixed_fuel = 0;
};

// The leg's figures every row of it shares: what can be shown, the altitude, the
// wind, the course and the variation.
NavLogRow LegRow(const Plan& plan, std::size_t k) {
  const PlanLeg& leg = plan.legs[k];
  const auto& to = plan.points.at(k + 1);
  NavLogRow row;
  row.LegIndex = k;
  row.Name = to.RouteId;
  row.Description = Trim(to.RouteName);
  row.Flyable = leg.Flyable;
  row.HasCourse = leg.HasCourse;
  row.HasWca = leg.HasWca;
  row.HasDistance = leg.HasDistance;
  row.HasGroundSpeed = leg.HasGroundSpeed;
  row.Altitude = leg.LegAltitude;
  row.WindDir = leg.LegWindDir;
  row.WindSpeed = leg.LegWindSpeed;
  row.TrueCourse = CompassDegrees(leg.LegTrueCourse);
  row.MagVar = static_cast<int>(RoundHalfAway(leg.LegMagVar, 0));
  return row;
}

// The row flown at the cruise airspeed, or at the climb airspeed when `climbing`.
void SetAirspeed(const Plan& plan, const PlanLeg& leg, bool climbing, NavLogRow& row) {
  row.Climbing = climbing;
  row.Tas = climbing ? plan.PlanClimbSpeed : leg.LegTas;
  row.Wca = climbing ? leg.LegClimbWca : leg.LegWca;
  row.GroundSpeed = climbing ? leg.LegClimbGs : leg.LegCruiseGs;
}

void SetWay(NavLogRow& row, double distance, double ete, double fuel) {
  row.Distance = distance;
  row.Ete = ete;
  row.Fuel = fuel;
}

// The rows of leg k: one, or the climb to its top of climb and the cruise after it.
void AddLegRows(const Plan& plan, std::size_t k, std::vector<Building>& rows) {
  const PlanLeg& leg = plan.legs[k];
  Building b{LegRow(plan, k), leg.LegFixedFuel};
  const bool climbs = leg.Flyable && leg.LegClimbTime > 0 && leg.LegClimbDist > 0;
  if (climbs && leg.LegClimbDist < leg.LegDistance) {
    Building top = b;
    top.row.Kind = NavLogPoint::kTopOfClimb;
    top.row.Name = "TOC";
    top.row.Description = "top of climb";
    SetAirspeed(plan, leg, true, top.row);
    SetWay(top.row, leg.LegClimbDist, leg.LegClimbTime, leg.LegFixedFuel + leg.LegClimbFuel);
    rows.push_back(top);
    b.fixed_fuel = 0;
    SetAirspeed(plan, leg, false, b.row);
    SetWay(b.row, leg.LegDistance - leg.LegClimbDist, leg.LegEte - leg.LegClimbTime, leg.LegCruiseFuel);
  } else {
    // The whole leg at one airspeed: still climbing at its end, or not climbing.
    SetAirspeed(plan, leg, climbs, b.row);
    if (!climbs) b.row.GroundSpeed = leg.LegGroundSpeed;
    SetWay(b.row, leg.LegDistance, leg.LegEte, leg.LegFuel);
  }
  rows.push_back(b);
}

// Splits the row in which the descent begins, DescentDistance before the
// destination, into the way to the top of descent and the way on from it. Only
// in a plan every leg of which can be flown are the distances that place it known.
void AddTopOfDescent(const Plan& plan, std::vector<Building>& rows) {
  if (!plan.Flyable || !plan.DescentKnown || plan.DescentDistance <= 0) return;
  double after = 0;  // nm from the end of row n to the destination
  for (std::size_t n = rows.size(); n-- > 0;) {
    const double length = rows[n].row.Distance;
    const double into = after + length - plan.DescentDistance;  // nm from the row's start
    if (into >= length - kSplitMargin) return;  // at the row's point: nothing to split
    if (into > kSplitMargin) {
      Building first = rows[n];
      Building& rest = rows[n];
      const double share = into / length;
      const double burnt = rest.row.Fuel - rest.fixed_fuel;
      first.row.Kind = NavLogPoint::kTopOfDescent;
      first.row.Name = "TOD";
      first.row.Description = "top of descent";
      SetWay(first.row, into, rest.row.Ete * share, rest.fixed_fuel + burnt * share);
      SetWay(rest.row, length - into, rest.row.Ete - first.row.Ete, rest.row.Fuel - first.row.Fuel);
      rest.fixed_fuel = 0;
      for (std::size_t later = n; later < rows.size(); ++later) rows[later].row.Descending = true;
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(n), first);
      return;
    }
    after += length;
  }
}

// Headings from the printed course and WCA, and what is flown and left at each
// row's point.
void Accumulate(Plan& plan) {
  double time = 0, fuel = 0;
  double shown_before = 0;  // whole minutes of the running time as printed so far
  bool known = true, reserve_marked = false;
  for (NavLogRow& row : plan.NavLog) {
    row.TrueHeading = CompassDegrees(row.TrueCourse + row.Wca);
    row.MagHeading = CompassDegrees(row.TrueHeading + row.MagVar);
    time += row.Ete;
    fuel += row.Fuel;
    known = known && row.Flyable;
    row.AccumKnown = known;
    row.EteAccum = time;
    // The running time is rounded, and each row's time is the step between two
    // rounded running times: the printed rows then add up to the printed total.
    const double shown = RoundHalfAway(time * 60, 0);
    SplitHours(shown / 60, row.EteAccumHours, row.EteAccumMinutes);
    SplitHours((shown - shown_before) / 60, row.EteHours, row.EteMinutes);
    shown_before = shown;
    row.FuelRemaining = plan.FuelOnBoard - fuel;
    if (known && !reserve_marked && plan.ReserveFuelKnown && row.FuelRemaining < plan.ReserveFuel) {
      row.BelowReserve = reserve_marked = true;
    }
  }
  double remaining = 0;
  bool remaining_known = true;
  for (auto row = plan.NavLog.rbegin(); row != plan.NavLog.rend(); ++row) {
    // Rounding of the sums must not print the destination as -0.0 nm away.
    row->DistRemaining = std::fabs(remaining) < 1e-9 ? 0 : remaining;
    row->DistRemainingKnown = remaining_known;
    remaining += row->Distance;
    remaining_known = remaining_known && row->HasDistance;
  }
}

}  // namespace

void DecideNavLogFigures(Plan& plan) {
  std::vector<Building> rows;
  for (std::size_t k = 0; k < plan.legs.size(); ++k) AddLegRows(plan, k, rows);
  AddTopOfDescent(plan, rows);
  plan.NavLog.clear();
  for (Building& b : rows) plan.NavLog.push_back(std::move(b.row));
  Accumulate(plan);
}

}  // namespace aero
