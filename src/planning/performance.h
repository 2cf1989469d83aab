// The performance model of one leg: the climb from the density altitude reached so
// far to the leg's cruise altitude (integrated in ten steps over a climb rate that
// falls linearly to zero at the absolute ceiling), the cruise at the set power with
// the engine kind's altitude penalty, the leg's time and fuel. Climbs are carried
// across legs: a climb that does not end within its leg goes on in the next.
#pragma once

#include "planning/state.h"
#include "routes/route.h"

namespace aero {

// Computes leg i (1..RouteCount-1) after legs 1..i-1 and ComputeDeparture: its
// navigation, performance, the running PlanDistance, PlanFuelUsed and PlanTime,
// and raises WindsAlert (more than 29 kt) and OxygenAlert (12500 ft or more).
// A leg that cannot be flown as planned gets LegValidity[i] != kOk, zero climb,
// time and ground speed, only its fixed fuel, and adds no time to the plan; one
// that cannot be computed at all (kNoSolution) has every figure cleared, its
// distance too, so no total ever holds an infinity or a NaN.
void ComputeLeg(FlightPlanState& plan, const Route& route, int i);

// The cruise speed penalty (kt) at density altitude hc (thousands of ft): 1 kt per
// 1000 ft away from 8 (normally aspirated) or 20 (turbocharged), 2 kt per 1000 ft
// away from 45 for a jet.
double AltitudePenalty(const std::string& engine_kind, double hc);

// Runs the whole computation of a plan without drawing it: the alert flags and
// plan totals start again, then departure, every leg and the totals.
void ComputePlan(FlightPlanState& plan, const Route& route);

// A leg that can be flown as planned (a leg of length 0 can: it flies nothing).
bool LegFlyable(const FlightPlanState& plan, int i);
// Every leg of the route can be flown as planned, so the plan's time and fuel
// totals are complete.
bool PlanFlyable(const FlightPlanState& plan, const Route& route);

}  // namespace aero
