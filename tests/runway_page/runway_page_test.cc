// The runway page drawn on its own: what it says where it has nothing to work
// from, how it cautions a long takeoff, and an airport of more runways than rows.
// The page opened from the plan screen is among the planning dialog's tests.
#include "runway_page/runway_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/colors.h"
#include "console/scripted_terminal.h"
#include "runway_brief/runway_brief.h"
#include "runway_page/sample_ends.h"
#include "support/screen_expect.h"
#include "util/format.h"

namespace aero {
namespace {

using testing::Decode;
using testing::ExpectTextAt;
using testing::kSedonaMetar;
using testing::RowOfEnd;
using testing::SampleRunways;
using testing::Utc;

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
