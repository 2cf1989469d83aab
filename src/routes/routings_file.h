// FPDATA.ASB, the stored routings: up to 20 routings of 2 to 13 waypoints, each
// with the cruise altitude of the leg that starts at that waypoint. No console.
//
//   line 1                 the number of routings, decimal, no leading blanks
//   per routing:
//     line a               the number of its points, decimal, no leading blanks
//     one line per point:  columns 1-6   the waypoint text: ID padded with blanks
//                          columns 7-12  the altitude, whole feet, right-aligned
//
// Lines end in CR LF. The waypoint text is read by position (6 characters) and
// the altitude from what follows, so an altitude wider than 6 columns (never
// written by us) still reads back. The ID is the text up to its first blank.
#pragma once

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

// One point of a stored routing: its waypoint and the cruise altitude of the leg
// that starts there.
struct StoredPoint {
  std::string StoredRoutingWpt;  // the ID followed by blanks, exactly 6 characters
  double StoredRoutingAlt = 0;
};

// A stored routing: its 2 to kMaxRoutePoints points in order.
struct StoredRouting {
  std::vector<StoredPoint> points;
};

// The stored routings in the file's order, at most kMaxStoredRoutings. The
// pilot's routing number n is routings[n - 1].
struct StoredRoutings {
  std::vector<StoredRouting> routings;
  int StoredRoutingCount() const { return static_cast<int>(routings.size()); }
  // Not in the file: a routing was stored but the file could not be written, so the
  // table differs from the file by more than deletions.
  bool StoreNotWritten = false;
};

// The waypoint text of an ID as stored: the first 6 characters of the ID
// followed by five blanks (an ID has at most 5, so a blank always ends it).
std::string StoredWptText(const std::string& id);
// The ID of a stored waypoint text: the text up to, not including, its first blank.
std::string StoredWptId(const std::string& text);
// The IDs of a routing's points, in order.
std::vector<std::string> RoutingIds(const StoredRouting& routing);

// Reads the file content into the table. A damaged routing (a length outside
// 2..13, a waypoint line that is short or whose altitude is not a number or
// outside -200..60000 feet, a file
// that ends inside it) is reported and left out; the valid routings before and
// after it load, never more than 20. A count that is negative, not a number or
// disagrees with the routings found is reported too. The table holds the valid
// routings read and nothing else; the report's records is their number.
TableReadReport ParseRoutingFile(std::string content, StoredRoutings& table);
// The file content of the table's routings (the first kMaxStoredRoutings, each
// of its first kMaxRoutePoints points).
std::string FormatRoutingFile(const StoredRoutings& table);

}  // namespace aero
