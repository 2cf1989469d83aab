// The CG envelope chart of the loading summary: where the envelope's lines and
// the two points of a loading fall among the screen's cells, and the way back to
// the summary.
#include "wb_screens/cg_chart.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/colors.h"
#include "console/scripted_terminal.h"
#include "fixtures/wb_records.h"
#include "support/temp_dir.h"
#include "util/format.h"
#include "wb_screens/wb_run.h"
#include "wb_screens/wb_loading.h"

namespace aero {
namespace {

constexpr unsigned kUpper = 0xDF, kLower = 0xDC, kFull = 0xDB;

unsigned Ch(const ScreenBuffer& s, int col, int row) { return static_cast<unsigned char>(s.At(col, row).ch); }
constexpr std::uint8_t kBlinkRed = kLightRed | kBlink;

bool IsLineCell(const ScreenBuffer& s, int col, int row) {
  const unsigned ch = Ch(s, col, row);
  return s.AttrAt(col, row) == kLightCyan && (ch == kUpper || ch == kLower || ch == kFull);
}
std::vector<int> LineColumns(const ScreenBuffer& s, int row) {
  std::vector<int> cols;
  for (int col = kChartLeft; col <= kChartRight; ++col) {
    if (IsLineCell(s, col, row)) cols.push_back(col);
  }
  return cols;
}
struct Marker {
  int col = 0, row = 0;
  std::uint8_t attr = 0;
};
// The cell of a point's letter among the lines ('T' takeoff, 'Z' zero fuel).
Marker Find(const ScreenBuffer& s, char letter) {
  for (int row = kChartTop; row <= kChartBottom; ++row) {
    for (int col = kChartLeft; col <= kChartRight; ++col) {
      if (Ch(s, col, row) == static_cast<unsigned char>(letter)) return {col, row, s.AttrAt(col, row)};
    }
  }
  return {};
}
// The row of the maximum gross weight: the one long run of line cells.
int GrossRow(const ScreenBuffer& s) {
  for (int row = kChartTop; row <= kChartBottom; ++row) {
    if (LineColumns(s, row).size() > 10) return row;
  }
  return 0;
}
std::optional<int> RowOf(const ScreenBuffer& s, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (s.RowText(row).find(text) != std::string::npos) return row;
  }
  return std::nullopt;
}

// The C172 sheet: forward limit 35.0 in up to 1,950 lbs, then straight to 38.5
// in at the maximum gross weight of 2,300 lbs; rear limit 47.3 in.
CgPoint Point(const CgEnvelope& env, double weight, double cg) {
  return {weight, cg, true, env.Contains(weight, cg)};
}

TEST(CgChart, ThePointsOfFourLoadingsAmongTheEnvelopesLines) {
  const CgEnvelope env = EnvelopeOf(fixtures::SkyhawkSheet());
  enum class Where { kInside, kOnForwardKnee, kAboveGross, kAftOfRear };
  struct Case {
    const char* name;
    double weight, cg, zero_fuel_weight, zero_fuel_cg;
    Where where;
    const char* label;
  };
  const Case cases[] = {
      {"inside", 2000, 42.0, 1800, 41.5, Where::kInside, "T = takeoff 2000.0 lbs, 42.0 in"},
      {"at the forward knee", 1950, 35.0, 1800, 34.0, Where::kOnForwardKnee, "T = takeoff 1950.0 lbs, 35.0 in"},
      {"beyond gross", 2450, 42.0, 2250, 41.0, Where::kAboveGross, "T = takeoff 2450.0 lbs, 42.0 in"},
      {"beyond the rear limit", 2200, 48.5, 2000, 47.0, Where::kAftOfRear, "T = takeoff 2200.0 lbs, 48.5 in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal term;
    Console con(term);
    const LoadingPoints points{Point(env, c.weight, c.cg), Point(env, c.zero_fuel_weight, c.zero_fuel_cg)};
    DrawCgChart(con, "N12A  ", env, points);

    const Marker takeoff = Find(con, 'T'), zero_fuel = Find(con, 'Z');
    ASSERT_NE(takeoff.row, 0);
    ASSERT_GT(zero_fuel.row, takeoff.row) << "lighter, so lower";
    const std::vector<int> on_row = LineColumns(con, takeoff.row);
    switch (c.where) {
      case Where::kInside:
        ASSERT_EQ(on_row.size(), 2u);
        EXPECT_LT(on_row[0], takeoff.col);
        EXPECT_GT(on_row[1], takeoff.col);
        EXPECT_EQ(takeoff.attr, kLightGreen);
        break;
      case Where::kOnForwardKnee: {
        // The marker sits on the forward line: the line runs on in the cells
        // just above and below it, within a column.
        const std::vector<int> above = LineColumns(con, takeoff.row - 1), below = LineColumns(con, takeoff.row + 1);
        ASSERT_FALSE(above.empty());
        ASSERT_FALSE(below.empty());
        EXPECT_LE(std::abs(above.front() - takeoff.col), 1);
        EXPECT_EQ(below.front(), takeoff.col) << "below the knee the limit is straight up";
        EXPECT_EQ(takeoff.attr, kLightGreen) << "a CG on the limit is within";
        EXPECT_EQ(zero_fuel.attr, kBlinkRed) << "34.0 in is ahead of the forward limit";
        break;
      }
      case Where::kAboveGross:
        EXPECT_LT(takeoff.row, GrossRow(con));
        EXPECT_EQ(takeoff.attr, kBlinkRed);
        EXPECT_EQ(zero_fuel.attr, kLightGreen);
        break;
      case Where::kAftOfRear:
        ASSERT_FALSE(on_row.empty());
        EXPECT_GT(takeoff.col, on_row.back());
        EXPECT_EQ(takeoff.attr, kBlinkRed);
        EXPECT_EQ(zero_fuel.attr, kLightGreen) << "47.0 in is inside without the fuel";
        break;
    }
    // Each point's figures in the legend, in its colour.
    const std::string zero_fuel_label = "Z = zero fuel " + FormatFixed(c.zero_fuel_weight, 0, 1) + " lbs, " +
                                        FormatFixed(c.zero_fuel_cg, 0, 1) + " in";
    for (const auto& [label, attr] : {std::pair{std::string(c.label), takeoff.attr}, std::pair{zero_fuel_label, zero_fuel.attr}}) {
      const std::size_t at = con.RowText(24).find(label);
      ASSERT_NE(at, std::string::npos) << label << " in " << con.RowText(24);
      EXPECT_EQ(con.AttrAt(static_cast<int>(at) + 1, 24), attr) << label;
    }
  }
}

// The inside case worked by hand: CG 34 to 49 in over dots 0 to 69 (columns 9
// to 78), weight 2,400 to 1,700 lbs over dots 0 to 37 (rows 3 to 21, two dots a
// row). 35.0 in is dot 4.6 -> 5, column 14; 47.3 in dot 61.2 -> 61, column 70;
// 38.5 in dot 20.7 -> 21, column 30. 2,300 lbs is dot 5.3 -> 5, the lower half
// of row 5; the knee, 1,950 lbs, dot 23.8 -> 24, the upper half of row 15.
TEST(CgChart, TheEnvelopeInHalfBlocks) {
  const CgEnvelope env = EnvelopeOf(fixtures::SkyhawkSheet());
  ScriptedTerminal term;
  Console con(term);
  DrawCgChart(con, "N12A", env, {Point(env, 2000, 42.0), Point(env, 1800, 41.5)});
  for (int row = 16; row <= 21; ++row) {
    EXPECT_EQ(Ch(con, 14, row), kFull) << "forward limit, row " << row;
    EXPECT_EQ(Ch(con, 70, row), kFull) << "rear limit, row " << row;
  }
  EXPECT_EQ(Ch(con, 14, 15), kFull) << "the knee";
  EXPECT_NE(Ch(con, 14, 14), kFull) << "above the knee the limit moves aft";
  EXPECT_EQ(LineColumns(con, 5).front(), 30);
  for (int col = 31; col < 70; ++col) EXPECT_EQ(Ch(con, col, 5), kLower) << "gross line, column " << col;
  EXPECT_EQ(Ch(con, 70, 5), kLower) << "the corner: the rear line starts at the gross dot";
  EXPECT_EQ(con.TextAt(2, GrossRow(con), 5), " 2300");
}

// 'c' on the summary opens the chart, named in the footer; any key brings the
// summary back cell for cell and asks its question again.
TEST(CgChart, OpensFromTheSummaryAndGivesItBackAsItWas) {
  testing::TempDir dir;
  ScriptedTerminal term("1\r" "170\r" "150\r" "\r" "\r" "20\r" "40\r" "8\r" "c" "x" "\r");
  testing::WbRun run(term, dir.path());
  run.wb[1] = fixtures::FourSeatSheet();
  run.wb.WbCount = 1;
  std::vector<ScreenBuffer> waits;
  term.on_key_wait = [&](const ScreenBuffer& s) { waits.push_back(s); };
  CalculateLoading(WbWork{run, run.wb, run.loading, run.plan});
  ASSERT_GE(waits.size(), 3u);
  const ScreenBuffer& summary = waits[waits.size() - 3];
  const ScreenBuffer& chart = waits[waits.size() - 2];
  const ScreenBuffer& again = waits.back();
  EXPECT_NE(summary.RowText(25).find("'c' chart"), std::string::npos) << summary.RowText(25);
  EXPECT_NE(chart.RowText(1).find("CG Envelope N12A"), std::string::npos);
  EXPECT_NE(chart.RowText(25).find("Press any key to return to the loading summary"), std::string::npos);
  // W 2040 lbs; M = 1445 x 39 + 240 x 48 + 15 x -14 + 170 x 37 + 150 x 50 + 20 x 95 = 83355, CG 40.9;
  // without the fuel 1800 lbs and 71835, CG 39.9.
  EXPECT_TRUE(RowOf(chart, "T = takeoff 2040.0 lbs, 40.9 in").has_value());
  EXPECT_TRUE(RowOf(chart, "Z = zero fuel 1800.0 lbs, 39.9 in").has_value());
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(again.At(col, row), summary.At(col, row)) << "cell " << col << "," << row;
    }
  }
  EXPECT_EQ(term.keys_left(), 0u);
}

}  // namespace
}  // namespace aero
