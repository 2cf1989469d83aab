/*
 * Fills one AirportBrief for each end of the flight, passing it by reference through a chain of
 * steps. Runways and weather are looked up first, TakeWind then settles whether the wind can be
 * resolved, and WorkComponents relies on that status to give the ends their components and mark
 * the best. Only the departure goes on to JudgeTakeoffs. Marking and text share one rounding, so
 * marks agree with the printed figures.
 */
#include "runway_brief/runway_brief.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "util/format.h"

namespace aero {
namespace {

std::string RunwayName(const Runway& r) {
  if (!r.low.ident.empty() && !r.high.ident.empty()) return r.low.ident + "/" + r.high.ident;
  if (!r.low.ident.empty()) return r.low.ident;
  if (!r.high.ident.empty()) return r.high.ident;
  return "--";
}

EndBrief EndOf(const RunwayEnd& end) {
  EndBrief e;
  e.ident = end.ident;
  e.heading_true = end.heading_true.Value();
  return e;
}

RunwayBrief BriefOf(const Runway& r) {
  RunwayBrief b;
  b.name = RunwayName(r);
  b.length_ft = r.length_ft.Value();
  b.surface = r.surface;
  b.lighted = r.lighted;
  b.closed = r.closed;
  if (r.low.Present()) b.ends.push_back(EndOf(r.low));
  if (r.high.Present()) b.ends.push_back(EndOf(r.high));
  if (b.ends.empty()) b.ends.emplace_back();  // the runway's own figures still shown
  return b;
}

// The runways of `ident`, the open ones first: a closed runway is listed, but
// last, so that a page short of rows leaves it out before an open one.
std::vector<RunwayBrief> RunwaysAt(const std::vector<Runway>& runways, const std::string& ident) {
  // A runway whose closed state is not known counts as open.
  std::vector<RunwayBrief> open, closed;
  for (const Runway& r : RunwaysOf(runways, ident)) (r.closed.value_or(false) ? closed : open).push_back(BriefOf(r));
  for (RunwayBrief& b : closed) open.push_back(std::move(b));
  return open;
}

// Must run after a.weather is filled and before WorkComponents, which dereferences a.wind on the
// strength of kComponents.
void TakeWind(AirportBrief& a, bool any_reports) {
  if (!a.weather.report) {
    a.wind_status = any_reports ? WindStatus::kNoReport : WindStatus::kNoReports;
    return;
  }
  a.wind = a.weather.conditions.wind;
  if (!a.wind) {
    a.wind_status = WindStatus::kNoWind;
  } else if (a.wind->variable && !a.wind->Calm()) {
    a.wind_status = WindStatus::kVariable;
  } else {
    // A calm lands here even when flagged variable, as it needs no direction.
    a.wind_status = WindStatus::kComponents;
  }
}

long Shown(double kt) { return std::lround(RoundHalfAway(kt, 0)); }

// The components of every end with a heading; the ends most into the wind
// marked among the open runways.
void WorkComponents(AirportBrief& a) {
  if (a.wind_status != WindStatus::kComponents) return;
  // These two run in parallel, one entry per end even without a heading, so the index from
  // MostIntoWind fits both. The pointers hold because no ends vector changes size here.
  std::vector<std::optional<double>> headings;
  std::vector<EndBrief*> ends;
  for (RunwayBrief& r : a.runways) {
    for (EndBrief& e : r.ends) {
      if (e.heading_true) e.wind = HeadwindCrosswind(*e.heading_true, *a.wind);
      // A closed runway keeps its components but enters without a heading, so the loop below never
      // marks it.
      headings.push_back(r.closed.value_or(false) ? std::nullopt : e.heading_true);
      ends.push_back(&e);
    }
  }
  const auto best = MostIntoWind(headings, *a.wind);
  if (!best) return;
  const WindComponents& most = ends[*best]->wind;
  // Compared as printed: headwinds of 12.4 and 11.6 kt both read 12, so with equal crosswinds both
  // ends are marked. The sign counts, so 4 from the right does not match 4 from the left.
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const WindComponents& c = ends[i]->wind;
    ends[i]->most_into_wind = headings[i] && Shown(c.headwind_kt) == Shown(most.headwind_kt) &&
                              Shown(c.crosswind_kt) == Shown(most.crosswind_kt);
  }
}

void JudgeTakeoffs(AirportBrief& a, const Plan& plan) {
  if (!plan.TakeoffKnown) return;
  for (RunwayBrief& r : a.runways) {
    // Leaves the verdict at kNotKnown and keeps a zero length out of the division below.
    if (!r.length_ft || *r.length_ft <= 0) continue;
    r.takeoff = JudgeTakeoff(plan.TakeoffFiftyFoot, *r.length_ft);
    r.fifty_foot_share = plan.TakeoffFiftyFoot / *r.length_ft;
    if (r.closed.value_or(false)) continue;  // no takeoff from it to warn of
    if (r.takeoff == TakeoffVerdict::kExceeds) a.exceeding.push_back(r.name);
    if (r.takeoff == TakeoffVerdict::kCaution) a.cautioned.push_back(r.name);
  }
}

// A component and its gust in whole knots, after `word` (the side or the
// direction along the runway, chosen by the sign as shown).
std::string ComponentText(double steady, const std::optional<double>& gust, const char* positive,
                          const char* negative) {
  // The word follows the rounded value, so -0.4 kt without a gust is not called a tailwind. At a
  // steady 0 the gust decides: 0.3 gusting 4 gives "head  0 G4".
  const long shown = Shown(steady);
  const long gust_shown = gust ? Shown(*gust) : 0;
  // Must outlive word, which may point into it.
  const std::string blank(std::string(positive).size(), ' ');
  const char* word = shown > 0 || (shown == 0 && gust_shown > 0)   ? positive
                     : shown < 0 || (shown == 0 && gust_shown < 0) ? negative
                                                                   : blank.c_str();
  std::string text = std::string(word) + FormatInt(std::labs(shown), 3);
  if (gust_shown != 0) text += " G" + FormatInt(std::labs(gust_shown));
  return text;
}

}  // namespace

