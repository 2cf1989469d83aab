// The waypoint record of WPTDATA.ASB, 64 bytes. Integers are 16-bit (Status
// 32-bit) little-endian; a string of capacity n takes n + 1 bytes, a length byte
// then the characters (we write zeros after them); reals are the store's 6-byte
// reals.
//
//   offset size field       meaning
//   0      4    Status      0 while in use; a free record holds the free-chain link
//   4      6    Ident       string of 5, upper case: key of WPTID.ASB
//   10     2    LatDeg      latitude degrees north, 0..90
//   12     6    LatMin      latitude minutes, 0..59.9
//   18     2    LonDeg      longitude degrees west, 0..180
//   20     6    LonMin      longitude minutes, 0..59.9
//   26     6    MagVar      magnetic variation, degrees, west positive
//   32     2    Elevation   feet, -250..14000
//   34     14   Name        string of 13, mixed case: first 5 characters key WPTNAME.ASB
//   48     6    PatternAlt  string of 5
//   54     2    ComNavType  string of 1: I V T A F U N C
//   56     8    Frequency   string of 7
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace aero {

inline constexpr int kWaypointRecSize = 64;

// Where each field of the record starts (the table above).
namespace wpt_offset {
inline constexpr int kStatus = 0, kIdent = 4, kLatDeg = 10, kLatMin = 12, kLonDeg = 18, kLonMin = 20;
inline constexpr int kMagVar = 26, kElevation = 32, kName = 34, kPatternAlt = 48, kComNavType = 54;
inline constexpr int kFrequency = 56;
}  // namespace wpt_offset
using WaypointBytes = std::array<std::uint8_t, kWaypointRecSize>;

inline constexpr std::size_t kIdentLen = 5;
// The largest magnetic variation a record holds, either way.
inline constexpr double kMaxMagVar = 90;
inline constexpr std::size_t kWptNameLen = 13;
inline constexpr std::size_t kPatternAltLen = 5;
inline constexpr std::size_t kComNavTypeLen = 1;
inline constexpr std::size_t kFrequencyLen = 7;

struct WaypointRec {
  std::int32_t Status = 0;
  std::string Ident;
  int LatDeg = 0;
  double LatMin = 0.0;
  int LonDeg = 0;
  double LonMin = 0.0;
  double MagVar = 0.0;
  int Elevation = 0;
  std::string Name;
  std::string PatternAlt;
  std::string ComNavType;
  std::string Frequency;
  bool operator==(const WaypointRec&) const = default;
};

// Texts longer than their field are cut to it; integers keep their low 16 bits.
WaypointBytes EncodeWaypoint(const WaypointRec& rec);
// A length byte beyond a field's capacity (a damaged record) is read as the capacity.
WaypointRec DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize> bytes);

// What is wrong with the record as the screens and the plan would use it: for a
// record in use (Status 0) a string longer than its field, an empty identifier
// or one with a control byte, degrees, minutes, variation or elevation out of their
// ranges; for a free one a free-chain link that is neither -1 nor a record of the
// file (`record_count` records, header included). Empty when sound.
std::string WaypointRecordProblem(std::span<const std::uint8_t, kWaypointRecSize> bytes, std::int64_t record_count);

// The six-character label of a com/nav type letter ("VOR   "), six blanks for
// any other value.
std::string ComNavLabel(std::string_view type);

}  // namespace aero
