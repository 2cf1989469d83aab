/*
 * Draws the CG envelope and the loading's points into the console buffer. ChartScale turns weights
 * and CGs into dots; the envelope's lines are gathered in a Dots grid and written as half-block
 * characters, while axes and points go straight to character cells, two dots to a row. The order
 * in DrawCgChart matters, since later writes cover earlier ones: axes, envelope, gross weight
 * figure, then the points. ShowCgChart wraps the drawing in a save and restore of the screen.
 */
#include "wb_screens/cg_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "console/colors.h"
#include "util/format.h"

namespace aero {

namespace {

// 78 - 9 + 1 = 70 dots across, one per column.
constexpr int kDotsAcross = kChartRight - kChartLeft + 1;
// Rows 3 to 21 are 19 rows, so 38 dots up; dot 0 is the top one.
constexpr int kDotsUp = 2 * (kChartBottom - kChartTop + 1);
constexpr std::uint8_t kEnvelopeAttr = kLightCyan;
constexpr std::uint8_t kAxisAttr = kLightGray;
constexpr std::uint8_t kBlinkRed = kLightRed | kBlink;
// Code page 437 half and full blocks.
constexpr char kUpperHalf = '\xDF', kLowerHalf = '\xDC', kFullBlock = '\xDB';

// The dots of the envelope's lines.
class Dots {
 public:
  // Dots outside the grid are dropped silently, so a line may run past the edge of the chart
  // without harm.
  void Set(int x, int y) {
    if (x >= 0 && x < kDotsAcross && y >= 0 && y < kDotsUp) on_[y][x] = true;
  }
  // A straight line from dot to dot, every dot on the way.
  void Line(int x1, int y1, int x2, int y2) {
    // The longer of the two distances sets the number of steps, so no gap appears in a steep or a
    // flat line. From (0,0) to (4,2) there are 4 steps and y runs 0, 1, 1, 2, 2. When both ends
    // are the same dot, steps is 0 and the division below is avoided.
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int n = 0; n <= steps; ++n) {
      const double t = steps == 0 ? 0 : static_cast<double>(n) / steps;
      Set(static_cast<int>(std::lround(x1 + t * (x2 - x1))), static_cast<int>(std::lround(y1 + t * (y2 - y1))));
    }
  }
  // Two dots of a cell as one character: none, upper, lower or both.
  char CellChar(int column, int row) const {
    // Row 3 of the chart, counted from 0, takes dot rows 6 and 7.
    const bool upper = on_[2 * row][column], lower = on_[2 * row + 1][column];
    if (upper && lower) return kFullBlock;
    if (upper) return kUpperHalf;
    if (lower) return kLowerHalf;
    return ' ';
  }

 private:
  std::array<std::array<bool, kDotsAcross>, kDotsUp> on_{};
};

void DrawEnvelope(Console& con, const ChartScale& scale, const CgEnvelope& env) {
  Dots dots;
  auto line = [&](double cg1, double w1, double cg2, double w2) {
    dots.Line(scale.DotX(cg1), scale.DotY(w1), scale.DotX(cg2), scale.DotY(w2));
  };
  const double bottom = scale.weight_min, gross = env.max_gross;
  // The forward limit bends only when both knee figures are set and the knee lies below the
  // maximum gross weight; otherwise it is drawn as one vertical line.
  const bool knee = env.knee_weight > 0 && env.gross_forward_limit > 0 && env.knee_weight < gross;
  if (knee) {
    line(env.forward_limit, bottom, env.forward_limit, env.knee_weight);
    line(env.forward_limit, env.knee_weight, env.gross_forward_limit, gross);
  } else {
    line(env.forward_limit, bottom, env.forward_limit, gross);
  }
  line(env.ForwardAt(gross), gross, env.rear_limit, gross);
  line(env.rear_limit, bottom, env.rear_limit, gross);
  for (int row = 0; row <= kChartBottom - kChartTop; ++row) {
    for (int column = 0; column < kDotsAcross; ++column) {
      const char ch = dots.CellChar(column, row);
      // Blank cells are not written, so whatever was drawn there before the envelope stays.
      if (ch != ' ') con.WriteAt(kChartLeft + column, kChartTop + row, kEnvelopeAttr, std::string(1, ch));
    }
  }
}

void DrawAxes(Console& con, const ChartScale& scale) {
  const double weight_step = TickStep(scale.weight_max - scale.weight_min, 6);
  // Starts at the first multiple of the step inside the range: from 1530 with a step of 200,
  // ceil(7.65) * 200 = 1600.
  for (double w = std::ceil(scale.weight_min / weight_step) * weight_step; w <= scale.weight_max; w += weight_step) {
    const int row = kChartTop + scale.DotY(w) / 2;
    // Five columns of figures from column 2 and a blank put the tick mark in column 8, on the axis
    // line.
    con.WriteAt(2, row, kAxisAttr, FormatFixed(w, 5, 0) + " \xB4");
  }
  for (int row = kChartTop; row <= kChartBottom; ++row) {
    // Fills only blank cells, so the tick marks written above are kept; the loops must stay in
    // this order.
    if (con.At(8, row).ch == ' ') con.WriteAt(8, row, kAxisAttr, "\xB3");
  }
  con.WriteAt(8, kChartBottom + 1, kAxisAttr, "\xC0" + std::string(kDotsAcross, '\xC4'));
  const double cg_step = TickStep(scale.cg_max - scale.cg_min, 8);
  // The small allowance keeps the last tick when repeated additions of a fractional step end just
  // above cg_max.
  for (double cg = std::ceil(scale.cg_min / cg_step) * cg_step; cg <= scale.cg_max + 1e-9; cg += cg_step) {
    const int column = kChartLeft + scale.DotX(cg);
    con.WriteAt(column, kChartBottom + 1, kAxisAttr, "\xC2");
    const std::string label = FormatFixed(cg, 0, cg_step < 1 ? 1 : 0);
    // Centres the label under its tick but keeps it within columns 1 to 80. A label of 4
    // characters for column 78 starts at 76, and could start no further right than 77.
    const int at = std::clamp(column - static_cast<int>(label.size()) / 2, 1, 80 - static_cast<int>(label.size()) + 1);
    con.WriteAt(at, kChartBottom + 2, kAxisAttr, label);
  }
  con.WriteAt(1, 2, kAxisAttr, "Weight (lbs) up, CG (in) across");
}

// A point as its letter in the chart and its figures in the legend on row 24,
// both in green within the limits and blinking red outside them. The letter,
// not a label, goes among the lines, so that no limit is hidden by text.
void DrawPoint(Console& con, const ChartScale& scale, const CgPoint& p, char letter, const std::string& name,
               int legend_column) {
  const std::uint8_t attr = p.within ? kLightGreen : kBlinkRed;
  // The clamps keep the letter on the chart even if the point's dot falls outside it; the legend
  // still gives the true figures.
  const int column = std::clamp(kChartLeft + scale.DotX(p.cg), kChartLeft, kChartRight);
  const int row = std::clamp(kChartTop + scale.DotY(p.weight) / 2, kChartTop, kChartBottom);
  con.WriteAt(column, row, attr, std::string(1, letter));
  con.WriteAt(legend_column, 24, attr,
              std::string(1, letter) + " = " + name + " " + FormatFixed(p.weight, 0, 1) + " lbs, " +
                  FormatFixed(p.cg, 0, 1) + " in");
}

}  // namespace

