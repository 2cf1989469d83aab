// The runway page, opened from the plan screen of a whole planning dialog on the
// sample data and drawn on its own: what it shows at each end, and the plan
// screen given back cell for cell.
#include "runway_page/runway_page.h"

#include <gtest/gtest.h>

#include "fixtures/weather_runways.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/colors.h"
#include "console/scripted_terminal.h"
#include "plan_screen/plan_screen.h"
#include "planning/performance.h"
#include "planning/plan_text.h"
#include "planning_dialog/plan_dialog.h"
#include "print/pdf.h"
#include "runways/runways_file.h"
#include "shell/startup.h"
#include "support/poppler.h"
#include "support/screen_expect.h"
#include "support/temp_dir.h"
#include "util/format.h"
#include "weather/weather_file.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::ExpectTextAt;

using testing::Utc;

Report Decode(const std::string& text) { return testing::DecodeAt(text, Utc(25, 20)); }

Runway Read(const std::array<std::string_view, kRunwayColumnCount>& fields) { return testing::RunwayOf(fields); }

// KSEZ and KFLG as the sample region's runways.csv gives them.
std::vector<Runway> SampleRunways() {
  return {Read({"241376", "", "KSEZ", "5132", "100", "", "1", "0", "03", "34.84370041", "-111.7949982", "4736", "45.8",
                "", "21", "34.85350037", "-111.7819977", "4827", "225.8", ""}),
          Read({"242767", "", "KFLG", "8800", "150", "", "1", "0", "03", "35.13119888", "-111.6790009", "7011", "41.0",
                "", "21", "35.14569855", "-111.6640015", "6995", "221.1", ""})};
}

const char* const kSedonaMetar = "METAR KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002";
const char* const kFlagstaffTaf =
    "TAF KFLG 251720Z 2518/2618 30010KT P6SM SKC FM252200 24015G25KT 5SM -SHRA BKN030 TEMPO 2600/2604 2SM TSRA";

// The row of the departure or destination box on which end `ident` stands.
int RowOfEnd(const ScreenBuffer& s, bool departure, const std::string& ident) {
  bool in_box = false;
  for (int row = 2; row <= 24; ++row) {
    const std::string text = s.RowText(row);
    if (text.find(" DEPARTURE ") != std::string::npos) in_box = departure;
    if (text.find(" DESTINATION ") != std::string::npos) in_box = !departure;
    if (in_box && s.TextAt(5, row, static_cast<int>(ident.size()) + 1) == ident + " ") return row;
  }
  ADD_FAILURE() << "no end " << ident;
  return 1;
}

// The planning dialog on the sample data with the kept runways and reports,
// its clock at 2026-12-25 20:10 UTC.
class RunwayPageFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);  // the terminal's local time is UTC
    tzset();
    for (const char* name : {"ACFTDATA.ASB", "ACWTBAL.ASB", "WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) {
      fs::copy_file(fs::path(AERO_SOURCE_DIR) / "data/sample" / name, dir_ / name);
    }
    std::ofstream(dir_ / "FPDATA.ASB", std::ios::binary) << "0\r\n";
    ASSERT_TRUE(SaveRunways(dir_.path(), SampleRunways()).ok);
    ASSERT_TRUE(SaveWeather(dir_.path(), {Decode(kSedonaMetar), Decode(kFlagstaffTaf)}).ok);
    prog_ = std::make_unique<Program>(term_, dir_.path());
    term_.now = {2026, 12, 25, 20, 10, 0};
    term_.Feed("x");
    ShowTitleAndLoad(*prog_);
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

TEST_F(RunwayPageFlow, TheKeyOfTheFooterOpensThePageAndAnyKeyGivesThePlanBackCellForCell) {
  Run("r" "{F3}");
  const std::size_t page = ScreenTitled("Departure and Destination Runways");
  ASSERT_GT(page, 0u);
  // The function key's scan code is read on the page too.
  const std::size_t back = page + 2;
  ASSERT_LT(back + 1, screens_.size());
  ASSERT_EQ(screens_[page + 1].RowText(1), screens_[page].RowText(1));
  const ScreenBuffer &before = screens_[page - 1], &after = screens_[back];
  ASSERT_EQ(before.TextAt(2, 5, 9), "Waypoints");

  ExpectTextAt(before, 26, 25, "Press any key to continue....  'r' runways", kYellow);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(after.At(col, row).ch, before.At(col, row).ch) << col << "," << row;
      ASSERT_EQ(after.AttrAt(col, row), before.AttrAt(col, row)) << col << "," << row;
    }
  }
  EXPECT_EQ(after.Border(), before.Border());
  EXPECT_EQ(after.AbsCursorColumn(), before.AbsCursorColumn());
  // The function key on the page was read whole: the plan's next key went on to the totals.
  EXPECT_NE(screens_[back + 1].RowText(1).find("Warning Messages and Trip Totals"), std::string::npos);
}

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

