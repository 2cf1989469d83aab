/*
 * Feeds fixed values to the import's helpers for coordinates, names, text encoding and the box
 * option, and compares what they return. No database is opened and no state is shared, so the
 * tests can run in any order.
 */
#include "tools/aeroscribe_data/import.h"

#include <gtest/gtest.h>

#include "util/cp437.h"

namespace aero::tools {
namespace {

TEST(Import, DegreesAndMinutesCarryAMinuteThatRoundsToSixty) {
  // The sign is dropped: -112.005905 gives 112 and 0.3543 minutes, rounded to 0.4. For 34.99999
  // the 59.9994 minutes round to 60.0, which must become 35 and 0.0.
  const struct {
    double degrees;
    int whole;
    double minutes;
  } cases[] = {{33.435302, 33, 26.1}, {-112.005905, 112, 0.4}, {34.99999, 35, 0.0}, {-110.9995, 111, 0.0},
               {37.3925, 37, 23.6}};
  for (const auto& c : cases) {
    int whole = 0;
    double minutes = 0;
    ToDegreesMinutes(c.degrees, whole, minutes);
    EXPECT_EQ(whole, c.whole) << c.degrees;
    EXPECT_DOUBLE_EQ(minutes, c.minutes) << c.degrees;
  }
}

TEST(Import, NamesAreShortenedThenCutToThirteen) {
  // Thirteen characters, counting spaces; the cut may fall inside a word.
  EXPECT_EQ(ShortName("Phoenix Sky Harbor International Airport"), "Phoenix Sky H");
  EXPECT_EQ(ShortName("Sedona Airport"), "Sedona");
  EXPECT_EQ(ShortName("Kingman Municipal Airport"), "Kingman Muni");
}

// Names are CP437 in the records, UTF-8 in the files of other tools.
TEST(Import, TextsConvertBetweenUtf8AndCp437) {
  EXPECT_EQ(Utf8ToCp437("Pi\xC3\xB1on Caf\xC3\xA9"), "Pi\xA4on Caf\x82");
  EXPECT_EQ(Cp437ToUtf8("Pi\xA4on Caf\x82"), "Pi\xC3\xB1on Caf\xC3\xA9");
  EXPECT_EQ(Utf8ToCp437("\xE2\x82\xAC x \xFF \xC3"), "? x ? ?") << "no euro sign in CP437; bad bytes";
  // A round trip fails if two upper bytes share one character.
  for (int b = 128; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << b;
  }
}

TEST(Import, BoxIsFourNumbersInOrder) {
  std::string error;
  // South, west, north, east; Contains takes latitude first.
  const auto box = ParseBox("31,-115,37,-109", error);
  ASSERT_TRUE(box.has_value()) << error;
  EXPECT_TRUE(box->Contains(33.4, -112.0));
  EXPECT_FALSE(box->Contains(33.4, -108.0));
  // In the last, -200 is beyond -180 and also west of -115.
  for (const char* bad : {"31,-115,37", "31,-115,37,-109,5", "37,-115,31,-109", "a,b,c,d", "31,-115,37,-200"}) {
    EXPECT_FALSE(ParseBox(bad, error).has_value()) << bad;
    EXPECT_NE(error.find("--box"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace aero::tools
