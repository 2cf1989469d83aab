/*
 * Drives CalculateLoading with typed keys and checks both the screens it draws and the plan it
 * fills. Start scripts the terminal and puts one aircraft in the table; a hook then copies the
 * screen at each key wait, so a test can examine screens that were overwritten long before the
 * calculation returned. Start must come first, since it creates the terminal and the session, and
 * whatever a test changes in the table, loading or plan belongs between Start and
 * CalculateLoading.
 */
#include "wb_screens/wb_loading.h"

#include <gtest/gtest.h>

#include "console/scripted_terminal.h"
#include "fixtures/wb_records.h"
#include "support/temp_dir.h"
#include "wb_screens/wb_run.h"
#include "util/format.h"

namespace aero {
namespace {

// The text at (col,row) as long as `expected`.
std::string TextLike(const ScreenBuffer& s, int col, int row, const std::string& expected) {
  return s.TextAt(col, row, static_cast<int>(expected.size()));
}

struct LoadingFixture : ::testing::Test {
  void Start(const std::string& keys) {
    term = std::make_unique<ScriptedTerminal>(keys);
    run = std::make_unique<testing::WbRun>(*term, dir.path());
    run->wb[1] = fixtures::FourSeatSheet();
    run->wb.WbCount = 1;
    // The buffer is copied because drawing goes on after the wait. A screen counts as a summary by
    // its footer alone, so a summary drawn again after a fuel adjustment adds a second entry.
    term->on_key_wait = [this](const ScreenBuffer& s) {
      screens.push_back(s);
      if (s.RowText(25).find("Press ENTER for menu") != std::string::npos) summaries.push_back(s);
    };
  }
  // The screen at the first key wait whose row 25 shows `footer`.
  const ScreenBuffer* AtFooter(const std::string& footer) const {
    // The result points into screens and holds only until another key wait adds to the vector, so
    // the tests ask for it after the calculation has returned.
    for (const ScreenBuffer& s : screens) {
      if (s.RowText(25).find(footer) != std::string::npos) return &s;
    }
    return nullptr;
  }
  testing::TempDir dir;
  // Declared before run because the session takes the terminal by reference: members are destroyed
  // in reverse order, so the terminal outlives the session at the end of the test.
  std::unique_ptr<ScriptedTerminal> term;
  std::unique_ptr<testing::WbRun> run;
  std::vector<ScreenBuffer> screens, summaries;
};

// Pilot 170, 2nd 150, 3rd and 4th 0, baggage 20, fuel 40, oil 8:
// W = 1445 + 240 + 15 + 170 + 150 + 20 = 2040.
constexpr const char* kSelectAndLoad = "1\r" "170\r" "150\r" "\r" "\r" "20\r" "40\r" "8\r";

TEST_F(LoadingFixture, AbsentStationsAreCompactedInTheBoxAndTheSummary) {
  Start(std::string(kSelectAndLoad) + "\r");
  CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
  const ScreenBuffer* entry = AtFooter("Please enter weight data....");
  ASSERT_NE(entry, nullptr);
  const char* labels[] = {"Pilot", "2nd Seat", "3rd Seat", "4th Seat", "Baggage 1"};
  // The five stations must fill rows 9 to 13 without a gap, which is why the inner box can close
  // on row 14. Padding to nine characters, the length of "Baggage 1", also catches leftovers
  // behind the shorter labels.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(entry->TextAt(35, 9 + i, 9), PadRight(labels[i], 9)) << labels[i];
  EXPECT_EQ(entry->TextAt(35, 15, 19), "Usable Fuel in Gals");
  EXPECT_EQ(entry->TextAt(35, 16, 13), "Oil in Quarts");
  EXPECT_EQ(static_cast<unsigned char>(entry->At(31, 14).ch), 196);  // inner box ends on row 14
  EXPECT_EQ(static_cast<unsigned char>(entry->At(30, 17).ch), 192);  // outer box on row 17
  EXPECT_EQ(static_cast<unsigned char>(entry->At(31, 18).ch), 32);
  EXPECT_EQ(entry->AttrAt(35, 13), 11);

  ASSERT_EQ(summaries.size(), 1u);
  const ScreenBuffer& sum = summaries[0];
  EXPECT_EQ(sum.TextAt(18, 7, 19), "Fuel (40.0 gals.)  ");
  // Fuel counts 6 lbs a gallon, 40 x 6 = 240; the eight quarts of oil on the next row come to 15
  // lbs.
  EXPECT_EQ(sum.TextAt(38, 7, 6), " 240.0");  // 40 gal
  EXPECT_EQ(sum.TextAt(38, 8, 6), "  15.0");  // 8 qt
  EXPECT_EQ(sum.TextAt(18, 8, 14), "Oil (8.0 qts.)");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sum.TextAt(18, 9 + i, 9), PadRight(labels[i], 9)) << labels[i];
  EXPECT_EQ(sum.TextAt(18, 15, 6), "Totals");
  EXPECT_EQ(sum.TextAt(38, 15, 6), "2040.0");
  // The margin is the maximum gross weight of 2300 less the loaded 2040.
  EXPECT_EQ(sum.TextAt(18, 20, 39), "Aircraft is within limits by 260.0 lbs.");
  EXPECT_DOUBLE_EQ(run->plan.LoadedGrossWeight, 2040);
  EXPECT_EQ(run->plan.LoadedRegistration, "N12A  ");
}

// The limit is inclusive: a total equal to the maximum leaves a margin of 0.0 and still gets the
// verdict and colour of a loading within limits.
TEST_F(LoadingFixture, ExactlyMaxGrossIsWithinLimits) {
  // 1445 + 240 + 15 + 170 + 150 + 280 = 2300.
  Start("1\r" "170\r" "150\r" "\r" "\r" "280\r" "40\r" "8\r" "\r");
  CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(TextLike(summaries[0], 18, 20, "Aircraft is within limits by 0.0 lbs."),
            "Aircraft is within limits by 0.0 lbs.");
  EXPECT_EQ(summaries[0].AttrAt(18, 20), 10);
}

TEST_F(LoadingFixture, AdjustingFuelBringsTheLoadToMaxGross) {
  struct Case {
    const char* baggage;  // typed baggage weight
    double fuel_after;
    const char* verdict;
    const char* why;
  } cases[] = {
      {"310\r", 35, "Aircraft is within limits by 0.0 lbs.", "30 lbs over: 5 gal less"},
      {"220\r", 50, "Aircraft is within limits by 0.0 lbs.", "60 lbs under: 10 gal more"},
      {"600\r", 0, "Aircraft is overweight by 80.0 lbs.", "over by more than the fuel"},
  };
  // Before the adjustment the totals are 2330, 2240 and 2620 lbs against a maximum of 2300. At 6
  // lbs a gallon that takes off 5 gallons, adds 10, or in the last case takes off all 40; those
  // 240 lbs do not cover the 320 lbs of excess, so 80 remain.
  for (const Case& c : cases) {
    // Start replaces the terminal and the session but leaves the collected screens alone, so
    // without this the second case would count the summaries of the first.
    summaries.clear();
    Start(std::string("1\r" "170\r" "150\r" "\r" "\r") + c.baggage + "40\r" "8\r" "a" "\r");
    CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
    EXPECT_DOUBLE_EQ(run->plan.FuelLoad, c.fuel_after) << c.why;
    ASSERT_EQ(summaries.size(), 2u) << c.why;
    const ScreenBuffer& adjusted = summaries[1];
    EXPECT_EQ(TextLike(adjusted, 18, 20, c.verdict), c.verdict) << c.why;
    EXPECT_EQ(adjusted.TextAt(5, 21, 8), "Quantity") << c.why;
    EXPECT_EQ(adjusted.AttrAt(5, 21), 15 + 128) << c.why;
    EXPECT_EQ(adjusted.TextAt(18, 7, 7), "Fuel ( ") << c.why;
    // The seven characters of "Fuel ( " begin in column 18, so column 25 is the first cell after
    // them, where the changed quantity blinks.
    EXPECT_EQ(adjusted.AttrAt(25, 7), 15 + 128) << c.why;
  }
}

TEST_F(LoadingFixture, OverweightAndOutOfLimitsBlinkRed) {
  // With 600 lbs of baggage the total is 2620, which is 320 over the maximum of 2300.
  Start("1\r" "170\r" "150\r" "\r" "\r" "600\r" "40\r" "8\r" "\r");
  CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].AttrAt(18, 20), 12 + 128);
  EXPECT_EQ(TextLike(summaries[0], 18, 20, "Aircraft is overweight by 320.0 lbs."),
            "Aircraft is overweight by 320.0 lbs.");
}

