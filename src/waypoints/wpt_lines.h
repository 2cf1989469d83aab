// The waypoint line of the list and of the printed list, and the walk of the
// list through the identifier index, page by page. No screen: the list screen
// shows what these give, and the benchmarks time them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "waypoints/wpt_files.h"
#include "waypoints/wpt_record.h"

namespace aero {

// The waypoint as one line: 71 characters on screen; on paper (`printed`) the
// blanks before the elevation are one, not two, for 70.
std::string WptLineText(const WaypointRec& rec, bool printed = false);

// Where the list walk is: it goes on from the index position of WptIdIndex, and
// after the last identifier starts again from the first.
struct WptListWalk {
  // Whether the stretch since the walk last ran off the end began at the first
  // identifier, so that reaching the end again means a whole pass was made.
  bool pass_from_first = true;
  bool found_in_pass = false;
};

// Puts the index position where the list starts: at the first identifier not
// less than `start` (the first of all when `start` is empty).
void StartWptList(WaypointFiles& wpt, WptListWalk& walk, const std::string& start);

// Fills `page` with the next `lines` waypoints in use in identifier order,
// passing over stale entries and going on from the first identifier after the
// last. Returns false, with `page` empty, when a whole pass over the index found
// no waypoint in use: the database is empty and the walk would never end.
bool NextWptPage(WaypointFiles& wpt, WptListWalk& walk, int lines, std::vector<WaypointRec>& page);

// Moves the position back by `steps` index entries (the list's two pages back:
// 38), from the first identifier on to the last.
void BackWptList(WaypointFiles& wpt, WptListWalk& walk, int steps);

}  // namespace aero
