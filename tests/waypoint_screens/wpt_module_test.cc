// The waypoint module's screens, run as whole flows on a scripted terminal over
// a real database in a temporary directory. Every flow that changes the
// database ends with the check of its three files from their raw bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "console/colors.h"
#include "console/scripted_terminal.h"
#include "support/screen_expect.h"
#include "util/format.h"
#include "waypoints/wpt_db_fixture.h"
#include "waypoints/wpt_entry.h"
#include "waypoint_screens/wpt_module.h"

namespace aero::testing {
namespace {

// Keeps the screen at every key press awaited (not again for the scan code of a
// function or cursor key), and the rebuild's record number of every screen presented.
class RecordingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  void Present(const ScreenBuffer& screen) override {
    ScriptedTerminal::Present(screen);
    if (screen.TextAt(27, 12, 21) == "Rebuilding Record No.") numbers.push_back(screen.TextAt(50, 12, 6));
  }
  int ReadKey() override {
    if (!scan_code_next_) waits.push_back(screen());
    const int key = ScriptedTerminal::ReadKey();
    scan_code_next_ = !scan_code_next_ && key == 0;
    return key;
  }
  std::vector<std::string> numbers;
  std::vector<ScreenBuffer> waits;

 private:
  bool scan_code_next_ = false;
};

struct WptModuleTest : WptDbFixture {
  WptModuleTest() : session(term, dir.path()) {}
  // Runs the module from the main menu's point of view with `keys`, which must
  // end by leaving it ("9").
  void Run(const std::string& keys) {
    term.Feed(keys);
    OpenWaypointModule(session, wpt);
    EXPECT_EQ(term.keys_left(), 0u);
  }
  const MemoryPrinter& printer() { return static_cast<const MemoryPrinter&>(*session.printer); }
  // The list lines (window rows 5 to 23) of a screen, blanks at the ends cut.
  static std::vector<std::string> ListLines(const ScreenBuffer& s) {
    std::vector<std::string> lines;
    for (int row = 5; row <= 23; ++row) {
      std::string text = TrimRight(s.TextAt(5, row, 71));
      if (!text.empty()) lines.push_back(TrimRight(text.substr(0, 5)));
    }
    return lines;
  }
  std::vector<const ScreenBuffer*> PagePrompts() const {
    std::vector<const ScreenBuffer*> pages;
    for (const ScreenBuffer& s : waits) {
      if (s.RowText(25).find("Press any key for more...") != std::string::npos) pages.push_back(&s);
    }
    return pages;
  }
  void AddAll(const std::vector<std::string>& idents) {
    for (const std::string& id : idents) ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt(id, id + " Field")));
  }
  // The keys that fill every field after the identifier.
  static std::string FieldKeys(const std::string& name, const std::string& magvar = "12.5") {
    return name + "\r" "33\r" "26.5\r" "112\r" "0.5\r" + magvar + "\r" "1135\r" "2100\r" "T\r" "118.7\r";
  }

  // The first screen awaiting a key whose row shows `text` at `col`.
  const ScreenBuffer* FirstWith(int col, int row, const std::string& text) const {
    for (const ScreenBuffer& s : waits) {
      if (s.TextAt(col, row, static_cast<int>(text.size())) == text) return &s;
    }
    return nullptr;
  }

  RecordingTerminal term;
  Session session;
  std::vector<ScreenBuffer>& waits = term.waits;
};

std::vector<std::string> Ids(std::initializer_list<const char*> ids) { return {ids.begin(), ids.end()}; }

TEST_F(WptModuleTest, MenuDefaultKeysOpenTheList) {
  AddAll({"KPHX"});
  for (const char* key : {"\r", "{Esc}", "{Up}", "1", "L", "x"}) {
    SCOPED_TRACE(key);
    waits.clear();
    Run(std::string(key) + "{Esc}9");
    ASSERT_EQ(waits.size(), 3u);  // menu, list, menu
    const ScreenBuffer& menu = waits[0];
    ExpectTextAt(menu, 30, 3, "Waypoint Update Menu", kYellow);
    ExpectTextAt(menu, 28, 17, "<6>  Rebuild index", kWhite);
    EXPECT_EQ(menu.Border(), kBlue);
    const ScreenBuffer& list = waits[1];
    EXPECT_EQ(list.TextAt(32, 1, 16), "Waypoint Listing");
    // The scan code of a cursor key does not reach the field.
    EXPECT_EQ(list.TextAt(45, 12, 5), "     ");
    EXPECT_EQ(list.TextAt(2, 1, 11), "1 Waypoints");
  }
  EXPECT_EQ(session.CurrentModule, Module::Waypoint);
}