TEST_F(LoadingFixture, UpperCaseARecalculatesInsteadOfAdjusting) {
  Start(std::string(kSelectAndLoad) + "A" + "{Esc}");
  CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
  EXPECT_DOUBLE_EQ(run->plan.FuelLoad, 0);  // Esc on the pilot weight of the new entry reset it
  // Only the first entry reached its summary; the second was abandoned at its first field.
  ASSERT_EQ(summaries.size(), 1u);
  // The new entry offered the values of the first one.
  const ScreenBuffer& last = screens.back();
  EXPECT_EQ(last.RowText(25).find("Please enter weight data...."), 25u);  // column 26
  // The 40 gallons typed in the first entry still stand in the fuel field of the second.
  EXPECT_EQ(last.TextAt(55, 15, 6), "  40.0");
}

TEST_F(LoadingFixture, EscOnThePilotWeightResetsTheLoading) {
  Start(std::string(kSelectAndLoad) + "x" + "{Esc}");
  run->loading.OilQuarts = 3;
  CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
  EXPECT_EQ(run->plan.LoadedGrossWeight, 0);
  EXPECT_EQ(run->plan.FuelLoad, 0);
  EXPECT_EQ(run->loading.PilotWeight, 0);
  EXPECT_EQ(run->loading.Seat2Weight, 0);
  EXPECT_EQ(run->loading.Baggage1Weight, 0);
  EXPECT_EQ(run->loading.OilQuarts, 0);
  // Esc was the last key of the script, so it ended the calculation by itself; a further wait
  // would have thrown.
  EXPECT_EQ(term->keys_left(), 0u);
}