std::string HeadwindText(const WindComponents& c) {
  return ComponentText(c.headwind_kt, c.gust_headwind_kt, "head", "tail");
}

std::string CrosswindText(const WindComponents& c) {
  return ComponentText(c.crosswind_kt, c.gust_crosswind_kt, "R", "L");
}

TakeoffVerdict JudgeTakeoff(double fifty_foot_ft, double length_ft) {
  // The negated test refuses a NaN length too.
  if (!(length_ft > 0) || !std::isfinite(fifty_foot_ft)) return TakeoffVerdict::kNotKnown;
  // Tested before the caution, which a longer distance would also meet. On 5,000 ft, 3,500 is
  // within, 3,501 is cautioned and 5,001 exceeds.
  if (fifty_foot_ft > length_ft) return TakeoffVerdict::kExceeds;
  // By more than a millionth of a foot: 70 % of 5,132 ft is 3,592.3999999999996 in binary.
  if (fifty_foot_ft - kTakeoffCautionShare * length_ft > 1e-6) return TakeoffVerdict::kCaution;
  return TakeoffVerdict::kWithin;
}

RunwaysBrief BriefRunways(const Plan& plan, const std::vector<Runway>& runways, const std::vector<Report>& reports,
                          std::time_t destination_eta_utc) {
  RunwaysBrief b;
  b.runways_kept = !runways.empty();
  b.takeoff_known = plan.TakeoffKnown;
  b.takeoff_roll_ft = plan.TakeoffRoll;
  b.takeoff_fifty_foot_ft = plan.TakeoffFiftyFoot;
  b.density_altitude_ft = plan.DepartureDensityAlt;

  AirportBrief& dep = b.departure;
  dep.ident = Trim(plan.Departure().RouteId);
  dep.elevation_ft = plan.Departure().RouteElev;
  dep.departure = true;
  dep.runways = RunwaysAt(runways, dep.ident);
  dep.weather = ObservedWeather(reports, dep.ident);
  TakeWind(dep, !reports.empty());
  WorkComponents(dep);
  JudgeTakeoffs(dep, plan);

  AirportBrief& dest = b.destination;
  dest.ident = Trim(plan.Destination().RouteId);
  dest.elevation_ft = plan.Destination().RouteElev;
  dest.runways = RunwaysAt(runways, dest.ident);
  dest.weather = WeatherAt(reports, dest.ident, destination_eta_utc);
  // Set even when no report is found, because the page dereferences it in the line that says so.
  dest.weather_for = destination_eta_utc;
  TakeWind(dest, !reports.empty());
  WorkComponents(dest);
  return b;
}

std::time_t ArrivalTime(const Plan& plan, std::time_t now_utc) {
  // The empty test comes first because back() needs an entry.
  if (!plan.NavLog.empty() && plan.NavLog.back().Eta) return *plan.NavLog.back().Eta;
  return now_utc;
}

}  // namespace aero
