// The index rebuild without a screen: both waypoint indexes made anew from the
// data file, which is the master copy. Every record in use, in record order, gets
// its identifier key and its name key; free records are passed over. Of two
// records in use with one identifier only the lower-numbered is reachable by it
// (both by name). The record count comes from the file's size, so records
// appended before a crash whose header was never written are indexed too.
//
// The screen of the waypoint menu and the data tool both call it. Store errors
// take the store's fatal path; the rebuild can then be run again.
#pragma once

#include <cstdint>
#include <functional>

#include "waypoints/wpt_files.h"

namespace aero {

struct WptRebuildCounts {
  std::int32_t indexed = 0;           // records in use, each with both keys
  std::int32_t last_record = 0;       // number of the last record indexed, 0 when none
  std::int32_t duplicate_idents = 0;  // records in use whose identifier a lower one holds
};

// The rebuild of the waypoint menu: both indexes built into copies beside them
// (NAME.new, beside the file a link leads to), committed, and put in place
// together by the marked install (the old ones kept as NAME.BAK), so that a kill
// or a crash at any moment leaves both indexes as they were or both as rebuilt,
// never empty. The handles then hold the new indexes.
// `after_install_step` is InstallWptFiles' hook (tests stop the process there).
WptRebuildCounts ReplaceWptIndexes(WaypointFiles& wpt, const std::function<void(std::int32_t)>& progress = {},
                                   const std::function<void(std::size_t)>& after_install_step = {});

// Rebuilds WptIdIndex and WptNameIndex of the open files in place and flushes all
// three: for indexes that are copies already (the data tool builds into copies).
// `progress`, when given, is called with each record number indexed, in order.
WptRebuildCounts RebuildWptIndexes(WaypointFiles& wpt,
                                   const std::function<void(std::int32_t)>& progress = {});
// The same without the final flush: the pages are written but neither the roots
// nor the commit to disk (the benchmarks time the build apart from the fsync).
WptRebuildCounts BuildWptIndexes(WaypointFiles& wpt, const std::function<void(std::int32_t)>& progress = {});

}  // namespace aero