// KSEZ 03/21 (true 45.8 and 225.8) under the METAR's 210/15G25:
//   03: 164.2 deg off the nose; along 15 x cos 164.2 = -14.43, gusts -24.06: "tail 14 G24";
//       across 15 x sin 164.2 = 4.08, gusts 6.81, from the right: "R  4 G7"
//   21: -15.8 deg; along 14.43, gusts 24.06: "head 14 G24"; across -4.08, gusts -6.81: "L  4 G7"
TEST_F(RunwayPageFlow, SedonaEndsTheirWindsAndATakeoffLongerThanTheRunway) {
  Run("r" "x");
  const ScreenBuffer& s = screens_[ScreenTitled("Departure and Destination Runways")];
  const Plan plan = ComputePlan(prog_->plan, prog_->route);
  ASSERT_TRUE(plan.TakeoffKnown);
  ASSERT_GT(plan.TakeoffFiftyFoot, 5132);

  const int r03 = RowOfEnd(s, true, "03"), r21 = RowOfEnd(s, true, "21");
  ExpectTextAt(s, 10, r03, " 5,132 ft", kWhite);
  ExpectTextAt(s, 30, r03, "lit", kWhite);
  ExpectTextAt(s, 37, r03, "tail 14 G24", kYellow);
  ExpectTextAt(s, 50, r03, "R  4 G7", kWhite);
  ExpectTextAt(s, 37, r21, "head 14 G24", kWhite);
  ExpectTextAt(s, 50, r21, "L  4 G7", kWhite);
  ExpectTextAt(s, 3, r21, "\x10", kYellow);  // the end most into the wind
  EXPECT_EQ(s.TextAt(3, r03, 1), " ");
  // Each end's takeoff against the runway, in red.
  const std::string takeoff = s.TextAt(60, r03, 18);
  EXPECT_EQ(takeoff.substr(0, 11), FormatFitted(plan.TakeoffRoll, 5, 0) + "/" + FormatFitted(plan.TakeoffFiftyFoot, 5, 0));
  EXPECT_EQ(Trim(takeoff.substr(11)), FormatFixed(plan.TakeoffFiftyFoot / 5132 * 100, 0, 0) + "%");
  EXPECT_EQ(s.AttrAt(60, r21), kLightRed);
  const std::string verdict = "TAKEOFF DISTANCE EXCEEDS RUNWAY 03/21";
  bool flagged = false;
  for (int row = r21 + 1; row <= 24 && !flagged; ++row) {
    if (s.TextAt(3, row, static_cast<int>(verdict.size())) == verdict) {
      ExpectTextAt(s, 3, row, verdict, kLightRed + kBlink);
      flagged = true;
    }
  }
  EXPECT_TRUE(flagged);
  // The report the winds came from, with its time and age.
  EXPECT_NE(s.RowText(3).find("METAR 251853Z (1 h 17 min ago)  210/15G25 10SM NO CIG 12/-4C A30.02 VFR"), std::string::npos);

  // KFLG's winds are the TAF's period in force now (before FM252200): 300/10.
  // 03 (41.0): 259 deg off the nose, along 10 x cos 259 = -1.91, across 10 x sin 259 = -9.82;
  // 21 (221.1): 78.9 deg, along 1.92, across 9.81 from the right.
  const int f03 = RowOfEnd(s, false, "03"), f21 = RowOfEnd(s, false, "21");
  EXPECT_EQ(s.TextAt(37, f03, 7), "tail  2");
  EXPECT_EQ(s.TextAt(50, f03, 4), "L 10");
  EXPECT_EQ(s.TextAt(37, f21, 7), "head  2");
  EXPECT_EQ(s.TextAt(50, f21, 4), "R 10");
  EXPECT_EQ(s.TextAt(3, f21, 1), "\x10");
  EXPECT_EQ(s.TextAt(60, f21, 5), "     ");  // no takeoff judged at the destination
  EXPECT_NE(s.RowText(f03 - 2).find("TAF 251720Z 2518/2522  300/10 P6SM NO CIG VFR"), std::string::npos);
  EXPECT_NE(s.RowText(f03 - 3).find("forecast for 2026-12-25 20:10Z"), std::string::npos);
  ExpectTextAt(s, 19, 25, "Press any key to return to the flight plan", kYellow);
}

