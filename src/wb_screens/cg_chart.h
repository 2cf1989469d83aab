// The CG envelope of the loading summary as a chart on the 80 x 25 screen:
// weight up, centre of gravity across, the forward limit (with its knee), the
// rear limit and the maximum gross weight drawn in half blocks (two dots a
// cell, one above the other), and the takeoff and zero-fuel points of the
// loading marked and labelled with their figures.
#pragma once

#include <string>

#include "console/console.h"
#include "weightbalance/wb_calc.h"

namespace aero {

// Where the chart puts weights and CGs: columns kChartLeft..kChartRight, rows
// kChartTop..kChartBottom, two dots a row.
struct ChartScale {
  double cg_min = 0, cg_max = 0;          // at the left and right dot columns
  double weight_min = 0, weight_max = 0;  // at the lowest and highest dots
  int DotX(double cg) const;              // 0 = kChartLeft
  int DotY(double weight) const;          // 0 = the upper half of kChartTop
};
inline constexpr int kChartLeft = 9, kChartRight = 78, kChartTop = 3, kChartBottom = 21;

// A scale that shows the whole envelope and both points, in round figures.
ChartScale ScaleFor(const CgEnvelope& envelope, const LoadingPoints& points);

// Draws the whole chart (rows 1 to 25) in the console's buffer.
void DrawCgChart(Console& con, const std::string& registration, const CgEnvelope& envelope,
                 const LoadingPoints& points);

// Shows the chart until a key is pressed, then puts the screen back exactly as
// it was.
void ShowCgChart(Console& con, const std::string& registration, const CgEnvelope& envelope,
                 const LoadingPoints& points);

}  // namespace aero
