// The runway page's figures: each end's wind components and mark, the takeoff
// against each runway, and which report the winds come from.
#include "runway_brief/runway_brief.h"

#include <gtest/gtest.h>

#include "fixtures/weather_runways.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace aero {
namespace {

using Fields = std::array<std::string_view, kRunwayColumnCount>;

// Runways as the sample region's runways.csv gives them.
const Fields kSedona = {"241376", "", "KSEZ", "5132", "100", "", "1", "0", "03", "34.84370041", "-111.7949982",
                        "4736", "45.8", "", "21", "34.85350037", "-111.7819977", "4827", "225.8", ""};
const Fields kFlagstaff = {"242767", "", "KFLG", "8800", "150", "", "1", "0", "03", "35.13119888", "-111.6790009",
                           "7011", "41.0", "", "21", "35.14569855", "-111.6640015", "6995", "221.1", ""};
const Fields kPrescott03R = {"240176", "", "KPRC", "7619", "150", "", "1", "0", "03R", "34.64580154", "-112.4290009",
                             "5022", "41.3", "723", "21L", "34.66130066", "-112.4120026", "4960", "221.3", ""};
const Fields kPrescott03L = {"240177", "", "KPRC", "4395", "60", "", "1", "0", "03L", "34.65650177", "-112.4199982",
                             "4970", "41.3", "811", "21R", "34.66650009", "-112.4100037", "4938", "221.3", ""};
const Fields kPrescott12 = {"240178", "", "KPRC", "4408", "75", "", "1", "0", "12", "34.6526985168457",
                            "-112.4280014038086", "5024", "136.5", "150", "30", "34.64400100708008",
                            "-112.41799926757812", "5045", "316.5", ""};

Runway Read(const Fields& fields) { return testing::RunwayOf(fields); }

using testing::Utc;

Report Decode(const std::string& text) { return testing::DecodeAt(text, Utc(25, 19)); }

// A plan from `from` to `to` whose takeoff needs `fifty_foot` ft to 50 ft.
Plan PlanOf(const std::string& from, const std::string& to, double roll, double fifty_foot) {
  Plan p;
  p.points = {RoutePoint{}, RoutePoint{}};
  p.points[0].RouteId = from;
  p.points[0].RouteElev = 4830;
  p.points[1].RouteId = to;
  p.points[1].RouteElev = 7014;
  p.legs.resize(1);
  p.TakeoffKnown = fifty_foot > 0;
  p.TakeoffRoll = roll;
  p.TakeoffFiftyFoot = fifty_foot;
  p.DepartureDensityAlt = 7229;
  return p;
}

const std::vector<Runway> kRunways = {Read(kSedona), Read(kFlagstaff), Read(kPrescott03R), Read(kPrescott03L),
                                      Read(kPrescott12)};
const std::vector<Report> kReports = {
    Decode("METAR KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002"),
    Decode("METAR KFLG 251856Z 36008KT 10SM CLR 01/M05 A2981"),
    Decode("TAF KFLG 251720Z 2518/2618 30010KT P6SM SKC FM252200 24015G25KT 5SM -SHRA BKN030 "
           "TEMPO 2600/2604 2SM TSRA BKN015CB"),
};

// KSEZ 03/21 (true headings 45.8 and 225.8) under the METAR wind 210/15G25:
//   03: 210 - 45.8 = 164.2 deg off the nose; cos 164.2 = -0.96222, sin 164.2 = 0.27228
//       along 15 x -0.96222 = -14.43: a tailwind of 14, gusts 25 x -0.96222 = -24.06: 24
//       across 15 x 0.27228 = 4.08 from the right: 4, gusts 25 x 0.27228 = 6.81: 7
//   21: 210 - 225.8 = -15.8 deg; cos = 0.96222, sin = -0.27228
//       a headwind of 14.43 gusting 24.06, a crosswind of 4.08 gusting 6.81 from the left
// 21 is the end most into the wind.
TEST(RunwayBriefTest, SedonaEndsUnderTheMetarWindWorkedByHand) {
  const RunwaysBrief b = BriefRunways(PlanOf("KSEZ", "KFLG", 1230, 2210), kRunways, kReports, Utc(25, 20));
  const AirportBrief& sez = b.departure;
  ASSERT_EQ(sez.wind_status, WindStatus::kComponents);
  ASSERT_EQ(sez.runways.size(), 1u);
  const RunwayBrief& r = sez.runways[0];
  EXPECT_EQ(r.name, "03/21");
  ASSERT_EQ(r.ends.size(), 2u);
  const EndBrief &e03 = r.ends[0], &e21 = r.ends[1];
  EXPECT_EQ(e03.ident, "03");
  EXPECT_NEAR(e03.wind.headwind_kt, -15 * 0.96222, 0.001);
  EXPECT_NEAR(*e03.wind.gust_headwind_kt, -25 * 0.96222, 0.001);
  EXPECT_NEAR(e03.wind.crosswind_kt, 15 * 0.27228, 0.001);
  EXPECT_NEAR(*e03.wind.gust_crosswind_kt, 25 * 0.27228, 0.001);
  EXPECT_NEAR(e21.wind.headwind_kt, 15 * 0.96222, 0.001);
  EXPECT_NEAR(e21.wind.crosswind_kt, -15 * 0.27228, 0.001);
  EXPECT_NEAR(*e21.wind.gust_crosswind_kt, -25 * 0.27228, 0.001);
  EXPECT_FALSE(e03.most_into_wind);
  EXPECT_TRUE(e21.most_into_wind);
  // As the page writes them: a tailwind named as one, the side of the crosswind.
  EXPECT_EQ(HeadwindText(e03.wind), "tail 14 G24");
  EXPECT_EQ(CrosswindText(e03.wind), "R  4 G7");
  EXPECT_EQ(HeadwindText(e21.wind), "head 14 G24");
  EXPECT_EQ(CrosswindText(e21.wind), "L  4 G7");
  EXPECT_EQ(sez.weather.report->text, kReports[0].text);
}

TEST(RunwayBriefTest, ComponentTextsRoundAsShownAndNameTheirSide) {
  struct Case {
    double along, across;
    std::optional<double> gust_along, gust_across;
    std::string head, cross;
  } cases[] = {
      {0.4, -11.6, std::nullopt, std::nullopt, "      0", "L 12"},  // nought along: no direction
      {-0.5, 0.5, std::nullopt, std::nullopt, "tail  1", "R  1"},  // halves away from zero
      {0.2, 0.3, 0.4, 0.45, "      0", "   0"},                    // straight across a calm-ish wind
      {-0.3, 0.3, -0.6, 0.6, "tail  0 G1", "R  0 G1"},            // the gust decides the side
      {9.5, -2.5, 15.5, -3.9, "head 10 G16", "L  3 G4"},
  };
  for (const Case& c : cases) {
    WindComponents w;
    w.known = true;
    w.headwind_kt = c.along;
    w.crosswind_kt = c.across;
    w.gust_headwind_kt = c.gust_along;
    w.gust_crosswind_kt = c.gust_across;
    EXPECT_EQ(HeadwindText(w), c.head) << c.along;
    EXPECT_EQ(CrosswindText(w), c.cross) << c.across;
  }
}

TEST(RunwayBriefTest, TakeoffJudgedAgainstTheLengthAtItsEdges) {
  struct Case {
    double fifty_foot, length;
    TakeoffVerdict verdict;
  } cases[] = {
      {3592.4, 5132, TakeoffVerdict::kWithin},   // exactly 70 %
      {3592.5, 5132, TakeoffVerdict::kCaution},  // just over
      {5132, 5132, TakeoffVerdict::kCaution},    // as long as the runway: not longer
      {5133, 5132, TakeoffVerdict::kExceeds},
      {2000, 0, TakeoffVerdict::kNotKnown},
  };
  for (const Case& c : cases) EXPECT_EQ(JudgeTakeoff(c.fifty_foot, c.length), c.verdict) << c.fifty_foot;
}

TEST(RunwayBriefTest, ATakeoffLongerThanTheRunwayIsNamedAndAClosedOneIsNot) {
  // A typed aircraft needing 6,010 ft to 50 ft from KSEZ's 5,132 ft.
  RunwaysBrief b = BriefRunways(PlanOf("KSEZ", "KFLG", 3400, 6010), kRunways, kReports, Utc(25, 20));
  ASSERT_EQ(b.departure.runways.size(), 1u);
  EXPECT_EQ(b.departure.runways[0].takeoff, TakeoffVerdict::kExceeds);
  EXPECT_NEAR(b.departure.runways[0].fifty_foot_share, 6010.0 / 5132, 1e-9);
  EXPECT_EQ(b.departure.exceeding, std::vector<std::string>{"03/21"});
  EXPECT_TRUE(b.departure.cautioned.empty());
  // At KPRC the same distance exceeds the two shorter runways and is cautioned
  // on the longest; the destination is not judged.
  b = BriefRunways(PlanOf("KPRC", "KSEZ", 3400, 6010), kRunways, kReports, Utc(25, 20));
  EXPECT_EQ(b.departure.exceeding, (std::vector<std::string>{"03L/21R", "12/30"}));
  EXPECT_EQ(b.departure.cautioned, std::vector<std::string>{"03R/21L"});
  EXPECT_EQ(b.destination.runways[0].takeoff, TakeoffVerdict::kNotKnown);
  EXPECT_TRUE(b.destination.exceeding.empty());

  // Closed, KSEZ's runway is listed but not warned of; without takeoff figures
  // nothing is judged.
  std::vector<Runway> closed = kRunways;
  closed[0].closed = true;
  b = BriefRunways(PlanOf("KSEZ", "KFLG", 3400, 6010), closed, kReports, Utc(25, 20));
  EXPECT_EQ(b.departure.runways[0].takeoff, TakeoffVerdict::kExceeds);
  EXPECT_TRUE(b.departure.exceeding.empty());
  b = BriefRunways(PlanOf("KSEZ", "KFLG", 0, 0), kRunways, kReports, Utc(25, 20));
  EXPECT_FALSE(b.takeoff_known);
  EXPECT_EQ(b.departure.runways[0].takeoff, TakeoffVerdict::kNotKnown);
  EXPECT_TRUE(b.departure.exceeding.empty());
}

TEST(RunwayBriefTest, ParallelEndsReadingTheSameAreBothMarkedAClosedOneNever) {
  // KPRC under 030/20: 03R and 03L (41.3) read the same; 12 (136.5) does not.
  std::vector<Report> reports = {Decode("METAR KPRC 251853Z 03020KT 10SM CLR 05/M05 A3010")};
  RunwaysBrief b = BriefRunways(PlanOf("KPRC", "KSEZ", 1230, 2210), kRunways, reports, Utc(25, 20));
  std::vector<std::string> marked;
  for (const RunwayBrief& r : b.departure.runways) {
    for (const EndBrief& e : r.ends) {
      if (e.most_into_wind) marked.push_back(e.ident);
    }
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"03R", "03L"}));

  // 12/30 closed, and a wind straight down it: listed last, never marked, while
  // its components are still given.
  std::vector<Runway> runways = kRunways;
  runways[4].closed = true;
  std::rotate(runways.begin() + 2, runways.begin() + 4, runways.end());  // 12/30 first in the file
  reports = {Decode("METAR KPRC 251853Z 14020KT 10SM CLR 05/M05 A3010")};
  b = BriefRunways(PlanOf("KPRC", "KSEZ", 1230, 2210), runways, reports, Utc(25, 20));
  ASSERT_EQ(b.departure.runways.size(), 3u);
  const RunwayBrief& last = b.departure.runways.back();
  EXPECT_EQ(last.name, "12/30");
  EXPECT_NEAR(last.ends[0].wind.headwind_kt, 20 * std::cos((140 - 136.5) / 57.295778), 1e-6);
  EXPECT_FALSE(last.ends[0].most_into_wind);
  // 21L and 21R, 81 deg off the wind, are the best open ones.
  EXPECT_TRUE(b.departure.runways[0].ends[1].most_into_wind);
  EXPECT_TRUE(b.departure.runways[1].ends[1].most_into_wind);
  EXPECT_FALSE(b.departure.runways[0].ends[0].most_into_wind);
}

