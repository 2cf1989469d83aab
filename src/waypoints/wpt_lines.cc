#include "waypoints/wpt_lines.h"

#include "util/format.h"
#include "waypoints/wpt_entry.h"

namespace aero {

std::string WptLineText(const WaypointRec& rec, bool printed) {
  std::string line;
  line.reserve(72);
  line += PadRight(rec.Ident, 5);
  line += "  ";
  line += PadRight(rec.Name, 13);
  line += ' ';
  line += FormatInt(rec.LatDeg, 3);
  line += ' ';
  line += FormatFixed(rec.LatMin, 5, 1);
  line += ' ';
  line += FormatInt(rec.LonDeg, 4);
  line += ' ';
  line += FormatFixed(rec.LonMin, 5, 1);
  line += ' ';
  line += FormatFixed(rec.MagVar, 4, 0);
  line += printed ? " " : "  ";
  line += FormatInt(rec.Elevation, 5);
  line += ' ';
  line += PadLeft(rec.PatternAlt, 5);
  line += "   ";
  line += PadRight(rec.ComNavType, 1);
  line += ' ';
  line += PadLeft(rec.Frequency, 7);
  return line;
}

void StartWptList(WaypointFiles& wpt, WptListWalk& walk, const std::string& start) {
  ResetIndex(wpt.WptIdIndex);
  walk = WptListWalk{};
  if (start.empty()) return;
  std::string key = start;
  std::int32_t ref = 0;
  SearchKey(wpt.WptIdIndex, ref, key);
  // One step back, so that the next step gives the identifier found. When none
  // was found this gives the last identifier, and the walk begins at the first.
  PrevKey(wpt.WptIdIndex, ref, key);
  walk.pass_from_first = false;
}

bool NextWptPage(WaypointFiles& wpt, WptListWalk& walk, int lines, std::vector<WaypointRec>& page) {
  page.clear();
  std::int32_t ref = 0;
  std::string key;
  WaypointRec rec;
  while (static_cast<int>(page.size()) < lines) {
    if (!NextKey(wpt.WptIdIndex, ref, key)) {
      // Off the end: the next step gives the first identifier again.
      if (walk.pass_from_first && !walk.found_in_pass) {
        page.clear();
        return false;
      }
      walk.pass_from_first = true;
      walk.found_in_pass = false;
      continue;
    }
    GetWaypoint(wpt, ref, rec);
    if (!IsLiveIdEntry(rec, key)) continue;
    walk.found_in_pass = true;
    page.push_back(rec);
  }
  return true;
}

void BackWptList(WaypointFiles& wpt, WptListWalk& walk, int steps) {
  std::int32_t ref = 0;
  std::string key;
  for (int i = 0; i < steps; ++i) PrevKey(wpt.WptIdIndex, ref, key);
  // The jump breaks the pass being counted; a whole pass is counted afresh.
  walk.pass_from_first = false;
}

}  // namespace aero