TEST_F(WptModuleTest, ListFromATextWrapsPastTheLast) {
  AddAll({"ZZZ", "ABC", "MMM", "KAA", "KZZ"});
  ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("K1", "K1 Field", 12.5)));
  Run("1" "K\r" "{Esc}" "9");
  const auto pages = PagePrompts();
  ASSERT_EQ(pages.size(), 1u);
  // "K1" sorts after "K" and before "KAA" (digits before letters).
  EXPECT_EQ(ListLines(*pages[0]),
            Ids({"K1", "KAA", "KZZ", "MMM", "ZZZ", "ABC", "K1", "KAA", "KZZ", "MMM", "ZZZ", "ABC", "K1", "KAA",
                 "KZZ", "MMM", "ZZZ", "ABC", "K1"}));
  // The variation in whole degrees on the list.
  ExpectTextAt(*pages[0], 5, 5, "K1     K1 Field       33  25.5  112   0.5   13   1135  2100   T   118.7", kWhite);
}

TEST_F(WptModuleTest, ListPagesForwardAndBackAndBackPastTheFirst) {
  std::vector<std::string> ids;
  for (int i = 0; i < 50; ++i) ids.push_back("W" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  AddAll(ids);
  Run("1" "\r" "x" "{PgUp}" "{Left}" "{Esc}" "9");
  const auto pages = PagePrompts();
  ASSERT_EQ(pages.size(), 4u);
  auto range = [&ids](int from, int to) {
    std::vector<std::string> r;
    for (int i = from; i <= to; ++i) r.push_back(ids[static_cast<std::size_t>(i % 50)]);
    return r;
  };
  EXPECT_EQ(ListLines(*pages[0]), range(0, 18));
  EXPECT_EQ(ListLines(*pages[1]), range(19, 37));
  EXPECT_EQ(ListLines(*pages[2]), range(0, 18));
  EXPECT_EQ(ListLines(*pages[3]), range(32, 50));  // back past W00 goes on from the last
}

TEST_F(WptModuleTest, EmptyDatabaseListSaysSoAndReturnsOnAKey) {
  // A stale entry only: the index is not empty, yet nothing in it is in use.
  AddAll({"ABC"});
  DeleteRec(wpt.WptFile, 1);
  Run("1" "\r" "x" "9");
  ASSERT_GE(waits.size(), 3u);
  const ScreenBuffer& said = waits[waits.size() - 2];
  ExpectTextAt(said, 18, 14, kWptDatabaseEmpty, kWhite);
  EXPECT_EQ(said.TextAt(26, 25, 29), "Press any key to continue....");
  EXPECT_EQ(waits.back().TextAt(30, 3, 20), "Waypoint Update Menu");
}

// Both indexes lost and made anew at start-up: the data file still holds five
// waypoints, so the list sends the pilot to the rebuild, which brings them back.
TEST_F(WptModuleTest, ListOfLostIndexesSaysToRebuildThem) {
  AddAll({"KPHX", "KSDL", "KSEZ", "KFLG", "KPRC"});
  CloseWptFiles(wpt);
  std::filesystem::remove(dir / kWptIdFileName);
  std::filesystem::remove(dir / kWptNameFileName);
  Open();
  Run("1" "\r" "x" "9");
  ASSERT_GE(waits.size(), 3u);
  const ScreenBuffer& said = waits[waits.size() - 2];
  EXPECT_EQ(said.TextAt(2, 1, 11), "5 Waypoints");
  ExpectTextAt(said, 19, 14, kWptIndexMustBeRebuilt, kWhite);
  ExpectTextAt(said, 9, 16, kWptRebuildHow, kWhite);
  EXPECT_EQ(said.RowText(14).find("No waypoints"), std::string::npos) << said.RowText(14);

  waits.clear();
  Run("i" "y" "1" "\r" "{Esc}" "9");
  const auto pages = PagePrompts();
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<std::string> lines = ListLines(*pages[0]);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), Ids({"KFLG", "KPHX", "KPRC", "KSDL", "KSEZ"}));
}

