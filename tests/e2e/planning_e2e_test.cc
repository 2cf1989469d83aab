// A new pilot plans a trip in the real program and terminal on the shipped sample
// data: Phoenix to Flagstaff via Sedona in the sample Cessna 172, on to Grand
// Canyon with the fuel that remained, the routing stored, recalled, and recalled
// again after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/plan_flow.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TmuxSession;

using testing::Field;
using testing::SeedSampleData;

// Waits for the instruction of the next field on row 25.
void Asked(TmuxSession& tmux, const std::string& footer) { ASSERT_TRUE(tmux.WaitFor(footer)) << tmux.Screen(); }

std::string Cut(const std::string& row, int col, int len) {
  return row.size() >= static_cast<std::size_t>(col) ? row.substr(col - 1, len) : std::string();
}
std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
// The first row of the screen that starts (from column 2) with `lead`.
std::string RowStarting(TmuxSession& tmux, const std::string& lead) {
  for (int row = 1; row <= 25; ++row) {
    std::string text = tmux.Row(row);
    if (text.compare(1, lead.size(), lead) == 0) return text;
  }
  ADD_FAILURE() << "no row starts with " << lead << "\n" << tmux.Screen();
  return {};
}

// Types the IDs on the Routing screen, accepts the route and reads the listing.
void EnterRouteIds(TmuxSession& tmux, std::initializer_list<const char*> ids) {
  ASSERT_TRUE(tmux.WaitFor("Enter wpts or"));
  for (const char* id : ids) Field(tmux, id);
  Field(tmux);
  ASSERT_TRUE(tmux.WaitFor("Any changes (Y/N)?"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Waypoint Listing"));
  ASSERT_TRUE(tmux.WaitFor("Press any key to continue"));
}

// What a plan screen showed: the distance and the fuel left at the destination.
struct PlanFigures {
  std::string distance, remaining;
};

PlanFigures ReadPlan(TmuxSession& tmux) {
  EXPECT_TRUE(tmux.WaitFor("Remaining at destination:")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Press any key to continue"));
  const std::string totals = RowStarting(tmux, "Totals:");
  const std::string remaining = RowStarting(tmux, "Remaining at destination:");
  return {Trimmed(Cut(totals, 31, 6)), Trimmed(Cut(remaining, 75, 5))};
}

TEST(PlanningEndToEnd, APilotPlansATripStoresTheRoutingAndRecallsItAfterARestart) {
  TempDir dir;
  SeedSampleData(dir.path());
  {
    TmuxSession tmux(dir.path());
    testing::ReachMainMenu(tmux);
    tmux.Type("1");
    EnterRouteIds(tmux, {"KPHX", "KSEZ", "KFLG"});
    EXPECT_NE(tmux.Screen().find("KSEZ Sedona"), std::string::npos) << tmux.Screen();
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Aircraft Selection"));
    ASSERT_TRUE(tmux.WaitFor("C172N"));
    ASSERT_NO_FATAL_FAILURE(testing::ChooseFirstAircraft(tmux));
    EXPECT_NE(tmux.Row(11).find("KPHX-KSEZ   7014"), std::string::npos) << "Flagstaff's elevation offered";
    Field(tmux, "7500");
    Field(tmux, "270");
    Field(tmux, "15");
    Field(tmux, "9500");
    Field(tmux);  // the wind copied from leg 1
    Field(tmux);
    Asked(tmux, "Enter the temperature of the departure airport");
    Field(tmux, "80");
    Asked(tmux, "Enter the fuel on board in gallons");
    EXPECT_NE(tmux.Row(12).find("Fuel (  40.0 gals max):"), std::string::npos) << tmux.Row(12);
    Field(tmux);  // full tanks
    Field(tmux, "65");
    Field(tmux);
    Asked(tmux, "Enter the hourly rental rate");
    Field(tmux);
    Asked(tmux, "Enter the cost of fuel per gallon");
    Field(tmux);

    const PlanFigures first = ReadPlan(tmux);
    const std::string leg1 = RowStarting(tmux, "KPHX-KSEZ");
    EXPECT_EQ(Cut(leg1, 25, 5), " 7500");
    EXPECT_EQ(Cut(leg1, 45, 6), "270/15");
    EXPECT_EQ(Cut(RowStarting(tmux, "KSEZ-KFLG"), 25, 5), " 9500");
    EXPECT_NE(tmux.Row(2).find("40.0 gal/ 65%"), std::string::npos) << tmux.Row(2);
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Warning Messages and Trip Totals"));
    ASSERT_TRUE(tmux.WaitFor("TRIP TOTALS"));
    EXPECT_TRUE(tmux.WaitFor("Trip distance: " + first.distance + " nm.")) << tmux.Screen();
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu"));

    // On to Grand Canyon without refuelling: the fuel left is offered, the power,
    // descent rate and hourly rate are not asked again.
    tmux.Type("2");
    EnterRouteIds(tmux, {"KFLG", "KGCN"});
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Calculate weight and balance (Y/N)? N"));
    tmux.Type("n");
    Asked(tmux, "Enter the cruising altitude");
    Field(tmux, "9500");
    Field(tmux);
    Field(tmux);
    Asked(tmux, "Enter the temperature of the departure airport");
    Field(tmux);
    Asked(tmux, "Enter the fuel on board in gallons");
    EXPECT_NE(tmux.Row(12).find(first.remaining), std::string::npos) << first.remaining << "\n" << tmux.Row(12);
    Field(tmux);
    Asked(tmux, "Enter the cost of fuel per gallon");
    Field(tmux);
    const PlanFigures second = ReadPlan(tmux);
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("TRIP TOTALS"));
    const double trip = std::stod(first.distance) + std::stod(second.distance);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Trip distance: %.1f nm.", trip);
    EXPECT_TRUE(tmux.WaitFor(expected)) << expected << "\n" << tmux.Screen();
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu"));

    // Store the routing, then begin a new one and recall it.
    tmux.Type("8");
    ASSERT_TRUE(tmux.WaitFor("KFLG-KGCN")) << tmux.Screen();
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Flight Plan Routings Menu"));
    tmux.Type("9");
    ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu"));
    tmux.Type("1");
    ASSERT_TRUE(tmux.WaitFor("Enter wpts or"));
    Field(tmux, "/");
    ASSERT_TRUE(tmux.WaitFor("Which flight plan number?"));
    Field(tmux, "1");
    ASSERT_TRUE(tmux.WaitFor("Waypoint Listing"));
    EXPECT_TRUE(tmux.WaitFor("KGCN Grand Canyon")) << tmux.Screen();
    // Back to the Routing screen and out to the main menu.
    tmux.Key("Escape");
    ASSERT_TRUE(tmux.WaitFor("Enter wpts or"));
    tmux.Key("Escape");
    ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
    testing::QuitFromMainMenu(tmux);
  }
  ASSERT_TRUE(fs::exists(dir / "FPDATA.ASB"));
  {
    TmuxSession tmux(dir.path());
    testing::ReachMainMenu(tmux);
    tmux.Type("1");
    ASSERT_TRUE(tmux.WaitFor("Enter wpts or"));
    Field(tmux, "/");
    ASSERT_TRUE(tmux.WaitFor("KFLG-KGCN")) << tmux.Screen();
    Field(tmux, "1");
    ASSERT_TRUE(tmux.WaitFor("Waypoint Listing"));
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Aircraft Selection"));
    ASSERT_NO_FATAL_FAILURE(testing::ChooseFirstAircraft(tmux));
    // The stored leg altitude comes back with the routing (the field shows it from its first column).
    EXPECT_NE(tmux.Row(11).find("KFLG-KGCN   9500"), std::string::npos) << tmux.Row(11);
    tmux.Key("Escape");
    ASSERT_TRUE(tmux.WaitFor("Aircraft Selection"));
    ASSERT_NO_FATAL_FAILURE(testing::ChooseFirstAircraft(tmux));
    for (int n = 0; n < 3; ++n) Field(tmux);
    for (const char* footer : {"Enter the temperature", "Enter the fuel on board", "Enter the cruise power",
                               "Enter the desired aircraft rate", "Enter the hourly rental", "Enter the cost of fuel"}) {
      Asked(tmux, footer);
      Field(tmux);
    }
    ReadPlan(tmux);
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("TRIP TOTALS"));
    tmux.Type("x");
    ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu"));
    tmux.Type("9");
    ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
    testing::QuitFromMainMenu(tmux);
  }
}

}  // namespace
}  // namespace aero
