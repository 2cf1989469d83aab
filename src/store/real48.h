// The 6-byte real of the waypoint records.
//
//   byte 0      exponent, biased by 129; 0 means the value 0 (other bytes ignored)
//   bytes 1..5  39-bit fraction, least significant byte first;
//               bit 7 of byte 5 is the sign (1 = negative)
//   value = (-1)^sign * (1 + fraction / 2^39) * 2^(exponent - 129)
//
// 59.9 is 86h 99h 99h 99h 99h 6Fh.
#pragma once

#include <array>
#include <cstdint>

namespace aero {

inline constexpr int kReal48Size = 6;
using Real48 = std::array<std::uint8_t, kReal48Size>;

// The fraction is cut to 39 bits, not rounded: files written by the other side
// hold 59.9 as ...99h 6Fh, where rounding would give ...9Ah 6Fh. Values too small
// for the format become 0, too large ones the largest magnitude; NaN is 0, since
// the format has no such value and a record must stay readable.
Real48 EncodeReal48(double value);
double DecodeReal48(const std::uint8_t* bytes);

}  // namespace aero