TEST_F(WptModuleTest, TwentyAdditionsFlushAndTheTwentyFirstIsAskedOnRowFour) {
  std::string keys = "2";
  for (int i = 1; i <= 21; ++i) keys += "N" + std::to_string(i) + "\r" + FieldKeys("Field " + std::to_string(i));
  keys += "\r9";
  std::size_t indexed_at_21st = 0;
  int row_of_21st = 0;
  term.on_key_wait = [&](const ScreenBuffer& s) {
    // The first key of the 21st identifier.
    if (RecordsInUse(wpt.WptFile) == 20 && row_of_21st == 0) {
      row_of_21st = s.AbsCursorRow();
      EXPECT_EQ(s.TextAt(5, 23, 3), "   ");  // the 20 rows were cleared
      indexed_at_21st = ReadRawIndex(dir / kWptIdFileName, kWptKeyLen, false).items.size();
    }
  };
  Run(keys);
  EXPECT_EQ(row_of_21st, 4);
  EXPECT_EQ(indexed_at_21st, 20u);  // on disk: the files were flushed after the 20th
  const ScreenBuffer& last = waits[waits.size() - 2];  // the 22nd identifier, on row 5
  EXPECT_EQ(last.TextAt(5, 4, 4), "N21 ");
  EXPECT_EQ(last.AbsCursorRow(), 5);
  EXPECT_EQ(last.Border(), kLightRed);
  EXPECT_EQ(RecordsInUse(wpt.WptFile), 21);
  WaypointRec rec;
  std::int32_t ref = 0;
  ASSERT_TRUE(FindWaypoint(wpt, "N21", rec, ref));
  EXPECT_EQ(rec.Name, "Field 21");
  EXPECT_EQ(rec.MagVar, 12.5);
  EXPECT_EQ(rec.ComNavType, "T");
  ExpectSound();
}

// A data file whose records take every record number (a sparse file here): the
// add screen says so before the fields are asked, and no file changes.
TEST_F(WptModuleTest, FullDataFileRefusesTheAddOnTheScreen) {
  AddAll({"KPHX"});
  CloseWptFiles(wpt);
  const auto data = dir / kWptDataFileName;
  if (::truncate(data.c_str(), static_cast<off_t>(kMaxRecordCount) * kWaypointRecSize) != 0) {
    GTEST_SKIP() << "no sparse file of 2^31 - 1 records here";
  }
  Open();
  const auto size = std::filesystem::file_size(data);
  const Bytes id_before = ReadBytes(dir / kWptIdFileName);
  Run("2" "NEW\r" "x" "\r" "9");
  bool told = false;
  for (const ScreenBuffer& s : waits) {
    told = told || s.RowText(4).find("* * * Database full - no waypoint can be added * * *") != std::string::npos;
  }
  EXPECT_TRUE(told);
  CloseWptFiles(wpt);
  EXPECT_EQ(std::filesystem::file_size(data), size);
  EXPECT_EQ(ReadBytes(dir / kWptIdFileName), id_before);
  std::filesystem::remove(data);
}

TEST_F(WptModuleTest, DuplicateIdentifierIsAskedAgainOnTheSameRow) {
  AddAll({"KPHX"});
  Run("2" "kphx\r" "x" "\r" "9");
  const ScreenBuffer* told = nullptr;
  for (const ScreenBuffer& s : waits) {
    if (s.RowText(4).find("* * * Duplicate waypoint - Please select another * * *") != std::string::npos) told = &s;
  }
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told->TextAt(9, 4, 57), "   * * * Duplicate waypoint - Please select another * * *");
  const ScreenBuffer& again = waits[waits.size() - 2];
  EXPECT_EQ(again.AbsCursorRow(), 4);
  EXPECT_EQ(TrimRight(again.TextAt(7, 4, 70)), "");
  EXPECT_EQ(RecordsInUse(wpt.WptFile), 1);
  ExpectSound();
}