TEST(RunwayBriefTest, TheDestinationsWindsAreItsTafsForTheArrival) {
  struct Case {
    std::time_t eta;
    ReportKind kind;
    int direction;
    std::size_t possible;  // TEMPO groups in force
  } cases[] = {
      {Utc(25, 20), ReportKind::kTaf, 300, 0},   // the TAF's first period
      {Utc(26, 1), ReportKind::kTaf, 240, 1},    // FM252200, with its TEMPO 2600/2604
      {Utc(25, 18, 30), ReportKind::kMetar, 360, 0},  // before the METAR: the METAR
      {Utc(27, 0), ReportKind::kMetar, 360, 0},  // after the TAF's end: the METAR
  };
  for (const Case& c : cases) {
    const RunwaysBrief b = BriefRunways(PlanOf("KSEZ", "KFLG", 1230, 2210), kRunways, kReports, c.eta);
    const AirportBrief& flg = b.destination;
    ASSERT_TRUE(flg.weather.report);
    EXPECT_EQ(flg.weather.report->kind, c.kind) << c.eta;
    ASSERT_EQ(flg.wind_status, WindStatus::kComponents);
    EXPECT_EQ(flg.wind->direction, c.direction) << c.eta;
    EXPECT_EQ(flg.weather.possible.size(), c.possible) << c.eta;
    EXPECT_EQ(*flg.weather_for, c.eta);
    // The departure's winds stay the METAR's, whatever the arrival.
    EXPECT_EQ(b.departure.weather.report->kind, ReportKind::kMetar);
  }
}

