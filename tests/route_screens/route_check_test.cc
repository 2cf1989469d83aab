// The Waypoint Listing: data from the database, a missing waypoint typed in and
// added for good, the ways back to the Routing screen.
#include "route_screens/route_check.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "route_screens/route_entry.h"
#include "route_screens/route_fixture.h"
#include "support/screen_expect.h"

namespace aero::testing {
namespace {

struct RouteCheckTest : RouteScreenTest {
  void SetRoute(const std::vector<std::string>& ids) { SetRouteIds(run.route, ids); }
  void ExpectDatabaseSound() {
    FlushWptFiles(run.wpt);
    EXPECT_EQ(FindingTexts(CheckWaypointDatabase(dir.path())), std::vector<std::string>{});
  }
  WaypointRec Find(const std::string& id) {
    WaypointRec rec;
    std::int32_t ref = 0;
    EXPECT_TRUE(FindWaypoint(run.wpt, id, rec, ref)) << id;
    return rec;
  }
};

// Name, latitude 34 12.5, longitude 111 30.0, variation 11, elevation 4800,
// pattern altitude 800, type U, frequency 122.8.
constexpr const char* kNewX = "Xray\r34\r12.5\r111\r30\r11\r4800\r800\ru\r122.8\r";

TEST_F(RouteCheckTest, MissingWaypointIsAskedOnceAndAddedForGood) {
  SetRoute({"KPHX", "X", "KSEZ", "X"});
  RecordScreens();
  term.Feed(std::string(kNewX) + "k");
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_TRUE(SawText(25, 21, "Waypoint is not in the database"));

  const std::vector<RoutePoint>& points = run.route.points;
  ASSERT_EQ(points.size(), 4u);
  for (int k : {1, 3}) {
    SCOPED_TRACE(k);
    const RoutePoint& x = points[k];
    EXPECT_EQ(x.RouteId, "X");
    EXPECT_EQ(x.RouteName, "Xray         ");
    EXPECT_EQ(x.RouteLatDeg, 34);
    EXPECT_DOUBLE_EQ(x.RouteLatMin, 12.5);
    EXPECT_EQ(x.RouteLonDeg, 111);
    EXPECT_EQ(x.RouteElev, 4800);
    EXPECT_EQ(x.RouteTpa, "800");
    EXPECT_EQ(x.RouteType, "U");
    EXPECT_EQ(x.RouteFreq, "122.8");
  }
  EXPECT_EQ(points[2].RouteName, "KSEZ Airport");

  // The second X shows what was typed for the first; the box rows are cleared.
  const ScreenBuffer& s = seen.back();
  EXPECT_EQ(s.TextAt(3, 12, 28), "  4   X    Xray           34");
  ExpectTextAt(s, 60, 12, "  800", kWhite);
  ExpectTextAt(s, 66, 12, "Unicom", kWhite);
  ExpectTextAt(s, 72, 12, "  122.8", kWhite);
  EXPECT_EQ(s.RowText(21), std::string(80, ' '));
  ExpectTextAt(s, 2, 13, std::string(77, '-'), kLightCyan);

  WaypointRec x = Find("X");
  EXPECT_EQ(x.Name, "Xray         ");
  EXPECT_DOUBLE_EQ(x.MagVar, 11);
  ExpectDatabaseSound();
}

// A new waypoint keeps what its fields show: the variation field has no
// decimals, so 9.6 is shown as 10 and must be kept as 10, in the route and in
// the database; minutes typed with two decimals keep the one shown (2.56 as 2.6).
TEST_F(RouteCheckTest, NewWaypointKeepsTheFiguresItsFieldsShow) {
  SetRoute({"KPHX", "X"});
  term.Feed("Xray\r34\r2.56\r111\r30\r9.6\r4800\r800\ru\r122.8\rk");
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  EXPECT_DOUBLE_EQ(run.route.points.at(1).RouteMagVar, 10);
  EXPECT_DOUBLE_EQ(run.route.points.at(1).RouteLatMin, 2.6);
  const WaypointRec x = Find("X");
  EXPECT_DOUBLE_EQ(x.MagVar, 10);
  EXPECT_NEAR(x.LatMin, 2.6, 1e-9);  // the stored 6-byte real
}

TEST_F(RouteCheckTest, HeadingsAndStoredDataColumns) {
  SetRoute({"KPHX", "KSEZ"});
  term.Feed("k");
  RecordScreens();
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  const ScreenBuffer& s = seen.back();
  ExpectTextAt(s, 2, 7, "No.  WptID  Waypoint Name  Latitude  Longitude  Var  Elev   TPA  Type    Nav", kLightCyan);
  // RouteWpt: 33 25.5 N, 112 0.75 W, elevation 1135, pattern 2100, tower 118.7.
  EXPECT_EQ(s.RowText(9).substr(0, 78),
            "    1   KPHX KPHX Airport   33  25.5  112   0.8    0  1135  2100 Tower   118.7");
  EXPECT_EQ(s.TextAt(26, 25, 29), "Press any key to continue....");
}

TEST_F(RouteCheckTest, NewWaypointRangesAreNorthAndWestDegrees) {
  // -33 and 90 degrees of latitude and -112 of longitude are refused; the field
  // opens again and takes the value within range.
  SetRoute({"KPHX", "Y"});
  term.Feed("Yankee\r-33\r90\r33\r30\r-112\r112\r0\r0\r1000\r\r\r\rk");
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_EQ(run.route.points.at(1).RouteLatDeg, 33);
  EXPECT_EQ(run.route.points.at(1).RouteLonDeg, 112);
  EXPECT_EQ(Find("Y").LatDeg, 33);
}

TEST_F(RouteCheckTest, EscInALaterFieldGoesBackToTheName) {
  SetRoute({"KPHX", "Z"});
  term.Feed("Zulu\r35\r{Esc}\r\r5\r112\r0\r0\r1000\r\r\r\rk");
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  EXPECT_EQ(term.keys_left(), 0u);
  const WaypointRec z = Find("Z");
  EXPECT_EQ(z.Name, "Zulu         ");
  EXPECT_EQ(z.LatDeg, 35);  // typed before the Esc, kept as the default
  EXPECT_DOUBLE_EQ(z.LatMin, 5);
}

TEST_F(RouteCheckTest, EscAtTheKeyPromptGoesBackToRoutingAndRunsTheListingAgain) {
  SetRoute({"KPHX", "KSEZ"});
  RecordScreens();
  // Back on the Routing screen with the IDs kept: KFLG added as point 3.
  term.Feed("{Esc}\r\rKFLG\r\rnk");
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  EXPECT_EQ(term.keys_left(), 0u);
  ASSERT_EQ(run.route.points.size(), 3u);
  EXPECT_EQ(run.route.points[2].RouteName, "KFLG Airport");
  EXPECT_EQ(seen.back().TextAt(1, 1, 80).find("Waypoint Listing") != std::string::npos, true);
  // Nothing of the way back outlives the check: the next Routing screen starts empty.
  term.Feed("\r");
  EnterRoute(Work(), /*new_routing=*/false);
  EXPECT_TRUE(run.route.points.empty());
}

TEST_F(RouteCheckTest, EscInTheNameFieldThenEscOnRoutingAbandons) {
  SetRoute({"KPHX", "Q"});
  term.Feed("{Esc}{Esc}");
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_TRUE(run.route.points.empty());
  WaypointRec rec;
  std::int32_t ref = 0;
  EXPECT_FALSE(FindWaypoint(run.wpt, "Q", rec, ref));
}

TEST_F(RouteCheckTest, StaleIdentifierEntryDoesNotLoseTheNewWaypoint) {
  // A crash left the identifier entry of a freed record.
  std::int32_t ref = 0;
  ASSERT_TRUE(AddWaypointRecord(run.wpt, RouteWpt("X", "Old X"), ref));
  DeleteRec(run.wpt.WptFile, ref);
  SetRoute({"KPHX", "X"});
  term.Feed(std::string(kNewX) + "k");
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  EXPECT_EQ(Find("X").Name, "Xray         ");
  ExpectDatabaseSound();
}

TEST_F(RouteCheckTest, LongRouteRowsUnderTheBoxAreDrawnAgain) {
  SetRoute({"KPHX", "KSEZ", "KFLG", "KGCN", "P32", "KPHX", "KSEZ", "KFLG", "KGCN", "P32", "KPHX", "X", "KSEZ"});
  RecordScreens();
  term.Feed(std::string(kNewX) + "k");
  CheckRouteWaypoints(Work(), /*new_routing=*/false);
  const ScreenBuffer& s = seen.back();
  EXPECT_EQ(s.TextAt(3, 20, 28), " 12   X    Xray           34");
  EXPECT_EQ(s.TextAt(3, 21, 28), " 13   KSEZ KSEZ Airport   33");
  ExpectTextAt(s, 2, 22, std::string(77, '-'), kLightCyan);
}

}  // namespace
}  // namespace aero::testing