TEST_F(WptModuleTest, EscInTheNameTakesNothingAndLaterEscGoesBackToTheName) {
  // Esc in the minutes goes back to the name; a new name then the rest is taken.
  Run("2" "ABC\r" "First\r" "33\r" "{Esc}" "Second\r" "\r\r\r\r\r\r\r\r\r" "DEF\r" "{Esc}" "\r" "9");
  WaypointRec rec;
  std::int32_t ref = 0;
  ASSERT_TRUE(FindWaypoint(wpt, "ABC", rec, ref));
  EXPECT_EQ(rec.Name, "Second");
  EXPECT_EQ(rec.LatDeg, 33);
  EXPECT_FALSE(FindWaypoint(wpt, "DEF", rec, ref));
  EXPECT_EQ(RecordsInUse(wpt.WptFile), 1);
  ExpectSound();
}

// An identifier that cannot be stored raises the alarm and is asked again, empty,
// on the same row: a bare Enter then leaves, a good one is taken there.
TEST_F(WptModuleTest, IdentifierWithBlanksIsRefused) {
  for (const char* typed : {" ", "   ", " AB", "A B", "AB "}) {
    SCOPED_TRACE(std::string("\"") + typed + "\"");
    waits.clear();
    term.ClearTones();
    Run(std::string("2") + typed + "\r" "ABC\r" + FieldKeys("Field") + "\r" "9");
    ASSERT_FALSE(term.tones().empty());
    EXPECT_EQ(term.tones().front().hz, 100) << "the alarm's error beep";
    const ScreenBuffer& next = waits[waits.size() - 2];  // the Enter that leaves
    EXPECT_EQ(next.TextAt(5, 4, 5), "ABC  ") << "taken on the row of the refused one";
    EXPECT_EQ(next.AbsCursorRow(), 5);
    EXPECT_EQ(RecordsInUse(wpt.WptFile), 1);
    WaypointRec rec;
    std::int32_t ref = 0;
    ASSERT_TRUE(FindWaypoint(wpt, "ABC", rec, ref));
    DeleteWaypointRecord(wpt, ref, rec);
    ExpectSound();
  }
}

// The minutes and the variation are stored with the one decimal their fields
// show, so that the change screen, confirmed field by field, changes nothing.
TEST_F(WptModuleTest, RealFieldsTakeOneDecimal) {
  Run("2" "ABC\r" "Field\r" "33\r" "6.55\r" "112\r" "0.55\r" "12.55\r" "1135\r" "2100\r" "T\r" "118.7\r" "\r" "9");
  WaypointRec added;
  std::int32_t ref = 0;
  ASSERT_TRUE(FindWaypoint(wpt, "ABC", added, ref));
  EXPECT_NEAR(added.LatMin, 6.6, 1e-9);
  EXPECT_NEAR(added.LonMin, 0.6, 1e-9);
  EXPECT_NEAR(added.MagVar, 12.6, 1e-9);
  const ScreenBuffer* shown = FirstWith(7, 25, "Enter the elevation of the waypoint");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->TextAt(31, 4, 4), " 6.6");
  EXPECT_EQ(shown->TextAt(48, 4, 5), " 12.6");

  Run("3" "ABC\r" "y" "\r\r\r\r\r\r\r\r\r\r" "n" "9");
  WaypointRec confirmed;
  ASSERT_TRUE(FindWaypoint(wpt, "ABC", confirmed, ref));
  EXPECT_EQ(EncodeWaypoint(confirmed), EncodeWaypoint(added));
  ExpectSound();
}

TEST_F(WptModuleTest, LatitudeNinetyIsRefused) {
  Run("2" "POLE\r" "North Pole\r" "90\r" "{Esc}" "{Esc}" "\r" "9");
  EXPECT_EQ(RecordsInUse(wpt.WptFile), 0);
  EXPECT_EQ(term.tones().front().hz, 100);  // the alarm's error beep
  // The field opens again with the refused number.
  ASSERT_NE(FirstWith(16, 25, "Enter the latitude in degrees (between 0 and 89)"), nullptr);
  EXPECT_EQ(waits[waits.size() - 4].TextAt(27, 4, 2), "90");  // at the Esc that leaves it
}

