// The runway page opened from the plan screen of a whole planning dialog on the
// sample data, with the runways and reports of Sedona and Flagstaff kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/scripted_terminal.h"
#include "planning_dialog/plan_dialog.h"
#include "planning_dialog/sample_start.h"
#include "runway_page/sample_ends.h"
#include "runways/runways_file.h"
#include "support/temp_dir.h"
#include "weather/weather_file.h"

namespace aero::testing {

// The planning dialog on the sample data with the kept runways and reports,
// its clock at 2026-12-25 20:10 UTC.
class RunwayPageFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);  // the terminal's local time is UTC
    tzset();
    ASSERT_TRUE(SaveRunways(dir_.path(), SampleRunways()).ok);
    ASSERT_TRUE(SaveWeather(dir_.path(), {Decode(kSedonaMetar), Decode(kFlagstaffTaf)}).ok);
    prog_ = std::make_unique<Program>(term_, dir_.path());
    StartOnSampleData(*prog_);
    term_.now = {2026, 12, 25, 20, 10, 0};
    term_.on_key_wait = [this](const ScreenBuffer& s) { screens_.push_back(s); };
  }

  // KSEZ to KFLG at 7500 ft in an aircraft typed with a ground run of 2,000 ft
  // and 3,400 ft to 50 ft at sea level, the temperature standard: at KSEZ's
  // density altitude the 50-ft distance is longer than the runway. `on_plan`
  // is typed on the plan screen; the dialog is then left from its options.
  // `at_options` is chosen at the options menu before it is left.
  void Run(const std::string& on_plan, const std::string& at_options = "") {
    term_.Feed(std::string("KSEZ\rKFLG\r\r") + "n" "x" + "0\r" "LONGROLL\r" "700\r" "70\r" "10\r" "120\r" "8\r" +
               "14000\r" "n\r" "40\r" "2000\r" "3400\r" + "n" "n" "7500\r\r\r" + "\r\r\r\r\r\r" + on_plan +
               "x" "x" + at_options + "9");
    PlanFlight(*prog_);
    EXPECT_EQ(term_.keys_left(), 0u);
  }

  // The index of the first screen titled `title`.
  std::size_t ScreenTitled(const std::string& title) const {
    for (std::size_t i = 0; i < screens_.size(); ++i) {
      if (screens_[i].RowText(1).find(title) != std::string::npos) return i;
    }
    ADD_FAILURE() << "no screen " << title;
    return 0;
  }

  testing::TempDir dir_;
  ScriptedTerminal term_;
  std::unique_ptr<Program> prog_;
  std::vector<ScreenBuffer> screens_;
};

}  // namespace aero::testing
