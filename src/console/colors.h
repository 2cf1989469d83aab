// The 16 PC text colours, one name per value. An attribute byte is a foreground
// colour plus 16 times a background colour (0 to 7), plus kBlink to blink.
#pragma once

#include <cstdint>

namespace aero {

inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kCyan = 3;
inline constexpr std::uint8_t kRed = 4;
inline constexpr std::uint8_t kMagenta = 5;
inline constexpr std::uint8_t kBrown = 6;
inline constexpr std::uint8_t kLightGray = 7;
inline constexpr std::uint8_t kDarkGray = 8;
inline constexpr std::uint8_t kLightBlue = 9;
inline constexpr std::uint8_t kLightGreen = 10;
inline constexpr std::uint8_t kLightCyan = 11;
inline constexpr std::uint8_t kLightRed = 12;
inline constexpr std::uint8_t kLightMagenta = 13;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;
inline constexpr std::uint8_t kBlink = 128;

// The attribute of `foreground` on `background`.
constexpr std::uint8_t OnBackground(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<std::uint8_t>(foreground | (background << 4));
}

}  // namespace aero
