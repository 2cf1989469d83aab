// The start-up loaders one after the other, as the title screens run them.
#include <gtest/gtest.h>

#include "aircraft_screens/aircraft_load.h"
#include "app/program.h"
#include "console/scripted_terminal.h"
#include "support/temp_dir.h"
#include "wb_screens/wb_load.h"

namespace aero {
namespace {

TEST(StartUpLoad, BothFilesMissingLeavesTheWeightAndBalanceBox) {
  testing::TempDir dir;
  ScriptedTerminal term;
  Program prog(term, dir.path());
  LoadAircraftFile(prog, prog.aircraft);
  LoadWbFile(prog, prog.wb);
  EXPECT_EQ(prog.con.TextAt(26, 10, 29), "   Cannot find ACWTBAL.ASB...");
  EXPECT_EQ(prog.con.TextAt(26, 15, 32), "balance option in the main menu.");
}

}  // namespace
}  // namespace aero