TEST(RunwayBriefTest, WithoutAWindToWorkFromTheComponentsAreLeftBlankAndSaySo) {
  struct Case {
    std::vector<Report> reports;
    WindStatus status;
  } cases[] = {
      {{}, WindStatus::kNoReports},
      {{Decode("METAR KPHX 251851Z 27010KT 10SM CLR 20/M02 A2998")}, WindStatus::kNoReport},
      {{Decode("METAR KSEZ 251853Z 10SM CLR 12/M04 A3002")}, WindStatus::kNoWind},
      {{Decode("METAR KSEZ 251853Z VRB04KT 10SM CLR 12/M04 A3002")}, WindStatus::kVariable},
  };
  for (const Case& c : cases) {
    const RunwaysBrief b = BriefRunways(PlanOf("KSEZ", "KFLG", 1230, 2210), kRunways, c.reports, Utc(25, 20));
    EXPECT_EQ(b.departure.wind_status, c.status);
    for (const EndBrief& e : b.departure.runways[0].ends) {
      EXPECT_FALSE(e.wind.known);
      EXPECT_FALSE(e.most_into_wind);
    }
  }
  // A calm has components, nought of each, and no end into the wind.
  const RunwaysBrief calm = BriefRunways(PlanOf("KSEZ", "KFLG", 1230, 2210), kRunways,
                                         {Decode("METAR KSEZ 251853Z 00000KT 10SM CLR 12/M04 A3002")}, Utc(25, 20));
  ASSERT_EQ(calm.departure.wind_status, WindStatus::kComponents);
  for (const EndBrief& e : calm.departure.runways[0].ends) {
    EXPECT_TRUE(e.wind.known);
    EXPECT_EQ(HeadwindText(e.wind), "      0");
    EXPECT_FALSE(e.most_into_wind);
  }
}

