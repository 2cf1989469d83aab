/*
 * Walks through the weight and balance module by key scripts: adding, changing, deleting, saving
 * and leaving. Start builds the session, fills the table with numbered sheets and copies the
 * screen at each key wait; Run enters the module and requires that no scripted key is left over.
 * The tests then compare the table, the DataChanged flag, the file on disk and, through Find, the
 * screens gone by. At the menu, 2 adds and changes records, 3 deletes, 4 stores and 9 leaves, with
 * a question about saving when changes are unsaved.
 */
#include "wb_screens/wb_module.h"

#include <gtest/gtest.h>

#include <fstream>

#include "console/scripted_terminal.h"
#include "fixtures/wb_records.h"
#include "support/temp_dir.h"
#include "wb_screens/wb_run.h"
#include "util/textfile.h"
#include "weightbalance/wb_file.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

struct WbModuleFixture : ::testing::Test {
  void Start(const std::string& keys, int records = 0) {
    term = std::make_unique<ScriptedTerminal>(keys);
    run = std::make_unique<testing::WbRun>(*term, dir.path());
    // The table counts from 1. Both the registration and the number passed differ from record to
    // record, so a test can tell whose fields it is looking at after a move.
    for (int i = 1; i <= records; ++i) run->wb[i] = fixtures::NumberedSheet("N" + std::to_string(i) + "AB", 10.0 * i);
    run->wb.WbCount = records;
    term->on_key_wait = [this](const ScreenBuffer& s) { screens.push_back(s); };
  }
  // Gives the earliest screen that shows the text in one of its rows. The pointer leads into
  // screens, so it is good only until the next key wait.
  const ScreenBuffer* Find(const std::string& text) const {
    for (const ScreenBuffer& s : screens) {
      for (int r = 1; r <= 25; ++r) {
        if (s.RowText(r).find(text) != std::string::npos) return &s;
      }
    }
    return nullptr;
  }
  void Run(WbStart start = WbStart::kMenu) {
    EnterWbModule(WbWork{*run, run->wb, run->loading, run->plan}, start);
    // A script with keys to spare means the module took another path than the test intended, even
    // where the final table looks right.
    EXPECT_EQ(term->keys_left(), 0u);
  }
  testing::TempDir dir;
  std::unique_ptr<ScriptedTerminal> term;
  std::unique_ptr<testing::WbRun> run;
  std::vector<ScreenBuffer> screens;
};

// The 17 numbers of a Cessna 172 sheet, each typed and ended with Enter.
constexpr const char* kSkyhawkNumbers =
    "37\r" "73\r" "\r" "\r" "\r" "\r" "95\r" "123\r" "39.6\r" "48\r" "-14\r"
    "2300\r" "1454\r" "35\r" "47.3\r" "38.5\r" "1950\r";

TEST_F(WbModuleFixture, MainMenuEntryStartsWithTheCalculationAndNineReturns) {
  // The 0 leaves the aircraft selection for the menu, and 9 leaves the module.
  Start("0\r" "9", 1);
  run->plan.FuelLoad = 30;
  Run(WbStart::kCalculation);
  EXPECT_EQ(run->CurrentModule, Module::Wb);
  ASSERT_GE(screens.size(), 3u);
  EXPECT_NE(screens[0].RowText(1).find("Weight and Balance Calculations"), std::string::npos);
  EXPECT_EQ(screens.back().TextAt(29, 3, 23), "Weight and Balance Menu");
  EXPECT_EQ(run->plan.FuelLoad, 0);  // entering from another module reset the loading
}

TEST_F(WbModuleFixture, EnterAtTheMenuRunsTheCalculation) {
  Start("\r" "0\r" "9");
  Run();
  EXPECT_NE(Find("Please select aircraft (or ENTER 0 to return to menu):"), nullptr);
}

TEST_F(WbModuleFixture, AddingOnAnEmptyTableAndSavingOnLeaving) {
  Start(std::string("2") + "n12a\r" + kSkyhawkNumbers + "n"  // Any changes? (Y/N)
        + "\r"                                               // no further registration
        + "\r"                                               // no record to change
        + "9" + "S");
  Run();
  ASSERT_EQ(run->wb.WbCount, 1);
  const ScreenBuffer* listed = nullptr;
  // The loop runs to the end, so listed is the last screen with record 1 in its list, not the
  // first.
  for (const ScreenBuffer& s : screens) {
    if (s.TextAt(3, 4, 2) == " 1") listed = &s;
  }
  ASSERT_NE(listed, nullptr) << "the new record is listed";
  EXPECT_EQ(listed->TextAt(2, 4, 9), "  1  N12A") << "the list area was cleared of \"None.\" first";
  const WbRecord& r = run->wb[1];
  EXPECT_EQ(r.Registration, "N12A");
  EXPECT_DOUBLE_EQ(r.OilArm, -14);
  EXPECT_DOUBLE_EQ(r.CgKneeWeight, 1950);
  EXPECT_FALSE(run->DataChanged);
  std::string file;
  ASSERT_TRUE(ReadWholeFile(dir / "ACWTBAL.ASB", file));
  WbTable read;
  ParseWbFile(file, read);
  ASSERT_EQ(read.WbCount, 1);
  // The file gives the registration back padded to six characters, whereas the record typed in a
  // moment ago holds the bare "N12A".
  EXPECT_EQ(read[1].Registration, "N12A  ");
  EXPECT_DOUBLE_EQ(read[1].MaxGrossWeight, 2300);
}

