// The CG envelope of the plan's loading as a vector drawing: the forward limit
// with its knee, the rear limit and the maximum gross weight, the takeoff and
// zero-fuel points and the line the CG moves along as the fuel burns.
#include <algorithm>
#include <cmath>

#include "plan_pages/nav_log_page.h"
#include "util/format.h"
#include "weightbalance/wb_calc.h"

namespace aero {

namespace {

// Portrait US letter.
constexpr double kPlotLeft = 96, kPlotRight = 540, kPlotTop = 130, kPlotBottom = 560;

struct Mapping {
  EnvelopeRange range;
  double X(double cg) const {
    return kPlotLeft + (cg - range.cg_min) / (range.cg_max - range.cg_min) * (kPlotRight - kPlotLeft);
  }
  double Y(double weight) const {
    return kPlotBottom - (weight - range.weight_min) / (range.weight_max - range.weight_min) * (kPlotBottom - kPlotTop);
  }
};

CgEnvelope EnvelopeOfPlan(const Plan& p) {
  return {p.LoadedLowFwdCgLimit, p.LoadedGrossFwdCgLimit, p.LoadedKneeWeight, p.LoadedMaxGross, p.LoadedRearCgLimit};
}

LoadingPoints PointsOfPlan(const Plan& p) {
  return {{p.LoadedGrossWeight, p.LoadedCg, true, p.Wb == WeightBalance::kWithinLimits},
          {p.LoadedZeroFuelWeight, p.LoadedZeroFuelCg, p.LoadedZeroFuelWeight > 0, p.LoadedZeroFuelWithin}};
}

void Grid(Canvas& c, const Mapping& m) {
  const EnvelopeRange& r = m.range;
  c.SetLineWidth(0.3);
  const double w_step = TickStep(r.weight_max - r.weight_min, 8);
  for (double w = std::ceil(r.weight_min / w_step) * w_step; w <= r.weight_max + 1e-9; w += w_step) {
    c.SetColor(0.8, 0.8, 0.8);
    c.Line(kPlotLeft, m.Y(w), kPlotRight, m.Y(w));
    c.SetColor(0, 0, 0);
    c.Text(kPlotLeft - 6, m.Y(w) + 3, 8, false, FormatFixed(w, 0, 0), Canvas::Align::kRight);
  }
  const double cg_step = TickStep(r.cg_max - r.cg_min, 10);
  for (double cg = std::ceil(r.cg_min / cg_step) * cg_step; cg <= r.cg_max + 1e-9; cg += cg_step) {
    c.SetColor(0.8, 0.8, 0.8);
    c.Line(m.X(cg), kPlotTop, m.X(cg), kPlotBottom);
    c.SetColor(0, 0, 0);
    c.Text(m.X(cg), kPlotBottom + 14, 8, false, FormatFixed(cg, 0, cg_step < 1 ? 1 : 0), Canvas::Align::kCentre);
  }
  c.SetLineWidth(0.6);
  c.Rect(kPlotLeft, kPlotTop, kPlotRight - kPlotLeft, kPlotBottom - kPlotTop, false);
  c.Text((kPlotLeft + kPlotRight) / 2, kPlotBottom + 30, 9, false, "Center of gravity (in)", Canvas::Align::kCentre);
  c.Text(kPlotLeft - 6, kPlotTop - 10, 9, false, "Weight (lbs)", Canvas::Align::kRight);
}

void Envelope(Canvas& c, const Mapping& m, const CgEnvelope& env) {
  const double bottom = m.range.weight_min, gross = env.max_gross;
  c.SetLineWidth(1.6);
  c.SetColor(0, 0.3, 0.7);
  const bool knee = env.knee_weight > 0 && env.gross_forward_limit > 0 && env.knee_weight < gross;
  if (knee) {
    c.Line(m.X(env.forward_limit), m.Y(bottom), m.X(env.forward_limit), m.Y(env.knee_weight));
    c.Line(m.X(env.forward_limit), m.Y(env.knee_weight), m.X(env.gross_forward_limit), m.Y(gross));
  } else {
    c.Line(m.X(env.forward_limit), m.Y(bottom), m.X(env.forward_limit), m.Y(gross));
  }
  c.Line(m.X(env.ForwardAt(gross)), m.Y(gross), m.X(env.rear_limit), m.Y(gross));
  c.Line(m.X(env.rear_limit), m.Y(bottom), m.X(env.rear_limit), m.Y(gross));
  c.SetColor(0, 0, 0);
}

void Point(Canvas& c, const Mapping& m, const CgPoint& p, bool filled, const std::string& name) {
  const double x = m.X(p.cg), y = m.Y(p.weight);
  p.within ? c.SetColor(0, 0.45, 0) : c.SetColor(0.85, 0, 0);
  c.SetLineWidth(1.2);
  c.Circle(x, y, 4, filled);
  const std::string label = name + " " + FormatFixed(p.weight, 0, 1) + " lbs, " + FormatFixed(p.cg, 0, 1) + " in" +
                            (p.within ? "" : " (OUT OF LIMITS)");
  // On a white ground, so that a limit line behind it does not run through it.
  constexpr double kSize = 8.5, kAdvance = kSize * 0.6;
  const double width = static_cast<double>(label.size()) * kAdvance;
  const bool right = x + 8 + width < kPlotRight;
  const double left = right ? x + 8 : x - 8 - width;
  c.SetColor(1, 1, 1);
  c.Rect(left - 2, y - 6, width + 4, 12, true);
  p.within ? c.SetColor(0, 0.45, 0) : c.SetColor(0.85, 0, 0);
  c.Text(left, y + 3, kSize, true, label, Canvas::Align::kLeft);
  c.SetColor(0, 0, 0);
}

void DrawEnvelopePage(Canvas& c, const Plan& p) {
  const CgEnvelope env = EnvelopeOfPlan(p);
  const LoadingPoints points = PointsOfPlan(p);
  const Mapping m{RangeFor(env, points)};
  c.Text(54, 60, 16, true, "WEIGHT AND BALANCE  " + Trim(p.LoadedRegistration), Canvas::Align::kLeft);
  c.Text(54, 80, 9, false,
         "Max gross " + FormatFixed(env.max_gross, 0, 1) + " lbs.  Rear limit " + FormatFixed(env.rear_limit, 0, 1) +
             " in.",
         Canvas::Align::kLeft);
  c.Text(54, 93, 9, false,
         "Forward limit " + FormatFixed(env.forward_limit, 0, 1) + " in" +
             (env.knee_weight > 0 && env.gross_forward_limit > 0
                  ? " up to " + FormatFixed(env.knee_weight, 0, 1) + " lbs, then straight to " +
                        FormatFixed(env.gross_forward_limit, 0, 1) + " in at gross."
                  : "."),
         Canvas::Align::kLeft);
  Grid(c, m);
  Envelope(c, m, env);
  if (points.zero_fuel.defined) {
    c.SetLineWidth(0.8);
    c.SetDashed(true);
    c.Line(m.X(points.takeoff.cg), m.Y(points.takeoff.weight), m.X(points.zero_fuel.cg), m.Y(points.zero_fuel.weight));
    c.SetDashed(false);
    Point(c, m, points.zero_fuel, false, "Zero fuel");
  }
  Point(c, m, points.takeoff, true, "Takeoff");
  const std::string verdict = p.Wb == WeightBalance::kWithinLimits ? "The loading is within limits."
                              : std::string("OUTSIDE LIMITS: ") + (p.OverGross ? "over the maximum gross weight" : "") +
                                    (p.OverGross && p.CgOutside ? "; " : "") +
                                    (p.CgOutside ? "CG outside the limits" : "") + ".";
  c.Text(54, 640, 10, true, verdict, Canvas::Align::kLeft);
  c.Text(54, 658, 9, false, "Filled circle: takeoff.  Open circle: zero fuel (the same loading without its fuel).",
         Canvas::Align::kLeft);
  c.Text(54, 671, 9, false, "The dashed line between them is the path of the CG as the fuel burns.",
         Canvas::Align::kLeft);
}

}  // namespace

DrawnPage EnvelopePage(const Plan& plan) {
  return {false, [plan](Canvas& c) { DrawEnvelopePage(c, plan); }};
}

}  // namespace aero