// The page drawn alone, for what it says where it has nothing to work from.
class RunwayPageAlone : public ::testing::Test {
 protected:
  RunwayPageAlone() {
    plan_.points = {RoutePoint{}, RoutePoint{}};
    plan_.points[0].RouteId = "KSEZ";
    plan_.points[1].RouteId = "KFLG";
    plan_.legs.resize(1);
    plan_.TakeoffKnown = true;
    plan_.TakeoffRoll = 1230;
    plan_.TakeoffFiftyFoot = 2210;
  }
  const ScreenBuffer& Draw(const std::vector<Runway>& runways, const std::vector<Report>& reports,
                           const RunwayPageFiles& files = {}) {
    DrawRunwayPage(con_, BriefRunways(plan_, runways, reports, Utc(25, 20)), files, Utc(25, 20));
    return con_;
  }
  std::string Text() const {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += con_.RowText(row) + "\n";
    return text;
  }

  Plan plan_;
  ScriptedTerminal term_;
  Console con_{term_};
};

TEST_F(RunwayPageAlone, WithoutReportsOrRunwaysItSaysWhyAndHowToImportThem) {
  struct Case {
    std::vector<Runway> runways;
    std::vector<Report> reports;
    std::vector<std::string> says;
  } cases[] = {
      {{}, {}, {"No weather reports are kept: aeroscribe-data weather FILE keeps them.", "No runways are kept.",
                "Import them with:  aeroscribe-data import --runways runways.csv"}},
      {{SampleRunways()[1]},
       {Decode("METAR KPHX 251851Z 27010KT 10SM CLR 20/M02 A2998")},
       {"No METAR of KSEZ is kept: no winds.", "No runways of KSEZ are kept."}},
      {SampleRunways(),
       {Decode("METAR KSEZ 251853Z VRB04KT 10SM CLR 12/M04 A3002")},
       {"No TAF of KFLG for 2026-12-25 20:00Z and no METAR are kept: no winds.",
        " a variable wind has no components "}},
  };
  for (const Case& c : cases) {
    Draw(c.runways, c.reports);
    const std::string text = Text();
    for (const std::string& line : c.says) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // No end shows a component.
    for (int row = 2; row <= 24; ++row) {
      const std::string ident = con_.TextAt(5, row, 3);
      if (ident == "03 " || ident == "21 ") {
        EXPECT_EQ(con_.TextAt(37, row, 20), std::string(20, ' ')) << text;
      }
    }
  }
}

TEST_F(RunwayPageAlone, ATakeoffPastSeventyPercentOfTheRunwayIsCautioned) {
  struct Case {
    double fifty_foot;
    std::uint8_t attr;  // of each end's takeoff figures
    std::string line;   // under the ends, or none
  } cases[] = {
      {3000, kWhite, ""},  // 58 % of 5,132 ft
      {4000, kYellow, "CAUTION: TAKEOFF DISTANCE OVER 70% OF RUNWAY 03/21 (4,000 ft to clear 50 ft)"},
      {5200, kLightRed, "TAKEOFF DISTANCE EXCEEDS RUNWAY 03/21 (5,200 ft to clear 50 ft)"},
  };
  for (const Case& c : cases) {
    plan_.TakeoffFiftyFoot = c.fifty_foot;
    const ScreenBuffer& s = Draw(SampleRunways(), {Decode(kSedonaMetar)});
    const int r21 = RowOfEnd(s, true, "21");
    EXPECT_EQ(s.AttrAt(60, RowOfEnd(s, true, "03")), c.attr) << c.fifty_foot;
    EXPECT_EQ(s.AttrAt(60, r21), c.attr) << c.fifty_foot;
    if (c.line.empty()) {
      EXPECT_EQ(s.TextAt(1, r21 + 1, 1), "\xC0") << c.fifty_foot;  // the box ends under the ends
    } else {
      EXPECT_EQ(Trim(s.TextAt(3, r21 + 1, 76)), c.line) << c.fifty_foot;
    }
  }
}