TEST(RunwayBriefTest, ARunwayWithoutEndsIsListedWithWhatItHas) {
  const Fields bare = {"257681", "", "AZ67", "1700", "60", "TURF", "0", "0", "", "", "",
                       "", "", "", "", "", "", "", "", ""};
  const RunwaysBrief b =
      BriefRunways(PlanOf("AZ67", "KZZZ", 700, 1300), {Read(bare)}, {Decode("METAR AZ67 251853Z 21015KT 10SM CLR")},
                   Utc(25, 20));
  ASSERT_EQ(b.departure.runways.size(), 1u);
  const RunwayBrief& r = b.departure.runways[0];
  EXPECT_EQ(r.name, "--");
  EXPECT_EQ(r.surface, "TURF");
  EXPECT_EQ(r.lighted, false);
  ASSERT_EQ(r.ends.size(), 1u);
  EXPECT_FALSE(r.ends[0].wind.known);  // no heading to work from
  EXPECT_FALSE(r.ends[0].most_into_wind);
  EXPECT_EQ(r.takeoff, TakeoffVerdict::kCaution);  // 1,300 ft of 1,700: 76 %
  EXPECT_TRUE(b.destination.runways.empty());
  EXPECT_TRUE(b.runways_kept);
}

}  // namespace
}  // namespace aero
