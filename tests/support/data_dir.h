// A data directory a run starts in without a missing-file box or a first-start
// screen: the three table files empty and the waypoint files made.
#pragma once

#include <filesystem>
#include <fstream>

#include "store/store.h"
#include "waypoints/wpt_files.h"

namespace aero::testing {

// Creates empty data files in dir, the waypoint files as a first start makes
// them, so that a session started there sees no missing-file boxes and no
// first-start screens.
inline void PrepareDataDir(const std::filesystem::path& dir) {
  for (const char* table : {"ACFTDATA.ASB", "ACWTBAL.ASB", "FPDATA.ASB"}) {
    std::ofstream(dir / table, std::ios::binary) << "0\r\n";
  }
  Store store(dir);
  WaypointFiles wpt;
  OpenWaypointFiles(store, wpt, dir);
  CloseWptFiles(wpt);
}

}  // namespace aero::testing
