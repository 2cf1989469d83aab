#include "store/real48.h"

#include <cmath>
#include <cstring>

namespace aero {

namespace {
constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
}  // namespace

Real48 EncodeReal48(double value) {
  Real48 out{};
  if (std::isnan(value) || value == 0.0) return out;
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  int exp2 = 0;
  // frexp gives magnitude = m * 2^exp2 with m in [0.5, 1); we want [1, 2).
  double m = std::frexp(magnitude, &exp2);
  int exponent = exp2 - 1 + kBias;
  std::uint64_t fraction = 0;
  if (std::isfinite(magnitude)) {
    // (2m - 1) * 2^39 is exact in a double; its whole part is the 39-bit fraction.
    fraction = static_cast<std::uint64_t>(std::ldexp(2.0 * m - 1.0, kFractionBits));
  } else {
    exponent = 255;
  }
  if (exponent < 1) return out;  // underflow: 0
  if (exponent > 255) {          // overflow: largest magnitude
    exponent = 255;
    fraction = kFractionMask;
  }
  if (exponent == 255 && !std::isfinite(magnitude)) fraction = kFractionMask;
  out[0] = static_cast<std::uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (negative) out[5] |= 0x80;
  return out;
}

double DecodeReal48(const std::uint8_t* bytes) {
  if (bytes[0] == 0) return 0.0;
  std::uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= static_cast<std::uint64_t>(bytes[1 + i]) << (8 * i);
  const bool negative = (fraction >> kFractionBits) & 1;
  fraction &= kFractionMask;
  double m = 1.0 + std::ldexp(static_cast<double>(fraction), -kFractionBits);
  double value = std::ldexp(m, bytes[0] - kBias);
  return negative ? -value : value;
}

}  // namespace aero
