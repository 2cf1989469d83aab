// The runway record from the fields of OurAirports' layout, and RUNWAYS.ASB.
#include <gtest/gtest.h>

#include "runways/runways_file.h"

namespace aero {
namespace {

using Fields = std::array<std::string_view, kRunwayColumnCount>;

// KSEZ's runway as the sample region's runways.csv gives it, and a runway of
// length and width only.
const Fields kSedona = {"241376", "", "KSEZ", "5132", "100", "", "1", "0", "03", "34.84370041", "-111.7949982",
                        "4736", "45.8", "", "21", "34.85350037", "-111.7819977", "4827", "225.8", ""};
const Fields kBare = {"257681", "", "00AZ", "1700", "60", "", "0", "0", "", "", "", "", "", "", "", "", "", "", "", ""};

// A refusal is recorded as a failure with its reason, but the test goes on with an empty Runway,
// since EXPECT does not stop it and value_or keeps the missing value from being read.
Runway Read(const Fields& fields) {
  std::string error;
  auto r = RunwayFromFields(fields, error);
  EXPECT_TRUE(r) << error;
  return r.value_or(Runway{});
}

TEST(RunwayTest, FieldsReadAndWrittenBackAsTheSourceHasThem) {
  const Runway sedona = Read(kSedona);
  EXPECT_EQ(sedona.airport_ident, "KSEZ");
  EXPECT_EQ(sedona.length_ft.Value(), 5132);
  EXPECT_EQ(sedona.lighted, true);
  EXPECT_EQ(sedona.closed, false);
  EXPECT_EQ(sedona.low.ident, "03");
  EXPECT_DOUBLE_EQ(*sedona.low.heading_true.Value(), 45.8);
  EXPECT_DOUBLE_EQ(*sedona.high.elevation_ft.Value(), 4827);
  EXPECT_FALSE(sedona.low.displaced_threshold_ft.Known());
  EXPECT_TRUE(sedona.surface.empty());

  const Runway bare = Read(kBare);
  EXPECT_FALSE(bare.low.Present());
  EXPECT_FALSE(bare.high.heading_true.Value());  // not known, never 0

  // The comparison is of text, not numbers, so a field must come back exactly as spelt: "45.8" as
  // "45.8", and an empty field as empty, not as "0".
  for (const Fields& fields : {kSedona, kBare}) {
    const auto back = RunwayFields(Read(fields));
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(back[i], fields[i]) << kRunwayColumns[i];
  }
}

TEST(RunwayTest, FieldsThatNoRunwayHasAreRefusedByColumn) {
  struct Case {
    std::size_t column;
    std::string_view value;
    std::string error;
  };
  // Columns count from 0, in the order of kRunwayColumns, so 3 is length_ft and 12 is the low
  // end's heading.
  const std::vector<Case> cases = {
      {2, "", "airport_ident is empty"},
      {3, "5,132", "length_ft is not a number"},
      {12, "400", "le_heading_degT is out of range"},
      {15, "91.5", "he_latitude_deg is out of range"},
      {6, "yes", "lighted is neither 0 nor 1"},
      {5, "ASP\tH", "surface holds a control character"},
  };
  // Each case spoils one field of a fresh copy of a good record, so the error can only come from
  // that column.
  for (const Case& c : cases) {
    Fields fields = kSedona;
    fields[c.column] = c.value;
    std::string error;
    EXPECT_FALSE(RunwayFromFields(fields, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(RunwaysFileTest, TabSeparatedLinesAndTheirDamage) {
  const std::vector<Runway> runways = {Read(kSedona), Read(kBare)};
  const std::string text = RunwaysFileText(runways);
  // Two tabs in a row stand for an empty field, which keeps the later fields in their columns.
  const std::string head = "AEROSCRIBE RUNWAYS 1\r\n241376\t\tKSEZ\t5132\t100\t\t1\t0\t03\t34.84370041\t";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const RunwaysFileRead read = ParseRunwaysFile(text);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.runways.size(), 2u);
  EXPECT_EQ(RunwaysFileText(read.runways), text);
  EXPECT_EQ(RunwaysOf(read.runways, "KSEZ").size(), 1u);
  EXPECT_TRUE(RunwaysOf(read.runways, "KPHX").empty());

  const RunwaysFileRead damaged = ParseRunwaysFile("AEROSCRIBE RUNWAYS 1\r\n" + text.substr(22, text.find("\r\n", 22) - 22) +
                                                   "\r\n1\t2\t3\r\n" + "257681\t\t00AZ\tx\t60" + std::string(15, '\t') +
                                                   "\r\n" + text.substr(text.find("257681")).substr(0, 30));
  ASSERT_EQ(damaged.runways.size(), 1u);
  EXPECT_EQ(damaged.problems, (std::vector<std::string>{"line 3: holds 3 fields, not 20",
                                                        "line 4: length_ft is not a number",
                                                        "line 5: cut short before its line end; left out"}));
  EXPECT_EQ(ParseRunwaysFile("id,airport_ref\n").problems,
            std::vector<std::string>{"line 1: not a file of runways kept by aeroscribe-data import --runways"});
}

}  // namespace
}  // namespace aero