TEST_F(WptModuleTest, ChangeConfirmedFieldByFieldKeepsTheVariation) {
  ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("KPHX", "Phoenix Sky", 12.5)));
  Run("3" "KPHX\r" "y" "\r\r\r\r\r\r\r\r\r\r" "n" "9");
  const ScreenBuffer* shown = FirstWith(25, 25, "Change this waypoint (Y/N)?  N");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->TextAt(48, 10, 11), " 12.5  1135");  // the variation with its decimal
  EXPECT_EQ(shown->TextAt(5, 10, 16), "KPHX   Phoenix S");
  WaypointRec rec;
  std::int32_t ref = 0;
  ASSERT_TRUE(FindWaypoint(wpt, "KPHX", rec, ref));
  EXPECT_EQ(rec, MakeWpt("KPHX", "Phoenix Sky", 12.5));
  ExpectSound();
}

TEST_F(WptModuleTest, ChangeOfTheNameMovesItsKey) {
  AddAll({"KPHX", "KSDL"});
  Run("3" "KPHX\r" "y" "{CtrlX}Deer Valley\r" "\r\r\r\r" "-3.5\r" "\r\r\r\r" "n" "9");
  WaypointRec rec;
  std::int32_t ref = 0;
  ASSERT_TRUE(FindWaypoint(wpt, "KPHX", rec, ref));
  EXPECT_EQ(rec.Name, "Deer Valley");
  EXPECT_EQ(rec.MagVar, -3.5);
  EXPECT_EQ(IndexItems(kWptNameFileName, true), (std::vector<std::pair<std::string, std::int32_t>>{{"Deer ", 1}, {"KSDL ", 2}}));
  ExpectSound();
}

TEST_F(WptModuleTest, DeleteThenAddAgainAtOnce) {
  AddAll({"KPHX", "KSDL"});
  Run("4" "kphx\r" "y" "n" "2" "KPHX\r" + FieldKeys("Phoenix Again") + "\r" "9");
  // The waypoint as the pilot confirms it: the identifier as typed, each value apart.
  const ScreenBuffer* asked = FirstWith(25, 25, "Delete this waypoint (Y/N)?  N");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(TrimRight(asked->TextAt(3, 10, 75)),
            "  KPHX   KPHX Field     33  25.5  112   0.5    0.0  1135 2100   T  118.7");
  const ScreenBuffer* deleted = nullptr;
  for (const ScreenBuffer& s : waits) {
    if (s.TextAt(24, 10, 32) == "* * *   Waypoint deleted   * * *") deleted = &s;
  }
  ASSERT_NE(deleted, nullptr);
  WaypointRec rec;
  std::int32_t ref = 0;
  ASSERT_TRUE(FindWaypoint(wpt, "KPHX", rec, ref));
  EXPECT_EQ(rec.Name, "Phoenix Again");
  EXPECT_EQ(RecordsInUse(wpt.WptFile), 2);
  ExpectSound();
}

TEST_F(WptModuleTest, StaleEntryIsAbsentToListChangeAndDeleteAndFreeToAdd) {
  AddAll({"ABC", "XYZ"});
  DeleteRec(wpt.WptFile, 1);  // ABC's keys stay, as after a crash before the index flush
  Run("1" "\r" "{Esc}" "3" "ABC\r" "n" "4" "ABC\r" "n" "2" "ABC\r" + FieldKeys("Alpha") + "\r" "9");
  const auto pages = PagePrompts();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(ListLines(*pages[0])[0], "XYZ");
  EXPECT_EQ(ListLines(*pages[0])[1], "XYZ");
  int not_found = 0;
  for (const ScreenBuffer& s : waits) not_found += s.TextAt(20, 10, 39) == kWptNotInDatabase;
  EXPECT_EQ(not_found, 2);  // change and delete
  WaypointRec rec;
  std::int32_t ref = 0;
  ASSERT_TRUE(FindWaypoint(wpt, "ABC", rec, ref));
  EXPECT_EQ(rec.Name, "Alpha");
  ExpectSound();
}

