// The List of Stored Waypoints: pages of 60 in name order, wrapping, paging
// back, the search start, and an empty database.
#include "route_screens/stored_waypoints.h"

#include <gtest/gtest.h>

#include "route_screens/route_fixture.h"

namespace aero::testing {
namespace {

struct StoredWaypointsTest : RouteScreenTest {
  // Slot n (0..59) of a page: window columns 3, 29, 55 (absolute 5, 31, 57), rows 1-20 (absolute 4-23).
  static std::string Slot(const ScreenBuffer& s, int n) {
    return s.TextAt(5 + 26 * (n / 20), 4 + n % 20, 20);
  }
  // The page on show at each wait for a page key.
  std::vector<ScreenBuffer> Pages() const {
    std::vector<ScreenBuffer> pages;
    for (const ScreenBuffer& s : seen) {
      if (s.TextAt(12, 25, 11) == "Press any k") pages.push_back(s);
    }
    return pages;
  }
};

TEST_F(StoredWaypointsTest, PagesWrapInNameOrderAndStepBack) {
  // Five waypoints (fixture): names KFLG, KGCN, KPHX, KSEZ, P32 Airport.
  RecordScreens();
  term.Feed("\r k{PgUp}{Esc}");
  ShowStoredWaypoints(run.con, run.wpt);
  EXPECT_EQ(term.keys_left(), 0u);
  const std::vector<ScreenBuffer> pages = Pages();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(Slot(pages[0], 0), "KFLG Airport   KFLG ");
  EXPECT_EQ(Slot(pages[0], 4), "P32 Airport    P32  ");
  EXPECT_EQ(Slot(pages[0], 5), "KFLG Airport   KFLG ");  // wrapped: every page is full
  EXPECT_EQ(Slot(pages[0], 59), "P32 Airport    P32  ");
  EXPECT_EQ(Slot(pages[1], 0), "KFLG Airport   KFLG ");
  // PgUp shows the page before the one just shown: page 2 again.
  for (int n = 0; n < 60; ++n) EXPECT_EQ(Slot(pages[3], n), Slot(pages[1], n)) << n;
  EXPECT_EQ(Screen().AbsCursorRow(), 25);
  // The window is the full screen again: a write at (1,1) lands at (1,1).
  run.con.MoveCursor(1, 1);
  EXPECT_EQ(run.con.AbsCursorColumn(), 1);
  EXPECT_EQ(run.con.AbsCursorRow(), 1);
}

TEST_F(StoredWaypointsTest, SearchStartsAtTheFirstNameNotLess) {
  RecordScreens();
  term.Feed("KP\r{Esc}");
  ShowStoredWaypoints(run.con, run.wpt);
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_EQ(Slot(Pages()[0], 0), "KPHX Airport   KPHX ");
  EXPECT_EQ(Slot(Pages()[0], 3), "KFLG Airport   KFLG ");

  seen.clear();
  term.Feed("ZZ\r{Esc}");  // after every name: from the first
  ShowStoredWaypoints(run.con, run.wpt);
  EXPECT_EQ(Slot(Pages()[0], 0), "KFLG Airport   KFLG ");
}

TEST_F(StoredWaypointsTest, EscAtTheStartGoesBack) {
  term.Feed("{Esc}");
  ShowStoredWaypoints(run.con, run.wpt);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_EQ(Screen().AbsCursorRow(), 25);
}

TEST_F(StoredWaypointsTest, EmptyDatabaseSaysSoAndGoesBack) {
  // Only entries whose records are no longer in use: nothing to show.
  for (const char* id : {"KPHX", "KSEZ", "KFLG", "KGCN", "P32"}) {
    WaypointRec rec;
    std::int32_t ref = 0;
    ASSERT_TRUE(FindWaypoint(run.wpt, id, rec, ref));
    DeleteRec(run.wpt.WptFile, ref);
  }
  RecordScreens();
  term.Feed("\rk");
  ShowStoredWaypoints(run.con, run.wpt);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_TRUE(SawText(25, 12, "THE WAYPOINT DATABASE IS EMPTY"));
}

}  // namespace
}  // namespace aero::testing
