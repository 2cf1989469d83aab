// The weight and balance file: its columns, what it reads back, what a damaged
// file gives, and the shipped sample sheets.
#include "weightbalance/wb_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/wb_records.h"
#include "util/textfile.h"
#include "support/table_file_cases.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

TEST(WbFile, RecordLineFollowsTheColumns) {
  WbTable table;
  table[1] = fixtures::SkyhawkSheet();
  table[1].Registration = "N172SK";
  table.WbCount = 1;
  const std::string expected =
      "N172SK     "
      "  37.0  73.0   0.0   0.0   0.0   0.0  95.0 123.0"  // arms, columns 12-59
      "   39.6  48.0 -14.0"                              // empty weight arm 60-66, fuel, oil
      " 2300.0 1454.0"                                   // 79-85, 86-92
      "  35.0  47.3  38.5 1950.0";                       // 93-117
  EXPECT_EQ(FormatWbFile(table), "1\r\n" + expected + "\r\n");
  EXPECT_EQ(expected.size(), 117u);
}

TEST(WbFile, ShortRegistrationReadsBackAsSixCharacters) {
  WbTable table;
  table[1] = fixtures::SkyhawkSheet();  // "N12A"
  table.WbCount = 1;
  const std::string file = FormatWbFile(table);
  EXPECT_EQ(file.substr(3, 15), "N12A" "     " "  37.0");
  WbTable read;
  ParseWbFile(file, read);
  ASSERT_EQ(read.WbCount, 1);
  EXPECT_EQ(read[1].Registration, "N12A  ");
  fixtures::ExpectSameNumbers(read[1], table[1]);
  // Saved again after the reload, the first number starts in column 12.
  EXPECT_EQ(FormatWbFile(read).substr(3 + 11, 6), "  37.0");
}

TEST(WbFile, NumbersThatFillTheirWidthStaySeparated) {
  WbTable table;
  table[1] = fixtures::SkyhawkSheet();
  table[1].OilArm = -100;
  table[1].MaxGrossWeight = 12500;
  table[1].EmptyWeight = 10250.5;
  table[1].PilotArm = -100;
  table.WbCount = 1;
  const std::string file = FormatWbFile(table);
  EXPECT_NE(file.find(" -100.0 12500.0 10250.5"), std::string::npos) << file;
  WbTable read;
  TableReadReport report = ParseWbFile(file, read);
  EXPECT_TRUE(report.problems.empty());
  fixtures::ExpectSameNumbers(read[1], table[1]);
}

TEST(WbFile, DamagedFilesLoadWhatIsValid) {
  WbTable good;
  good[1] = fixtures::SkyhawkSheet();
  good.WbCount = 1;
  const std::string line = FormatWbFile(good).substr(3, FormatWbFile(good).size() - 5);
  std::string letters = line;
  letters.replace(line.find("1454.0"), 6, "14S4.0");
  struct Case {
    std::string file;
    int records;
    std::string problem;
  } cases[] = {
      {"2\r\n" + line + "\r\n" + line.substr(0, 50) + "\r\n", 1, "line 3: the line ends before the baggage 2 arm"},
      {"1\r\n" + letters + "\r\n", 0, "line 2: the empty weight is not a number"},
      {"99\r\n" + line + "\r\n", 1, "line 1 gives 99 records, the file holds 1"},
      {"2\r\n" + line + "\r\n" + line + "\r\n" + line + "\r\n", 3, "line 1 gives 2 records, the file holds 3"},
      {"\r\n", 0, "line 1: the line ends before the record count"},
  };
  for (const Case& c : cases) {
    WbTable table;
    TableReadReport report = ParseWbFile(c.file, table);
    EXPECT_EQ(table.WbCount, c.records) << c.problem;
    ASSERT_FALSE(report.problems.empty()) << c.problem;
    EXPECT_EQ(report.problems.front(), c.problem);
  }
}

// The shipped sample sheets load without a message and satisfy the bounds of the
// record form, so that changing one with Enter on every field is never refused.
TEST(SampleData, WeightAndBalanceSheetsLoadCleanlyWithinTheFormBounds) {
  std::string content;
  ASSERT_TRUE(ReadWholeFile(fs::path(AERO_SOURCE_DIR) / "data/sample/ACWTBAL.ASB", content));
  WbTable table;
  TableReadReport report = ParseWbFile(content, table);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  ASSERT_GE(table.WbCount, 3);
  for (int k = 1; k <= table.WbCount; ++k) {
    const WbRecord& r = table[k];
    SCOPED_TRACE(r.Registration);
    EXPECT_GT(r.EmptyWeight, 0);
    EXPECT_LE(r.EmptyWeight, r.MaxGrossWeight);
    EXPECT_LE(r.CgForwardLimit, r.CgRearLimit);
    EXPECT_GE(r.GrossCgForwardLimit, r.CgForwardLimit);
    EXPECT_LE(r.GrossCgForwardLimit, r.CgRearLimit);
    EXPECT_GE(r.CgKneeWeight, r.EmptyWeight);
    EXPECT_LE(r.CgKneeWeight, r.MaxGrossWeight);
    EXPECT_GE(r.EmptyWeightArm, r.CgForwardLimit);  // the empty aircraft balances inside its envelope
    EXPECT_LE(r.EmptyWeightArm, r.CgRearLimit);
  }
}

struct WbFormat {
  using Table = WbTable;
  static constexpr const char* kNoun = "record";
  static TableReadReport Parse(const std::string& text, Table& t) { return ParseWbFile(text, t); }
  static std::string Format(Table& t) { return FormatWbFile(t); }
  static int Count(const Table& t) { return t.WbCount; }
  static void Fill(Table& t, int n) {
    for (int slot = 1; slot <= n; ++slot) t[slot] = fixtures::SkyhawkSheet();
    t.WbCount = n;
  }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Wb, TableFile, WbFormat);

}  // namespace
}  // namespace aero
