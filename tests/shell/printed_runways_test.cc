// The printed plan of the planning dialog as the pilot's PDF shows it, with
// the runways and reports of its ends kept.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "planning/performance.h"
#include "planning/plan_text.h"
#include "planning_dialog/runway_page_flow.h"
#include "print/pdf.h"
#include "runway_brief/runway_brief.h"
#include "support/poppler.h"
#include "util/format.h"

namespace aero::testing {
namespace {

// The printed plan's nav log briefs the ends from the same files: KSEZ's
// METAR, 21 most into the wind, and the typed aircraft's takeoff flagged.
TEST_F(RunwayPageFlow, ThePrintedNavLogFlagsATakeoffLongerThanTheRunway) {
  Run("", "7" "n" "x");
  const Plan plan = ComputePlan(prog_->plan, prog_->route);
  ASSERT_GT(plan.TakeoffFiftyFoot, 5132);
  const auto& printer = dynamic_cast<const MemoryPrinter&>(*prog_->printer);
  ASSERT_EQ(printer.jobs().size(), 1u);
  std::string bytes, error;
  ASSERT_TRUE(RenderPdf({}, "PLAN", bytes, error, {printer.jobs()[0].drawn, {}})) << error;
  std::ofstream(dir_ / "plan.pdf", std::ios::binary) << bytes;
  const std::string text = Poppler("pdftotext -layout -f 1 -l 1 '" + (dir_ / "plan.pdf").string() + "' -");
  for (const std::string& line :
       {std::string("Departure KSEZ: METAR 251853Z 210/15G25 10SM NO CIG 12/-4C A30.02 VFR;"),
        std::string("Rwy 21 most into the wind: head 14 G24 / L 4 G7, 5,132 ft"),
        std::string(kTakeoffExceedsText) + " 03/21 (" + FormatThousands(plan.TakeoffFiftyFoot) + " ft to clear 50 ft)",
        std::string("Destination KFLG: TAF 251720Z")}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

}  // namespace
}  // namespace aero::testing