TEST_F(RunwayPageAlone, AnAirportWithMoreRunwaysThanRowsNamesThoseLeftOut) {
  std::vector<Runway> runways;
  for (const char* ident : {"KSEZ", "KFLG"}) {
    for (int n = 1; n <= 9; ++n) {
      Runway r = SampleRunways()[0];
      r.airport_ident = ident;
      r.low.ident = "0" + std::to_string(n);
      r.high.ident = std::to_string(n + 18);
      runways.push_back(r);
    }
  }
  const ScreenBuffer& s = Draw(runways, {Decode(kSedonaMetar)}, {{"RUNWAYS.ASB line 4: length_ft is not a number"}});
  const std::string text = Text();
  // 14 rows are left for ends: each airport shows three runways whole and
  // names the rest on its seventh row.
  EXPECT_NE(text.find("not shown for want of room: 04/22 05/23 06/24 07/25 08/26 09/27"), std::string::npos) << text;
  EXPECT_EQ(RowOfEnd(s, false, "03"), RowOfEnd(s, false, "01") + 4);
  ExpectTextAt(s, 3, 24, "RUNWAYS.ASB line 4: length_ft is not a number", kLightRed);
  EXPECT_EQ(s.TextAt(1, 23, 1), "\xC0");  // the destination's box closed above it
}

// Every change of the TAF in force at the arrival has a row of its own: a PROB30
// of fog after a BECMG and a TEMPO is not cut off the end of one line.
TEST_F(RunwayPageAlone, EachForecastChangeInForceHasItsOwnRow) {
  const ScreenBuffer& s = Draw(SampleRunways(), {Decode("TAF KFLG 251720Z 2518/2618 30010KT P6SM SKC "
                                                        "BECMG 2519/2521 33012G22KT 4SM -SN BKN025 "
                                                        "TEMPO 2518/2602 1SM SN VV008 "
                                                        "PROB30 2519/2523 1/2SM +SN FG VV002")});
  const int f03 = RowOfEnd(s, false, "03");
  EXPECT_EQ(Trim(s.TextAt(3, f03 - 4, 76)), "also in force: BECMG 2519/2521 33012G22KT 4SM -SN BKN025") << Text();
  EXPECT_EQ(Trim(s.TextAt(3, f03 - 3, 76)), "TEMPO 2518/2602 1SM SN VV008") << Text();
  EXPECT_EQ(Trim(s.TextAt(3, f03 - 2, 76)), "PROB30 2519/2523 1/2SM +SN FG VV002") << Text();
}

// The runway most into the wind is drawn and marked even when it comes last of
// more runways than there are rows; the others keep their order.
TEST_F(RunwayPageAlone, TheRunwayMostIntoTheWindIsNeverLeftOut) {
  std::vector<Runway> runways;
  for (const char* ident : {"KSEZ", "KFLG"}) {
    for (int n = 1; n <= 9; ++n) {
      Runway r = SampleRunways()[0];  // 045.8/225.8 true: 21 into the METAR's 210
      r.airport_ident = ident;
      r.low.ident = "0" + std::to_string(n);
      r.high.ident = std::to_string(n + 18);
      if (n < 9) {
        r.low.heading_true = {"120.0", 120};
        r.high.heading_true = {"300.0", 300};
      }
      runways.push_back(r);
    }
  }
  const ScreenBuffer& s = Draw(runways, {Decode(kSedonaMetar)});
  const std::string text = Text();
  const int r27 = RowOfEnd(s, true, "27");
  EXPECT_EQ(s.TextAt(3, r27, 1), "\x10") << text;
  EXPECT_EQ(r27, RowOfEnd(s, true, "02") + 3) << text;
  EXPECT_EQ(Trim(s.TextAt(3, r27 + 1, 76)), "not shown for want of room: 03/21 04/22 05/23 06/24 07/25 08/26") << text;
}

}  // namespace
}  // namespace aero
