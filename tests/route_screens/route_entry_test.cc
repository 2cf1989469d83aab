// The Routing screen: field rules, refusals, the recall of a stored routing.
#include "route_screens/route_entry.h"

#include <gtest/gtest.h>

#include "console/colors.h"
#include "route_screens/route_fixture.h"
#include "support/screen_expect.h"

namespace aero::testing {
namespace {

using RouteEntryTest = RouteScreenTest;

// Each script types one whole entry: Enter closes a field, and the final n answers the question
// about changes. In the first case the empty third field ends the route and the IDs come back in
// capitals. With 13 IDs the n follows the last Enter at once, because no fourteenth field is
// asked.
TEST_F(RouteEntryTest, FieldRulesGiveTheRoute) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::string> ids;
  };
  // After Esc in field 4 the fields are gone through again from the first: three Enters keep A, B
  // and C, and the fourth leaves field 4 empty, which ends the route.
  const std::vector<Case> cases = {
      {"two IDs and an empty third", "kphx\rksez\r\rn", {"KPHX", "KSEZ"}},
      {"A, B, A", "A\rB\rA\r\rn", {"A", "B", "A"}},
      {"13 IDs end without an empty field", "A\rB\rC\rD\rE\rF\rG\rH\rI\rJ\rK\rL\rM\rn",
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"}},
      {"Esc in field 4 keeps fields 1-3", "A\rB\rC\r{Esc}\r\r\r\rn", {"A", "B", "C"}},
      {"dot in field 5 empties all", "A\rB\rC\rD\r.\rX\rY\r\rn", {"X", "Y"}},
      {"a single blank ends the route", "A\rB\rC\r \rn", {"A", "B", "C"}},
      {"repeated pass: a blank in field 3 shortens", "A\rB\rC\rD\rE\r\ry\r\r \rn", {"A", "B"}},
      {"repeated pass keeps every ID", "A\rB\r\rY\r\r\rn", {"A", "B"}},
      {"slash with nothing stored starts afresh", "A\r/\r x\ry\r\rn", {"X", "Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so a route left by the case before must not reach the next.
    run.route = Route{};
    term.Feed(c.keys);
    EnterRoute(Work(), /*new_routing=*/false);
    // A key left over would mean that the entry ended earlier than the script expects, even if the
    // IDs happen to agree.
    EXPECT_EQ(term.keys_left(), 0u);
    EXPECT_EQ(Ids(), c.ids);
  }
}

// In the third script A and B are already accepted and y starts a second pass, yet Esc in its
// first field still drops both. No script ends in n, since the question is not reached again.
TEST_F(RouteEntryTest, FirstFieldLeftWithEscOrEmptyAbandonsThePlan) {
  for (const char* keys : {"{Esc}", "\r", "A\rB\r\ry{Esc}"}) {
    SCOPED_TRACE(keys);
    run.route = Route{};
    term.Feed(keys);
    EnterRoute(Work(), /*new_routing=*/false);
    EXPECT_EQ(term.keys_left(), 0u);
    EXPECT_TRUE(run.route.points.empty());
  }
}

// A refusal costs only the field it concerns: A stays through two refusals in field 2, and B
// through one in field 3. Only neighbours must differ, as A, B, A is accepted above.
TEST_F(RouteEntryTest, RefusalsAskTheFieldAgain) {
  RecordScreens();
  // A blank in field 1, field 2 empty, a blank in field 2, and the same ID twice;
  // each message waits for a key ("k").
  term.Feed(" \rkA\r\rk \rkB\rB\rkC\r\rn");
  EnterRoute(Work(), /*new_routing=*/false);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(SawText(4, 21, "PLEASE ENTER ANOTHER WAYPOINT - AT LEAST TWO (2) WAYPOINTS MUST BE CALLED"));
  EXPECT_TRUE(SawText(14, 21, "IDENTICAL WAYPOINTS CALLED SUCCESSIVELY ARE NOT ALLOWED"));
  EXPECT_EQ(seen.back().RowText(21), std::string(80, ' '));  // cleared after each refusal
}

TEST_F(RouteEntryTest, RefusalIsRedAndTheFooterComesBack) {
  RecordScreens();
  term.Feed("A\rA\rk");
  EXPECT_THROW(EnterRoute(Work(), /*new_routing=*/false), ScriptExhausted);  // waiting in field 2 again
  ASSERT_GE(seen.size(), 2u);
  // The last screen recorded is the field wait that ran out of keys, so the refusal, which waited
  // for k, is the one before it.
  ExpectTextAt(seen[seen.size() - 2], 14, 21, "IDENTICAL WAYPOINTS CALLED SUCCESSIVELY ARE NOT ALLOWED", kLightRed);
  EXPECT_EQ(seen.back().RowText(21), std::string(80, ' '));
  EXPECT_EQ(seen.back().TextAt(1, 25, 14), "Enter wpts or ");
}

TEST_F(RouteEntryTest, ScreenLabelsAndIds) {
  RecordScreens();
  term.Feed("KPHX\rKSEZ\r\r");
  EXPECT_THROW(EnterRoute(Work(), /*new_routing=*/false), ScriptExhausted);  // at the question
  // The first screen recorded is the first key wait, before anything is typed. Waypoint n stands
  // on row 6 + n, so 13 is on row 19; the 14-character label from column 31 puts the ID at column
  // 45.
  ExpectTextAt(seen[0], 31, 7, "Waypoint   1: ", kLightCyan);
  ExpectTextAt(seen[0], 31, 19, "Waypoint  13: ", kLightCyan);
  const std::string footer = "Enter wpts or \"*\" for stored wpts; \"/\" for stored flt plans; \".\" to clear wpts";
  // The footer has 78 characters, and two blanks fill the row to 80.
  EXPECT_EQ(seen[0].RowText(25), footer + "  ");
  EXPECT_EQ(Screen().TextAt(45, 7, 4), "KPHX");
  EXPECT_EQ(Screen().TextAt(29, 25, 21), "Any changes (Y/N)?  N");
}

TEST_F(RouteEntryTest, RecallOfAStoredRouting) {
  StoreTableRouting({"KPHX", "KSEZ", "KFLG"});
  StoreTableRouting({"P32", "KGCN"}, 8500);
  RecordScreens();
  // Routing 2 replaces the three IDs typed, and the script needs no n after it.
  term.Feed("A\rB\rC\r/\r2\r");
  EnterRoute(Work(), /*new_routing=*/true);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"P32", "KGCN"}));
  EXPECT_TRUE(run.route.RouteFromStore);
  // The fixture adds 500 ft for each further point, so 8500 at P32 gives 9000 at KGCN, the
  // destination, which has an altitude of its own too.
  EXPECT_EQ(run.legs[0].LegAltitude, 8500);
  EXPECT_EQ(run.legs[1].LegAltitude, 9000);
  EXPECT_TRUE(SawText(12, 6, "P32-KGCN"));

