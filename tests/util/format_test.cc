#include "util/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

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

// Figures made of typed decimals whose exact value ends in a half of the last
// digit shown, though their binary result lies below it (shown in the comment).
// Each must round up as written on paper; the sums, differences and products are
// computed here at run time so that the compiler's constant folding cannot help.
TEST(FormatFixed, HalvesOfArithmeticOnTypedDecimalsRoundAwayFromZero) {
  volatile double a = 0;  // keeps the operands opaque to the compiler
  struct Case {
    double value;
    int decimals;
    const char* expected;
    const char* why;
  };
  const Case cases[] = {
      // 37.3925 degrees: 0.3925 * 60 = 23.55 minutes (binary 23.549999999999898)
      {(a + 37.3925 - 37) * 60, 1, "23.6", "minutes of a latitude"},
      // 110.0075 degrees: 0.0075 * 60 = 0.45 minutes (binary 0.4499999999995907)
      {(a + 110.0075 - 110) * 60, 1, "0.5", "minutes of a longitude past 64 degrees"},
      // 541.05 - 501.8 = 39.25 (binary 39.24999999999994)
      {a + 541.05 - 501.8, 1, "39.3", "difference"},
      // 267.21 - 266.36 = 0.85 (binary 0.8499999999999659)
      {a + 267.21 - 266.36, 1, "0.9", "difference of nearby values"},
      // (2850.5 - 2602.8) * 5.5 = 247.7 * 5.5 = 1362.35 (binary 1362.349999999999)
      {(a + 2850.5 - 2602.8) * 5.5, 1, "1362.4", "product of a difference"},
      // 268.4 * 8.5 - 235 * 7.23 = 2281.4 - 1699.05 = 582.35 (binary 582.3499999999995)
      {(a + 268.4) * 8.5 - 235 * 7.23, 1, "582.4", "difference of moments"},
      // 124.4 * 0.78 - 44.6 * 2.67 = 97.032 - 119.082 = -22.05 (binary -22.049999999999983)
      {(a + 124.4) * 0.78 - 44.6 * 2.67, 1, "-22.1", "negative half"},
      // 93.5 * 8.95 - 85.5 * 8.65 = 836.825 - 739.575 = 97.25 (binary 97.24999999999989)
      {(a + 93.5) * 8.95 - 85.5 * 8.65, 1, "97.3", "sum of products"},
      // 0.1 + 0.2 = 0.3 (binary 0.30000000000000004): not a half, stays 0.3
      {a + 0.1 + 0.2, 1, "0.3", "no half, no change"},
      // 23.549 is a real thousandth below the half: it rounds down
      {a + 23.549, 1, "23.5", "below the half by more than noise"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, 0, c.decimals), c.expected) << c.why;
    EXPECT_EQ(FormatFixed(RoundHalfAway(c.value, c.decimals), 0, c.decimals), c.expected) << c.why;
  }
  EXPECT_DOUBLE_EQ(RoundHalfAway((a + 37.3925 - 37) * 60, 1), 23.6);
}

// A figure written and read back is written the same again: rounding never moves
// a number that already has only the digits shown, however large.
TEST(FormatFixed, WrittenFiguresReadBackUnchanged) {
  for (double v : {444444444444.4, 999999999999.95, 12345678901.25, 1e15 + 0.375, 9007199254740993.0, 0.05}) {
    for (int decimals : {0, 1, 2}) {
      const std::string once = FormatFixed(v, 0, decimals);
      EXPECT_EQ(FormatFixed(std::stod(once), 0, decimals), once) << v << " with " << decimals;
    }
  }
  EXPECT_EQ(FormatFixed(1e16, 0, 0), "10000000000000000");
}

// The text of earlier versions, whose bytes every file keeps: the digits of the
// rounded whole number as printf's "%.0f" wrote them into a 64-byte buffer.
std::string PrintfFixed(double value, int decimals) {
  const double scaled = std::fabs(value) * std::pow(10.0, decimals);
  const double ulp = std::nextafter(scaled, INFINITY) - scaled;
  const double digits = std::floor(scaled + 0.5 + std::min(std::max(1e-9, 8 * ulp), 0.125));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", digits);
  std::string whole = buf;
  if (decimals > 0 && whole.size() <= static_cast<std::size_t>(decimals)) {
    whole.insert(0, static_cast<std::size_t>(decimals) + 1 - whole.size(), '0');
  }
  std::string text = decimals > 0 ? whole.substr(0, whole.size() - decimals) + "." + whole.substr(whole.size() - decimals) : whole;
  return (value < 0 && digits > 0 ? "-" : "") + text;
}

// Numbers of every size from a millionth to beyond what 64 bits hold (where
// the digits come from the floating-point conversion, and beyond 63 digits,
// which the old buffer cut), with 0 to 14 decimals: the same text as before,
// and WrittenValue what a correct reader gets back from it.
TEST(FormatFixed, TheTextIsPrintfsOfTheRoundedWholeAndWrittenValueReadsItBack) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> exponent(-6, 70), mantissa(1, 10);
  for (int i = 0; i < 20000; ++i) {
    const double value = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
    const int decimals = static_cast<int>(random() % 15);
    const std::string text = FormatFixed(value, 0, decimals);
    ASSERT_EQ(text, PrintfFixed(value, decimals)) << value << " with " << decimals;
    std::string appended = "x";
    AppendFixed(appended, value, decimals);
    ASSERT_EQ(appended, "x" + text);
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    if (text.size() < 63) {
      ASSERT_EQ(WrittenValue(value, decimals), read) << text;
    }
  }
  for (const double v : {0.0, -0.0, -0.00004, 0.00005, 2.5, -2.5, 0.15, 1e19, 18446744073709551615.0, 1e22}) {
    for (int decimals = 0; decimals <= 4; ++decimals) {
      EXPECT_EQ(FormatFixed(v, 0, decimals), PrintfFixed(v, decimals)) << v << " with " << decimals;
      const std::string text = FormatFixed(v, 0, decimals);
      double read = 0;
      std::from_chars(text.data(), text.data() + text.size(), read);
      EXPECT_EQ(WrittenValue(v, decimals), read) << text;
    }
  }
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
