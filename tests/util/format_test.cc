#include "util/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace aero {
namespace {

struct FixedCase {
  double value;
  int width, decimals;
  const char* expected;
  const char* why;
};

TEST(FormatFixed, RoundsHalvesAwayFromZeroAndRightAligns) {
  const FixedCase cases[] = {
      {59.94, 4, 1, "59.9", "rounds down"},
      {3.06, 4, 1, " 3.1", "pads on the left"},
      {7.6, 4, 0, "   8", "no point with 0 decimals"},
      {2.5, 0, 0, "3", "half away from zero"},
      {-2.5, 0, 0, "-3", "negative half away from zero"},
      {0.15, 0, 1, "0.2", "decimal half stored below the half"},
      {2.675, 0, 2, "2.68", "decimal half stored below the half"},
      {-0.04, 4, 1, " 0.0", "no negative zero"},
      {12345.6, 3, 1, "12345.6", "takes the room it needs"},
      {0.05, 0, 1, "0.1", "leading zero kept"},
      {-100, 6, 1, "-100.0", "fills its width"},
      {140.264, 0, 3, "140.264", "three decimals"},
      {444444444444.4, 0, 1, "444444444444.4", "large numbers keep their last digit"},
      {1234567.25, 0, 1, "1234567.3", "exact half of a large number"},
      {-0.15, 0, 1, "-0.2", "negative decimal half"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.expected) << c.why << " " << c.value;
  }
}

TEST(FormatFixed, NonFiniteIsShownAsStars) {
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 6, 1), "******");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 0, 1), "****");
}

TEST(RoundHalfAway, DecimalHalvesAndLargeNumbers) {
  EXPECT_DOUBLE_EQ(RoundHalfAway(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(RoundHalfAway(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(RoundHalfAway(59.94, 0), 60);
  EXPECT_DOUBLE_EQ(RoundHalfAway(444444444444.4, 1), 444444444444.4);
}

TEST(FormatInt, RightAlignsAndNeverCuts) {
  EXPECT_EQ(FormatInt(-250, 5), " -250");
  EXPECT_EQ(FormatInt(180, 2), "180");
  EXPECT_EQ(FormatInt(7), "7");
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(15), "15");
}

TEST(FixedWidthText, PadsCutsAndTrims) {
  EXPECT_EQ(PadRight("C172", 12), "C172        ");
  EXPECT_EQ(PadRight("ABCDEFGHIJKLMN", 12), "ABCDEFGHIJKL");
  EXPECT_EQ(PadLeft("40.0", 7), "   40.0");
  EXPECT_EQ(TrimRight("N123  "), "N123");
  EXPECT_EQ(Trim("  a b "), "a b");
  EXPECT_EQ(UpperAscii("kphx-1"), "KPHX-1");
}

}  // namespace
}  // namespace aero
