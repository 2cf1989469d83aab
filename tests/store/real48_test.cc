#include <gtest/gtest.h>

#include <cmath>

#include "store/coding.h"
#include "store/real48.h"

namespace aero {
namespace {

TEST(Coding, IntegersAreLittleEndianByteByByte) {
  std::uint8_t b[4];
  PutI32(b, 0x12345678);
  EXPECT_EQ(b[0], 0x78);
  EXPECT_EQ(b[1], 0x56);
  EXPECT_EQ(b[2], 0x34);
  EXPECT_EQ(b[3], 0x12);
  PutI32(b, -1);
  EXPECT_EQ(GetI32(b), -1);
  PutI16(b, -250);
  EXPECT_EQ(b[0], 0x06);
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(GetI16(b), -250);
}

struct RealCase {
  double value;
  Real48 bytes;
  const char* why;
};

// Bytes worked out by hand from the format: exponent + 129, 39-bit fraction cut
// (not rounded), sign in bit 7 of the last byte.
const RealCase kRealCases[] = {
    {59.9, {0x86, 0x99, 0x99, 0x99, 0x99, 0x6F}, "the format's own example"},
    {0.0, {0, 0, 0, 0, 0, 0}, "zero is exponent 0"},
    {1.0, {0x81, 0, 0, 0, 0, 0}, "exponent bias"},
    {-1.0, {0x81, 0, 0, 0, 0, 0x80}, "sign bit"},
    {1.5, {0x81, 0, 0, 0, 0, 0x40}, "top fraction bit"},
    {-90.0, {0x87, 0, 0, 0, 0, 0xB4}, "negative variation"},
    {12.5, {0x84, 0, 0, 0, 0, 0x48}, "exact minutes"},
    {0.1, {0x7D, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C}, "below one, cut"},
};

TEST(Real48, EncodesTheBytesOfTheFormat) {
  for (const RealCase& c : kRealCases) {
    EXPECT_EQ(EncodeReal48(c.value), c.bytes) << c.why;
    EXPECT_NEAR(DecodeReal48(c.bytes.data()), c.value, std::fabs(c.value) * 1e-11) << c.why;
  }
}

TEST(Real48, DecodesWhatAFieldShowsAgain) {
  // Every minute value with one decimal comes back within the format's precision,
  // so the one-decimal display of a stored value is the value typed.
  for (int tenths = 0; tenths <= 599; ++tenths) {
    const double typed = tenths / 10.0;
    const double back = DecodeReal48(EncodeReal48(typed).data());
    ASSERT_NEAR(back, typed, 1e-9) << typed;
    ASSERT_LE(back, typed) << "the cut never rounds up";
  }
}

TEST(Real48, OutOfRangeValuesStayReadable) {
  EXPECT_EQ(EncodeReal48(std::nan("")), Real48{});
  EXPECT_EQ(EncodeReal48(1e-60), Real48{}) << "underflow is 0";
  const Real48 huge = EncodeReal48(1e300);
  EXPECT_EQ(huge[0], 0xFF);
  EXPECT_GT(DecodeReal48(huge.data()), 1e38);
  EXPECT_LT(DecodeReal48(EncodeReal48(-INFINITY).data()), -1e38);
  // A zero exponent means 0 whatever the other bytes hold.
  const Real48 junk{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A};
  EXPECT_EQ(DecodeReal48(junk.data()), 0.0);
}

}  // namespace
}  // namespace aero