TEST_F(LoadingFixture, EscOnALaterFieldKeepsWhatWasTyped) {
  // Eight Enters follow the Esc, as many as the seven fields and the summary take together.
  Start("1\r" "170\r" "150\r" "{Esc}" "\r" "\r" "\r" "\r" "\r" "\r" "\r" "\r");
  CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
  EXPECT_EQ(run->loading.PilotWeight, 170);
  EXPECT_EQ(run->loading.Seat2Weight, 150);
  ASSERT_EQ(summaries.size(), 1u);
}

TEST_F(LoadingFixture, NothingLoadedShowsClearTextNotACrash) {
  Start("1\r" "\r" "\r" "\r" "\r" "\r" "\r" "\r" "\r");
  // With no empty weight and Enter on each field the total is 0, and a center of gravity, moment
  // divided by weight, does not exist.
  run->wb[1].EmptyWeight = 0;
  CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].TextAt(18, 21, 44), "No center of gravity: the total weight is 0.");
  EXPECT_EQ(run->plan.LoadedGrossWeight, 0);
}

TEST_F(LoadingFixture, SelectionZeroReturnsAtOnce) {
  // Enter alone accepts the 0 offered as the selection. The fuel load set below shows that the
  // plan is reset even when no aircraft is chosen.
  Start("\r");
  run->plan.FuelLoad = 20;
  CalculateLoading(WbWork{*run, run->wb, run->loading, run->plan});
  EXPECT_EQ(run->plan.FuelLoad, 0);
  const ScreenBuffer* select = AtFooter("Please select aircraft");
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->TextAt(7, 4, 6), "N12A  ");
  // One record in a table of twenty is 5 percent.
  EXPECT_EQ(select->TextAt(69, 1, 11), "  5.0% full");
}

}  // namespace
}  // namespace aero