  // The next new routing forgets the recall; 0 cancels and starts afresh.
  term.Feed("A\r/\r\rX\rY\r\rn");
  EnterRoute(Work(), /*new_routing=*/true);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_FALSE(run.route.RouteFromStore);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"X", "Y"}));
}

TEST_F(RouteEntryTest, EmptyStoreOnSlashSaysSo) {
  RecordScreens();
  term.Feed("A\r/\r x\ry\r\rn");
  EnterRoute(Work(), /*new_routing=*/false);
  EXPECT_TRUE(SawText(26, 12, "FLIGHT PLAN DATABASE IS EMPTY"));
}

TEST_F(RouteEntryTest, TheRouteIdsAreOfferedOnlyWhenAsked) {
  SetRouteIds(run.route, {"KPHX", "KSEZ"});
  term.Feed("\r\r\rn");
  // Two Enters accept the IDs offered, and the third leaves field 3 empty.
  EnterRoute(Work(), /*new_routing=*/false, RoutingStart::kWithRouteIds);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"KPHX", "KSEZ"}));
  // Started again without asking, the fields are empty: Enter in the first abandons.
  term.Feed("\r");
  EnterRoute(Work(), /*new_routing=*/false);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_TRUE(run.route.points.empty());
}

TEST_F(RouteEntryTest, StarShowsTheListAndEmptiesFromThatField) {
  RecordScreens();
  // Esc in field 4 returns to field 1, and two Enters keep KPHX and KSEZ. The star in field 3
  // drops KFLG, so once Esc has closed the list P32 is typed into an empty field.
  term.Feed("KPHX\rKSEZ\rKFLG\r{Esc}\r\r*\r{Esc}P32\r\rn");
  EnterRoute(Work(), /*new_routing=*/false);
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_TRUE(SawText(25, 12, "  Starting with:"));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"KPHX", "KSEZ", "P32"}));
}

}  // namespace
}  // namespace aero::testing
