// The performance model of one leg: the climb from the density altitude reached so
// far to the leg's cruise altitude (integrated in ten steps over a climb rate that
// falls linearly to zero at the absolute ceiling), the cruise at the set power with
// the engine kind's altitude penalty, the leg's time and fuel. Climbs are carried
// across legs: a climb that does not end within its leg goes on in the next. A leg
// lower than the altitude reached so far has no climb: it is flown and fuelled as
// a level leg at its own altitude, penalty included.
#pragma once

#include <string>

#include "planning/plan.h"
#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// The whole computation of a plan, once: the route's points, the departure,
// every leg in order, the totals and the alerts. The state is only read; the
// weight-corrected PlanClimbRate and PlanCeiling of the result are what the
// next plan without a gross weight starts from. A route has at most
// kMaxRoutePoints points; the legs of a longer one have no inputs
// (std::out_of_range).
Plan ComputePlan(const FlightPlanState& in, const Route& route);

// Computes legs[k] of `plan` after legs 0..k-1 and ComputeDeparture: its
// navigation, performance and the running PlanDistance, PlanFuelUsed and PlanTime.
// A leg that cannot be flown as planned gets a Status other than kOk, zero climb,
// time and ground speed, only its fixed fuel, and adds no time to the plan; one
// that cannot be computed at all (kNoSolution) has every figure cleared, its
// distance too, so no total ever holds an infinity or a NaN.
void ComputeLeg(const FlightPlanState& in, Plan& plan, std::size_t k);

// The cruise speed penalty (kt) at density altitude hc (thousands of ft): 1 kt per
// 1000 ft away from 8 (normally aspirated) or 20 (turbocharged), 2 kt per 1000 ft
// away from 45 for a jet.
double AltitudePenalty(const std::string& engine_kind, double hc);

}  // namespace aero
