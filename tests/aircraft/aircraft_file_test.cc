// The aircraft file: its columns, what it reads back, what a damaged file gives,
// and the shipped sample profiles.
#include "aircraft/aircraft_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/aircraft_records.h"
#include "util/textfile.h"
#include "support/table_file_cases.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

TEST(AircraftFile, RecordLineFollowsTheColumns) {
  AircraftTable table;
  table[1] = fixtures::SkyhawkProfile();
  table.AircraftCount = 1;
  const std::string expected_line =
      "C172        "  //  1-12 name filled to 12
      "  770"         // 13-17 climb rate
      "  73"          // 18-21 climb speed
      "   11.3"       // 22-28 climb GPH rounded to one decimal
      " 117"          // 29-32 cruise speed
      "    8.5"       // 33-39 cruise GPH
      " 14200"        // 40-45 five-digit ceiling, no point
      "  Y"           // 46-48 engine kind
      "   40.0"       // 49-55 max fuel
      "   805"        // 56-61 ground run
      "  1440";       // 62-67 50 ft distance
  EXPECT_EQ(FormatAircraftFile(table), "1\r\n" + expected_line + "\r\n");
  EXPECT_EQ(expected_line.size(), 67u);
  EXPECT_EQ(table[1].Name, "C172        ");  // the name in memory is filled too
}

TEST(AircraftFile, ReadsBackWhatItWrote) {
  AircraftTable written;
  written[1] = fixtures::SkyhawkProfile();
  written[2] = fixtures::SkyhawkProfile();
  written[2].Name = "CITATION M";
  written[2].TurboCharge = "  J";
  written.AircraftCount = 2;
  AircraftTable read;
  TableReadReport report = ParseAircraftFile(FormatAircraftFile(written), read);
  EXPECT_TRUE(report.problems.empty());
  ASSERT_EQ(read.AircraftCount, 2);
  const AircraftProfile& p = read[1];
  EXPECT_EQ(p.Name, "C172        ");
  EXPECT_EQ(p.ClimbRate, 770);
  EXPECT_EQ(p.ClimbSpeed, 73);
  EXPECT_DOUBLE_EQ(p.ClimbGph, 11.3);
  EXPECT_EQ(p.CruiseSpeed, 117);
  EXPECT_DOUBLE_EQ(p.CruiseGph, 8.5);
  EXPECT_DOUBLE_EQ(p.ServiceCeiling, 14200);
  EXPECT_EQ(p.TurboCharge, "  Y");
  EXPECT_DOUBLE_EQ(p.MaxFuel, 40);
  EXPECT_DOUBLE_EQ(p.GroundRun, 805);
  EXPECT_DOUBLE_EQ(p.FiftyFootDistance, 1440);
  EXPECT_EQ(read[2].Name, "CITATION M  ");
  EXPECT_EQ(read[2].TurboCharge, "  J");
}

TEST(AircraftFile, DamagedFilesLoadWhatIsValid) {
  AircraftTable good;
  good[1] = fixtures::SkyhawkProfile();
  good.AircraftCount = 1;
  const std::string line = FormatAircraftFile(good).substr(3, 67);
  std::string letters = line;
  letters.replace(24, 3, "1x3");  // inside the climb GPH
  struct Case {
    std::string file;
    int records;
    std::string problem;
  } cases[] = {
      {"2\r\n" + line + "\r\n" + line.substr(0, 46) + "\r\n", 1, "line 3: the line ends before the engine kind"},
      {"2\r\n" + letters + "\r\n" + line + "\r\n", 1, "line 2: climb GPH is not a number"},
      {"99\r\n" + line + "\r\n" + line + "\r\n", 2, "line 1 gives 99 records, the file holds 2"},
      {"3\r\n" + line + "\r\n" + line + "\r\n", 2, "line 1 gives 3 records, the file holds 2"},
      {"2\r\n" + line + "\r\n" + line + "\r\n" + line + "\r\n", 3, "line 1 gives 2 records, the file holds 3"},
      {"1\r\nC172          7x0  73\r\n", 0, "line 2: climb rate is not a number"},
  };
  for (const Case& c : cases) {
    AircraftTable table;
    TableReadReport report = ParseAircraftFile(c.file, table);
    EXPECT_EQ(table.AircraftCount, c.records) << c.problem;
    ASSERT_FALSE(report.problems.empty()) << c.problem;
    EXPECT_EQ(report.problems.front(), c.problem);
  }
}

TEST(SampleData, AircraftProfilesLoadCleanlyWithinTheScreenRanges) {
  std::string content;
  ASSERT_TRUE(ReadWholeFile(fs::path(AERO_SOURCE_DIR) / "data/sample/ACFTDATA.ASB", content));
  AircraftTable table;
  TableReadReport report = ParseAircraftFile(content, table);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  ASSERT_GE(table.AircraftCount, 4);
  int jets = 0;
  for (int k = 1; k <= table.AircraftCount; ++k) {
    const AircraftProfile& p = table[k];
    SCOPED_TRACE(p.Name);
    EXPECT_EQ(p.Name.size(), 12u);
    EXPECT_TRUE(p.ClimbRate > 0 && p.ClimbRate <= 9999);
    EXPECT_TRUE(p.CruiseSpeed > 0 && p.CruiseSpeed <= 999);
    EXPECT_TRUE(p.ServiceCeiling > 0 && p.ServiceCeiling <= 60000);
    EXPECT_TRUE(p.MaxFuel > 0 && p.MaxFuel <= 9999.9);
    EXPECT_LT(p.GroundRun, p.FiftyFootDistance);
    EXPECT_EQ(p.TurboCharge.substr(0, 2), "  ");
    jets += p.TurboCharge == "  J";
  }
  EXPECT_EQ(jets, 1);
}

struct AircraftFormat {
  using Table = AircraftTable;
  static constexpr const char* kNoun = "record";
  static TableReadReport Parse(const std::string& text, Table& t) { return ParseAircraftFile(text, t); }
  static std::string Format(Table& t) { return FormatAircraftFile(t); }
  static int Count(const Table& t) { return t.AircraftCount; }
  static void Fill(Table& t, int n) {
    for (int slot = 1; slot <= n; ++slot) t[slot] = fixtures::SkyhawkProfile();
    t.AircraftCount = n;
  }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Aircraft, TableFile, AircraftFormat);

}  // namespace
}  // namespace aero