TEST_F(WptModuleTest, PrintFromAToC) {
  AddAll({"CDE", "9AB", "ABC", "C1", "BCD"});
  Run("5" "A\r" "C\r" "x" "9");
  ASSERT_EQ(printer().jobs().size(), 1u);
  EXPECT_EQ(printer().jobs()[0].kind, "WPT");
  const std::string heading =
      "                       North      West     Mag               Com/Nav\r\n"
      "WptID  Waypoint Name  Latitude  Longitude  Var  Elev  TPA  Type   Freq\r\n"
      "-----  -------------  --------  ---------  ---  ----  ---- ----  -----\r\n";
  EXPECT_EQ(printer().jobs()[0].bytes, heading +
                                           "ABC    ABC Field      33  25.5  112   0.5    0  1135  2100   T   118.7\r\n"
                                           "BCD    BCD Field      33  25.5  112   0.5    0  1135  2100   T   118.7\r\n");
  const ScreenBuffer& after = waits[waits.size() - 2];
  EXPECT_EQ(after.TextAt(34, 15, 12), "Printing....");
  EXPECT_NE(after.RowText(17).find("The WPT job was kept in memory."), std::string::npos);
}

TEST_F(WptModuleTest, PrintRangeEnds) {
  AddAll({"CDE", "9AB", "ABC", "C1", "BCD"});
  struct Case {
    const char* first;
    const char* last;
    std::vector<std::string> printed;
  };
  const Case cases[] = {
      {"", "B", Ids({"9AB", "ABC"})},  // from the start of the list
      {"", "", {}},                    // an empty last text: the heading only
      {"D", "ZZZZZ", {}},              // nothing at or after the first text
      {"C", "C1", Ids({"C1"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " to " + c.last);
    const std::size_t before = printer().jobs().size();
    Run(std::string("5") + c.first + "\r" + c.last + "\r" + "x" + "9");
    ASSERT_EQ(printer().jobs().size(), before + 1);
    std::istringstream lines(printer().jobs().back().bytes);
    std::vector<std::string> printed;
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i) {
      if (i >= 3) printed.push_back(TrimRight(line.substr(0, 5)));
    }
    EXPECT_EQ(printed, c.printed);
  }
}

TEST_F(WptModuleTest, RebuildShowsTheRecordsInUseAndLeavesFreeOnesOut) {
  AddAll({"AAA", "BBB", "CCC", "DDD", "EEE"});
  DeleteRec(wpt.WptFile, 2);
  DeleteRec(wpt.WptFile, 4);
  Run("6" "y" "9");
  ASSERT_FALSE(term.numbers.empty());
  EXPECT_EQ(term.numbers.front(), "1     ");
  EXPECT_EQ(term.numbers.back(), "5     ");
  for (const std::string& n : term.numbers) EXPECT_TRUE(n == "1     " || n == "3     " || n == "5     ") << n;
  EXPECT_EQ(IndexItems(kWptIdFileName, false).size(), 3u);
  EXPECT_EQ(IndexItems(kWptNameFileName, true).size(), 3u);
  ExpectSound();
}

TEST_F(WptModuleTest, RebuildAnsweredNoLeavesTheIndexesUntouched) {
  AddAll({"AAA"});
  DeleteRec(wpt.WptFile, 1);
  FlushWptFiles(wpt);
  const Bytes before = ReadBytes(dir / kWptIdFileName);
  Run("6" "{Esc}" "9");
  ExpectTextAt(waits[1], 10, 8, "The index files  may have to be  rebuilt if they  have become", kLightCyan);
  FlushWptFiles(wpt);
  EXPECT_EQ(ReadBytes(dir / kWptIdFileName), before);
}

TEST_F(WptModuleTest, ManyRecordsRedrawTheNumberAtAHumanRate) {
  for (int i = 0; i < 3000; ++i) {
    std::int32_t ref = 0;
    AddWaypoint(wpt.WptFile, ref, MakeWpt("W" + std::to_string(i), "N"));
  }
  Run("6" "y" "9");
  EXPECT_LT(term.numbers.size(), 100u);
  EXPECT_EQ(term.numbers.back(), "3000  ");
  ExpectSound();
}

}  // namespace
}  // namespace aero::testing
