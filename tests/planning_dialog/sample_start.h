// The program record as start-up leaves it on the sample data: the aircraft, the
// weight and balance sheets and the waypoints of data/sample, and no stored
// routing. Loaded here without the title screens, which the shell's tests cover.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "aircraft/aircraft_file.h"
#include "app/program.h"
#include "util/textfile.h"
#include "waypoints/wpt_files.h"
#include "weightbalance/wb_file.h"

namespace aero::testing {

inline void StartOnSampleData(Program& prog) {
  namespace fs = std::filesystem;
  for (const char* name : {"ACFTDATA.ASB", "ACWTBAL.ASB", "WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) {
    fs::copy_file(fs::path(AERO_SOURCE_DIR) / "data/sample" / name, prog.DataFile(name));
  }
  std::ofstream(prog.DataFile("FPDATA.ASB"), std::ios::binary) << "0\r\n";
  std::string text;
  ASSERT_TRUE(ReadWholeFile(prog.DataFile("ACFTDATA.ASB"), text));
  ASSERT_TRUE(ParseAircraftFile(text, prog.aircraft).problems.empty());
  ASSERT_TRUE(ReadWholeFile(prog.DataFile("ACWTBAL.ASB"), text));
  ASSERT_TRUE(ParseWbFile(text, prog.wb).problems.empty());
  ASSERT_FALSE(OpenWaypointFiles(prog.store, prog.wpt, prog.data_dir)) << "the sample's indexes were made anew";
}

}  // namespace aero::testing