int ChartScale::DotX(double cg) const {
  // 70 dots have 69 intervals: a CG halfway along the range gives 34.5, rounded to dot 35. cg_min
  // and cg_max must differ, because their difference is the divisor.
  return static_cast<int>(std::lround((cg - cg_min) / (cg_max - cg_min) * (kDotsAcross - 1)));
}

int ChartScale::DotY(double weight) const {
  // Counted down from weight_max, as screen rows are. On a scale of 1000 to 2000, 1500 gives 0.5 *
  // 37 = 18.5, so dot 19: the lower half of row 3 + 19 / 2 = 12. The two weights must differ here
  // as well.
  return static_cast<int>(std::lround((weight_max - weight) / (weight_max - weight_min) * (kDotsUp - 1)));
}

ChartScale ScaleFor(const CgEnvelope& env, const LoadingPoints& points) {
  const EnvelopeRange range = RangeFor(env, points);
  return {range.cg_min, range.cg_max, range.weight_min, range.weight_max};
}

void DrawCgChart(Console& con, const std::string& registration, const CgEnvelope& envelope,
                 const LoadingPoints& points) {
  con.SetWindow(1, 1, 80, 25);
  con.ShowTitle("CG Envelope " + TrimRight(registration));
  const ChartScale scale = ScaleFor(envelope, points);
  DrawAxes(con, scale);
  DrawEnvelope(con, scale, envelope);
  // The maximum gross weight named on its own row of the weight axis.
  con.WriteAt(2, kChartTop + scale.DotY(envelope.max_gross) / 2, kEnvelopeAttr,
              FormatFixed(envelope.max_gross, 5, 0));
  const std::string limits = "Max gross " + FormatFixed(envelope.max_gross, 0, 0) + " lbs  Rear limit " +
                             FormatFixed(envelope.rear_limit, 0, 1) + " in";
  // Right-aligned: the text ends in column 80 whatever its length.
  con.WriteAt(81 - static_cast<int>(limits.size()), 2, kEnvelopeAttr, limits);
  // Without a takeoff CG neither point is drawn, only the message; the envelope remains.
  if (!points.takeoff.defined) {
    con.WriteAt(20, 12, kBlinkRed, "No center of gravity: the total weight is 0.");
  } else {
    // The zero-fuel point first: where the two share a cell the takeoff shows.
    if (points.zero_fuel.defined) DrawPoint(con, scale, points.zero_fuel, 'Z', "zero fuel", 42);
    DrawPoint(con, scale, points.takeoff, 'T', "takeoff", 2);
  }
  con.ShowFooter("Press any key to return to the loading summary");
}

void ShowCgChart(Console& con, const std::string& registration, const CgEnvelope& envelope,
                 const LoadingPoints& points) {
  // Copies just the ScreenBuffer part of the console, and must be taken before anything is drawn.
  const ScreenBuffer before = con;
  const std::string footer = con.FooterText;
  DrawCgChart(con, registration, envelope, points);
  con.WaitKey();
  // The cast assigns only that part back, leaving the console's other state alone. The footer text
  // is put back separately, before Present shows the result.
  static_cast<ScreenBuffer&>(con) = before;
  con.FooterText = footer;
  con.Present();
}

}  // namespace aero
