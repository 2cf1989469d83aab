// The routings menu: storing the current route, refusing a duplicate or a 21st,
// deleting with the save question on leaving, and a save that cannot be written.
#include "route_screens/routings_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/colors.h"
#include "route_screens/route_fixture.h"
#include "route_screens/route_entry.h"
#include "route_screens/routings_load.h"
#include "support/screen_expect.h"
#include "util/textfile.h"

namespace aero::testing {
namespace {

struct RoutingsMenuTest : RouteScreenTest {
  void SetRoute(const std::vector<std::string>& ids, double alt = 6500) {
    SetRouteIds(run.route, ids);
    for (std::size_t k = 0; k < ids.size(); ++k) run.legs[k].LegAltitude = alt;
  }
  std::string File() {
    std::string content;
    EXPECT_TRUE(ReadWholeFile(dir / kRoutingFileName, content));
    return content;
  }
  void WriteFile(const std::string& content) {
    std::ofstream(dir / kRoutingFileName, std::ios::binary) << content;
  }
  // Runs item 8 of the options menu with `keys`; the menu must be left with 9.
  void Open(const std::string& keys) {
    term.Feed(keys);
    OpenRoutingsMenu(Work());
    EXPECT_EQ(term.keys_left(), 0u);
  }
};

TEST_F(RoutingsMenuTest, StoringIntoAnEmptyTableCreatesTheFileAndListsIt) {
  SetRoute({"KPHX", "KSEZ", "KFLG"});
  run.legs[1].LegAltitude = 8500;
  run.legs[2].LegAltitude = 0;
  RecordScreens();
  Open("k9");
  EXPECT_EQ(File(), "1\r\n3\r\nKPHX    6500\r\nKSEZ    8500\r\nKFLG       0\r\n");
  EXPECT_FALSE(run.DataChanged);
  EXPECT_EQ(run.CurrentModule, Module::Routings);
  ASSERT_TRUE(ScreenWith(30, 1, "Flight Plan Listing"));
  const ScreenBuffer& listing = *ScreenWith(30, 1, "Flight Plan Listing");
  ExpectTextAt(listing, 6, 5, " 1", kYellow);
  ExpectTextAt(listing, 12, 5, "KPHX-KSEZ-KFLG", kWhite);
  ExpectTextAt(listing, 6, 3, "FP#                          ROUTING", kLightCyan);
  // The menu.
  ASSERT_TRUE(ScreenWith(28, 2, "Flight Plan Routings Menu"));
  const ScreenBuffer& menu = *ScreenWith(28, 2, "Flight Plan Routings Menu");
  ExpectTextAt(menu, 28, 2, "Flight Plan Routings Menu", kYellow);
  ExpectTextAt(menu, 26, 17, "<9>  Return to options menu", kWhite);
  EXPECT_EQ(menu.AbsCursorColumn(), 55);
  EXPECT_EQ(menu.Border(), kCyan);
}

TEST_F(RoutingsMenuTest, DuplicatesAreTheSameIdsInTheSameOrder) {
  StoreTableRouting({"A", "B", "C", "D"});
  StoreTableRouting({"A", "B"});
  SetRoute({"A", "B", "C"});
  RecordScreens();
  Open("k2k9");  // stored as 3; the second store finds it whatever the altitudes
  EXPECT_EQ(run.routings.StoredRoutingCount(), 3);
  EXPECT_EQ(RoutingIds(run.routings.routings.at(3 - 1)), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(SawText(25, 12, "Flight plan is already stored."));

  run.legs[0].LegAltitude = 12000;
  seen.clear();
  Open("k9");
  EXPECT_EQ(run.routings.StoredRoutingCount(), 3);
  EXPECT_TRUE(SawText(25, 12, "Flight plan is already stored."));
}

// A plan keeps an altitude for every route point, the destination's too, so a
// routing of 13 points comes back from the file and goes into it again whole.
TEST_F(RoutingsMenuTest, ThirteenPointRoutingKeepsEveryAltitudeRecalledAndStoredAgain) {
  std::vector<std::string> ids;
  for (int k = 1; k <= kMaxRoutePoints; ++k) ids.push_back("W" + std::to_string(k));
  StoreTableRouting(ids);  // 4500 ft at W1 up to 10500 ft at W13
  const std::string file = FormatRoutingFile(run.routings);
  term.Feed("/\r1\r");
  EnterRoute(Work(), /*new_routing=*/true);
  ASSERT_EQ(Ids(), ids);
  EXPECT_EQ(run.legs[kMaxRoutePoints - 1].LegAltitude, 10500);

  run.routings = StoredRoutings{};
  Open("k9");
  EXPECT_EQ(File(), file);
}

TEST_F(RoutingsMenuTest, TwentyFirstRoutingIsRefused) {
  for (int p = 1; p <= kMaxStoredRoutings; ++p) StoreTableRouting({"R" + std::to_string(p), "KPHX"});
  const std::string before = FormatRoutingFile(run.routings);
  WriteFile(before);
  SetRoute({"KPHX", "KSEZ"});
  RecordScreens();
  Open("\r9");
  EXPECT_EQ(run.routings.StoredRoutingCount(), kMaxStoredRoutings);
  EXPECT_EQ(File(), before);
  EXPECT_TRUE(SawText(27, 12, "FLIGHT PLAN DATABASE IS FULL"));
  EXPECT_EQ(term.tones().front().hz, 200);  // the two-tone beep
}

TEST_F(RoutingsMenuTest, NoRouteIsNotStored) {
  Open("9");
  EXPECT_EQ(run.routings.StoredRoutingCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / kRoutingFileName));
}

// The file keeps an ID up to its first blank, so these could not come back as typed.
TEST_F(RoutingsMenuTest, IdWithABlankIsNotStored) {
  for (const char* id : {" XQ", "K X", "XQ "}) {
    SCOPED_TRACE(id);
    SetRoute({"KPHX", id, "KSEZ"});
    RecordScreens();
    Open("k9");
    EXPECT_EQ(run.routings.StoredRoutingCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / kRoutingFileName));
    EXPECT_TRUE(SawText(16, 12, "Waypoint IDs with blanks cannot be stored."));
  }
}

TEST_F(RoutingsMenuTest, OtherKeysListAndItemOneLists) {
  StoreTableRouting({"KPHX", "KSEZ"});
  SetRoute({"KPHX", "KSEZ"});
  RecordScreens();
  Open("k4k\rk1k9");
  int listings = 0;
  for (const ScreenBuffer& s : seen) {
    if (s.TextAt(25, 25, 30) == "Press any key to continue.... ") ++listings;
  }
  EXPECT_EQ(listings, 3);
}

TEST_F(RoutingsMenuTest, DeleteTwoOfThreeAndTheSaveQuestion) {
  StoreTableRouting({"A", "B"});
  StoreTableRouting({"C", "D"});
  StoreTableRouting({"E", "F"});
  WriteFile(FormatRoutingFile(run.routings));
  const std::string before = File();
  SetRoute({"A", "B"});
  RecordScreens();
  // Esc at "Which routing?" changes nothing; then routing 2 deleted, leave with 9, no save.
  Open("k3{Esc}32\ryn9x");
  EXPECT_EQ(run.routings.StoredRoutingCount(), 2);
  EXPECT_EQ(RoutingIds(run.routings.routings.at(2 - 1)), (std::vector<std::string>{"E", "F"}));
  EXPECT_TRUE(SawText(33, 15, "Record deleted."));
  EXPECT_TRUE(SawText(18, 12, "         Records have been deleted."));
  EXPECT_TRUE(SawText(12, 12, "C-D"));
  EXPECT_EQ(File(), before);
  EXPECT_TRUE(run.DataChanged);

  // Back by item 8 without another module in between: still asked; S saves.
  Open("k9s");
  EXPECT_EQ(File(), FormatRoutingFile(run.routings));
  EXPECT_EQ(run.routings.StoredRoutingCount(), 2);
  EXPECT_FALSE(run.DataChanged);
}

TEST_F(RoutingsMenuTest, RetainedRecordAndAnotherModuleForgetsTheChange) {
  StoreTableRouting({"A", "B"});
  StoreTableRouting({"C", "D"});
  SetRoute({"A", "B"});
  RecordScreens();
  Open("k31\rn9");
  EXPECT_TRUE(SawText(32, 15, "Record retained."));
  EXPECT_EQ(run.routings.StoredRoutingCount(), 2);

  Open("k31\ryn9x");
  EXPECT_TRUE(run.DataChanged);
  run.CurrentModule = Module::Wb;
  seen.clear();
  Open("k9");  // no save question this time
  EXPECT_FALSE(SawText(18, 13, "    Press 'S' to save the changed file,"));
}

TEST_F(RoutingsMenuTest, SaveThatCannotBeWrittenKeepsFileAndTable) {
  StoreTableRouting({"A", "B"});
  WriteFile(FormatRoutingFile(run.routings));
  const std::string before = File();
  std::filesystem::create_directories(dir / "FPDATA.ASB.BAK" / "blocked");  // the backup cannot take its place
  SetRoute({"KPHX", "KSEZ"});
  RecordScreens();
  Open("kk9x");  // the failure box, the listing, then leaving without saving
  EXPECT_TRUE(SawText(6, 9, "The stored routings could not be saved..."));
  EXPECT_EQ(File(), before);
  EXPECT_EQ(run.routings.StoredRoutingCount(), 2);
  EXPECT_TRUE(run.DataChanged);
  EXPECT_TRUE(SawText(18, 12, "    A stored routing was not written."));

  // Once the cause is gone, saving on leaving writes both.
  std::filesystem::remove_all(dir / "FPDATA.ASB.BAK");
  Open("k9s");
  StoredRoutings back;
  EXPECT_TRUE(ParseRoutingFile(File(), back).problems.empty());
  EXPECT_EQ(back.StoredRoutingCount(), 2);
  EXPECT_FALSE(run.DataChanged);
}

TEST(RoutingText, LongRoutingsKeepTheirEnds) {
  const std::vector<std::string> ids = {"KPHXA", "KSEZA", "KFLGA", "KGCNA", "KPRCA", "KCMRA", "KINWA",
                                        "KSOWA", "KTYLA", "KIGMA", "KEEDA", "KLASA", "KVGTA"};
  const std::string text = RoutingText(ids, 68);
  EXPECT_LE(text.size(), 68u);
  EXPECT_EQ(text.substr(0, 12), "KPHXA-KSEZA-");
  EXPECT_EQ(text.substr(text.size() - 10), "-...-KVGTA");
  EXPECT_EQ(RoutingText({"A", "B", "C"}, 68), "A-B-C");
}

TEST_F(RoutingsMenuTest, LoaderReportsMissingAndDamagedFiles) {
  RecordScreens();
  LoadRoutingFile(run, run.routings);
  EXPECT_TRUE(run.FileMissing);
  ExpectTextAt(Screen(), 26, 10, "   Cannot find FPDATA.ASB...", kLightMagenta);
  const char* advice[] = {"If the file is not on the disk,", "a new file  may  be  created by",
                          "storing a  flightplan  when  in", "   flight plan options menu."};
  for (int k = 0; k < 4; ++k) ExpectTextAt(Screen(), 26, 12 + k, advice[k], kLightGreen);

  const std::string damaged = "2\r\n2\r\nA       1000\r\nB       1000\r\n3\r\nC       1000\r\n";
  WriteFile(damaged);
  term.Feed("k");
  LoadRoutingFile(run, run.routings);
  EXPECT_FALSE(run.FileMissing);
  EXPECT_EQ(run.routings.StoredRoutingCount(), 1);
  EXPECT_TRUE(SawText(6, 9, "FPDATA.ASB is damaged..."));
  EXPECT_EQ(File(), damaged);
}

}  // namespace
}  // namespace aero::testing
