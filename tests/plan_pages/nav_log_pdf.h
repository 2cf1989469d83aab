// A plan's nav log pages in a PDF of their own, read back with pdftotext, and
// the sample routing their tests print.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/plans.h"
#include "plan_pages/nav_log_page.h"
#include "planning/performance.h"
#include "print/pdf.h"
#include "support/poppler.h"
#include "support/temp_dir.h"

namespace aero::testing {

inline const DateTime kPrinted{2026, 1, 5, 14, 30, 0};

inline std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The plan's pages alone in a PDF, and their text by layout, page by page.
struct PagesPdf {
  explicit PagesPdf(const Plan& plan, const std::optional<RunwaysBrief>& ends = std::nullopt) {
    std::string bytes, error;
    EXPECT_TRUE(RenderPdf({}, "PLAN", bytes, error, {PlanPages(plan, kPrinted, ends), {}})) << error;
    path = dir / "plan.pdf";
    std::ofstream(path, std::ios::binary) << bytes;
    text = Poppler("pdftotext -layout '" + path.string() + "' -");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // The words of every table row whose first word is one of `names`, in order.
  std::vector<std::vector<std::string>> Rows(const std::vector<std::string>& names) const {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines) {
      const std::vector<std::string> words = Words(line);
      if (words.size() < 2) continue;
      for (const std::string& name : names) {
        if (words[0] == name) rows.push_back(words);
      }
    }
    return rows;
  }
  std::vector<std::string> Row(const std::string& id) const {
    const auto rows = Rows({id});
    return rows.empty() ? std::vector<std::string>{} : rows.front();
  }
  bool Has(const std::string& s) const { return text.find(s) != std::string::npos; }
  testing::TempDir dir;
  std::filesystem::path path;
  std::string text;
  std::vector<std::string> lines;
};

// The columns after the checkpoint (and its frequency), counted from the right:
// the blank ones a pilot fills in leave no words.
enum { kAlt, kTc, kWind, kTas, kWca, kTh, kVar, kMh, kDist, kRem, kGs, kEte, kEteAcc, kFuel, kFuelRem, kCount };
inline std::vector<std::string> Figures(const std::vector<std::string>& words) {
  if (words.size() < static_cast<std::size_t>(kCount) + 1) return {};
  return {words.end() - kCount, words.end()};
}

inline std::vector<std::string> RowNames(const Plan& plan) {
  std::vector<std::string> names = {"TOC", "TOD"};
  for (const auto& point : plan.points) names.push_back(point.RouteId);
  return names;
}

inline int Minutes(const std::string& time) {
  const std::size_t plus = time.find('+');
  return std::stoi(time.substr(0, plus)) * 60 + std::stoi(time.substr(plus + 1));
}
// Phoenix to Winslow by Prescott, Sedona and Flagstaff in a Skyhawk at 65 %, on a
// standard day: climbs on the first two legs, a lower last leg, and Sedona to
// Flagstaff on a true course of 018 in a wind of 262/18.
inline Plan SampleRouting(std::optional<std::time_t> departure = std::nullopt) {
  const auto& tour = fixtures::ArizonaTour();
  Route route = fixtures::MakeRoute({tour[0], tour[1], tour[6], tour[5], tour[7]});
  route.points[1].RouteFreq = "118.7";
  route.points[1].RouteType = "T";
  FlightPlanState in = fixtures::ReadyPlan(route, fixtures::kSkyhawk, {7500, 0, 0, 40, 65, 500});
  const double altitudes[] = {7500, 9500, 9500, 8500};
  const int winds[][2] = {{270, 15}, {300, 22}, {262, 18}, {220, 25}};
  for (int k = 0; k < 4; ++k) in.LegInputs[k] = {altitudes[k], winds[k][0], winds[k][1]};
  in.DepartureTime = departure;
  return ComputePlan(in, route);
}

}  // namespace aero::testing
