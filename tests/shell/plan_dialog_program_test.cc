// The planning dialog reached from the main menu of the whole program: what one
// plan leaves behind for the next one begun there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "planning/state.h"
#include "planning_dialog/plan_keys.h"
#include "support/session.h"
#include "util/format.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::kFirstPlan;
using testing::RouteKeys;

TEST(PlanDialog, NineLeavesForTheMainMenuWhichStartsTheNextPlanAfresh) {
  testing::ProgramSession run;
  for (const char* name : {"ACFTDATA.ASB", "ACWTBAL.ASB", "WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) {
    fs::copy_file(fs::path(AERO_SOURCE_DIR) / "data/sample" / name, run.dir / name);
  }
  std::ofstream(run.dir / "FPDATA.ASB", std::ios::binary) << "0\r\n";
  // The plan as each Routing screen began.
  std::vector<FlightPlanState> at_routing;
  bool on_routing = false;
  run.term.on_key_wait = [&](const ScreenBuffer& screen) {
    const bool routing = screen.TextAt(36, 1, 7) == "Routing";
    if (routing && !on_routing) at_routing.push_back(run.prog->plan);
    on_routing = routing;
  };
  run.term.Feed(std::string(testing::kToMainMenu) + "1" + kFirstPlan + "9" + "1" + "{Esc}" + "9" "y" "x");
  EXPECT_EQ(run.Run(), 0);
  ASSERT_EQ(at_routing.size(), 2u);
  const FlightPlanState& again = at_routing[1];
  EXPECT_EQ(again.TripHobbsTime, 0);
  EXPECT_EQ(again.TripFuelUsed, 0);
  EXPECT_EQ(again.CruisePower, 75);
  EXPECT_EQ(again.DescentRate, 500);
  EXPECT_EQ(again.HourlyRate, 0);
  EXPECT_EQ(again.FuelPrice, 0);
  EXPECT_FALSE(again.PlanInTrip);
}

// The option chosen is the dialog's own: a plan begun from the main menu after
// "<2>" was left on the Routing screen asks for its aircraft again rather than
// going on with the last plan's.
TEST(PlanDialog, AnOptionLeftUnfinishedDoesNotOutliveTheMainMenu) {
  testing::ProgramSession run;
  for (const char* name : {"ACFTDATA.ASB", "ACWTBAL.ASB", "WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) {
    fs::copy_file(fs::path(AERO_SOURCE_DIR) / "data/sample" / name, run.dir / name);
  }
  std::ofstream(run.dir / "FPDATA.ASB", std::ios::binary) << "0\r\n";
  std::vector<std::string> titles;  // each screen's heading, once as it appears
  run.term.on_key_wait = [&](const ScreenBuffer& screen) {
    const std::string title = Trim(screen.RowText(1));
    if (titles.empty() || titles.back() != title) titles.push_back(title);
  };
  run.term.Feed(std::string(testing::kToMainMenu) + "1" + kFirstPlan + "2" "{Esc}" + "1" +
                RouteKeys({"KPHX", "KSEZ"}) + "1\r" "n" "n" "\r\r\r" "\r" "\r" "\r" "\r" "\r" "\r" "x" "x" "9" +
                "9" "y" "x");
  EXPECT_EQ(run.Run(), 0);
  ASSERT_EQ(std::count(titles.begin(), titles.end(), "Waypoint Listing"), 2);
  const auto second = std::find(titles.rbegin(), titles.rend(), "Waypoint Listing");
  ASSERT_NE(second, titles.rbegin());
  EXPECT_EQ(*(second - 1), "Aircraft Selection") << "the listing of the new plan's route";
}

}  // namespace
}  // namespace aero
