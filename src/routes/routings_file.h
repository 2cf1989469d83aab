// FPDATA.ASB, the stored routings: up to 20 routings of 2 to 13 waypoints, each
// with the cruise altitude of the leg that starts at that waypoint. No console.
//
//   line 1                 StoredRoutingCount, decimal, no leading blanks
//   per routing p:
//     line a               StoredRoutingLen[p], decimal, no leading blanks
//     one line per point:  columns 1-6   the waypoint text: ID padded with blanks
//                          columns 7-12  the altitude, whole feet, right-aligned
//
// Lines end in CR LF. The waypoint text is read by position (6 characters) and
// the altitude from what follows, so an altitude wider than 6 columns (never
// written by us) still reads back. The ID is the text up to its first blank.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "routes/route.h"
#include "util/textfile.h"

namespace aero {

inline constexpr const char* kRoutingFileName = "FPDATA.ASB";
inline constexpr int kMaxStoredRoutings = 20;
inline constexpr int kMinRoutingPoints = 2;
inline constexpr int kStoredWptWidth = 6;
// The range of a leg's cruise altitude, in feet.
inline constexpr int kMinRoutingAltitude = -200;
inline constexpr int kMaxRoutingAltitude = 60000;

// Entries 1..StoredRoutingCount are stored; point k of routing p is [p][k],
// k = 1..StoredRoutingLen[p]. Index 0 of both dimensions is never used.
struct StoredRoutings {
  int StoredRoutingCount = 0;
  std::array<int, kMaxStoredRoutings + 1> StoredRoutingLen{};
  // The ID followed by blanks, exactly 6 characters.
  std::array<std::array<std::string, kMaxRoutePoints + 1>, kMaxStoredRoutings + 1> StoredRoutingWpt{};
  std::array<std::array<double, kMaxRoutePoints + 1>, kMaxStoredRoutings + 1> StoredRoutingAlt{};
  // Not in the file: a routing was stored but the file could not be written, so the
  // table differs from the file by more than deletions.
  bool StoreNotWritten = false;
};

// The waypoint text of an ID as stored: the first 6 characters of the ID
// followed by five blanks (an ID has at most 5, so a blank always ends it).
std::string StoredWptText(const std::string& id);
// The ID of a stored waypoint text: the text up to, not including, its first blank.
std::string StoredWptId(const std::string& text);
// The IDs of routing p, in order.
std::vector<std::string> RoutingIds(const StoredRoutings& table, int p);

// Reads the file content into the table. A damaged routing (a length outside
// 2..13, a waypoint line that is short or whose altitude is not a number or
// outside -200..60000 feet, a file
// that ends inside it) is reported and left out; the valid routings before and
// after it load, never more than 20. A count that is negative, not a number or
// disagrees with the routings found is reported too. StoredRoutingCount becomes
// the number of valid routings read; the report's records is the same number.
TableReadReport ParseRoutingFile(std::string content, StoredRoutings& table);
// The file content of routings 1..StoredRoutingCount.
std::string FormatRoutingFile(const StoredRoutings& table);

}  // namespace aero
