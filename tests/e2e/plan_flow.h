// The steps of the end-to-end tests that plan a flight in the real program: the
// sample data in a fresh directory, a field typed and ended with Enter, and a
// two-point plan from the main menu to the options menu.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/tmux_session.h"

namespace aero::testing {

// A data directory laid out as the run script lays it for a first start: the
// sample files, no stored routings yet.
inline void SeedSampleData(const std::filesystem::path& dir) {
  for (const char* name : {"ACFTDATA.ASB", "ACWTBAL.ASB", "WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) {
    std::filesystem::copy_file(std::filesystem::path(AERO_SOURCE_DIR) / "data/sample" / name, dir / name);
  }
}

// A value typed into a field and ended with Enter (Enter alone keeps the default).
inline void Field(TmuxSession& tmux, const std::string& value = {}) {
  if (!value.empty()) tmux.Type(value);
  tmux.Key("Enter");
}

// From the Aircraft Selection: the first sample aircraft kept, no weight and
// balance calculation, on to the cruising altitude of the first leg.
inline void ChooseFirstAircraft(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitFor("Please select aircraft")) << tmux.Screen();
  Field(tmux, "1");
  ASSERT_TRUE(tmux.WaitFor("Select a different aircraft (Y/N)? N"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Calculate weight and balance (Y/N)? N"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Enter the cruising altitude")) << tmux.Screen();
}

// From the main menu: routes KPHX-KSEZ, takes the first sample aircraft and
// types `altitude` for the first leg, which leaves the cursor in its wind
// direction.
inline void RouteToFirstWind(TmuxSession& tmux, const std::string& altitude) {
  tmux.Type("1");
  ASSERT_TRUE(tmux.WaitFor("Enter wpts or")) << tmux.Screen();
  Field(tmux, "KPHX");
  Field(tmux, "KSEZ");
  Field(tmux);
  ASSERT_TRUE(tmux.WaitFor("Any changes (Y/N)?"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("Press any key to continue")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_NO_FATAL_FAILURE(ChooseFirstAircraft(tmux));
  Field(tmux, altitude);
}

// From the main menu: plans KPHX-KSEZ in the first sample aircraft at `altitude`
// with the wind typed (empty keeps what is offered), every other value as offered,
// and stops at the options menu.
inline void PlanToOptionsMenu(TmuxSession& tmux, const std::string& altitude, const std::string& wind_dir = {},
                              const std::string& wind_speed = {}) {
  ASSERT_NO_FATAL_FAILURE(RouteToFirstWind(tmux, altitude));
  Field(tmux, wind_dir);
  Field(tmux, wind_speed);
  ASSERT_TRUE(tmux.WaitFor("Enter the temperature of the departure airport")) << tmux.Screen();
  for (int n = 0; n < 6; ++n) Field(tmux);  // temperature, fuel, power, descent, costs
  ASSERT_TRUE(tmux.WaitFor("Remaining at destination:")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("TRIP TOTALS")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("Flight Plan Options Menu")) << tmux.Screen();
}

}  // namespace aero::testing