TEST_F(WbModuleFixture, BoundsThatNameAnotherFieldAreEnforced) {
  // Empty weight 2500 above the max gross 2300 is refused, then 1454 taken; a knee
  // weight of 1000 below the empty weight is refused, then 1950 taken.
  Start(std::string("2") + "N1\r" + "\r\r\r\r\r\r\r\r\r\r\r" + "2300\r" + "2500\r" + "1454\r" + "\r\r\r" + "1000\r" +
        "1950\r" + "n" + "\r" + "\r" + "9" + "x");
  Run();
  ASSERT_EQ(run->wb.WbCount, 1);
  EXPECT_DOUBLE_EQ(run->wb[1].EmptyWeight, 1454);
  EXPECT_DOUBLE_EQ(run->wb[1].CgKneeWeight, 1950);
  int alarms = 0;  // the ILLEGAL ENTRY alarm starts with a 100 Hz tone
  // The comparison adds 1 for each tone of 100 Hz, so the sum counts alarms, one for each of the
  // two refused numbers.
  for (const ScriptedTerminal::ToneEvent& t : term->tones()) alarms += t.hz == 100;
  EXPECT_EQ(alarms, 2);
}

TEST_F(WbModuleFixture, FullTableStopsAddingAtOnce) {
  // Enter is the only key between the 2 and the 9, so the script leaves no room for typing a
  // registration or numbers.
  Start("2" "\r" "9", 20);
  Run();
  const ScreenBuffer* full = Find("*** Database is full ***");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->TextAt(28, 23, 24), "*** Database is full ***");
  EXPECT_EQ(run->wb.WbCount, 20);
}

TEST_F(WbModuleFixture, DeletingRecordOneMovesRecordTwoWithAllItsFields) {
  Start("3" "1\r" "y" "n" "9" "x", 2);
  // A copy, since the deletion overwrites and shifts the entries of the table.
  const WbRecord second = run->wb[2];
  Run();
  ASSERT_EQ(run->wb.WbCount, 1);
  EXPECT_EQ(run->wb[1].Registration, second.Registration);
  for (int i = 0; i < kWbNumberCount; ++i) EXPECT_EQ(WbNumber(run->wb[1], i), WbNumber(second, i)) << i;
  EXPECT_TRUE(run->DataChanged);                   // kept in memory only
  EXPECT_FALSE(fs::exists(dir / "ACWTBAL.ASB"));
  EXPECT_NE(Find("Aircraft N1AB is deleted"), nullptr);
}

TEST_F(WbModuleFixture, ChangingARecordOffersItsValues) {
  // The first Enter declines a new registration and 2 picks the record. After the new name, Enter
  // on each number keeps the value offered.
  Start(std::string("2") + "\r" + "2\r" + "N9XY\r" + "\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r" + "n" + "9" + "x", 2);
  const WbRecord before = run->wb[2];
  Run();
  EXPECT_EQ(run->wb[2].Registration, "N9XY");
  for (int i = 0; i < kWbNumberCount; ++i) EXPECT_EQ(WbNumber(run->wb[2], i), WbNumber(before, i)) << i;
}

TEST_F(WbModuleFixture, FailedSaveKeepsTheFileAndAsksAgainOnLeaving) {
  std::ofstream(dir / "ACWTBAL.ASB", std::ios::binary) << "0\r\n";
  // A directory with something in it cannot be replaced by a file, so writing the backup fails and
  // the save stops before it touches ACWTBAL.ASB.
  fs::create_directories(dir / "ACWTBAL.ASB.BAK" / "blocked");  // the backup cannot take its place
  Start("3" "1\r" "y" "n"  // delete the one record
        "4" "x"            // store on disk: fails, the message is read
        "9" "s" "x"        // the save question; it fails again
        "9" "x",           // asked once more; leave without saving
        1);
  Run();
  // A failed save must leave the flag set; otherwise the second 9 would leave without asking and
  // the deletion would be lost silently.
  EXPECT_TRUE(run->DataChanged);
  EXPECT_EQ(run->wb.WbCount, 0);
  EXPECT_NE(Find("cannot replace ACWTBAL.ASB.BAK: Is a directory"), nullptr);
  std::string file;
  ASSERT_TRUE(ReadWholeFile(dir / "ACWTBAL.ASB", file));
  // The bytes written at the start of the test are still there although the table in memory has
  // changed.
  EXPECT_EQ(file, "0\r\n");
}

}  // namespace
}  // namespace aero
