// A waypoint database in a fresh directory for the tests of the waypoint screens
// and operations, checked from the raw bytes of its three files after a flush.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/store.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_record.h"

namespace aero::testing {

inline WaypointRec MakeWpt(const std::string& ident, const std::string& name, double magvar = 0.0) {
  WaypointRec rec;
  rec.Ident = ident;
  rec.Name = name;
  rec.LatDeg = 33;
  rec.LatMin = 25.5;  // values the 6-byte real holds exactly, so records compare equal
  rec.LonDeg = 112;
  rec.LonMin = 0.5;
  rec.MagVar = magvar;
  rec.Elevation = 1135;
  rec.PatternAlt = "2100";
  rec.ComNavType = "T";
  rec.Frequency = "118.7";
  return rec;
}

inline std::vector<std::string> FindingTexts(const std::vector<CheckFinding>& findings) {
  std::vector<std::string> texts;
  for (const CheckFinding& f : findings) texts.push_back(FindingText(f));
  return texts;
}

struct WptDbFixture : ::testing::Test {
  WptDbFixture() : store(dir.path()) { Open(); }
  ~WptDbFixture() override { CloseWptFiles(wpt); }

  void Open() { OpenWaypointFiles(store, wpt, dir.path()); }
  void Reopen() {
    CloseWptFiles(wpt);
    Open();
  }
  // Flushes the files and checks them from disk.
  void ExpectSound() {
    FlushWptFiles(wpt);
    EXPECT_EQ(FindingTexts(CheckWaypointDatabase(dir.path())), std::vector<std::string>{});
  }
  std::vector<std::pair<std::string, std::int32_t>> IndexItems(const char* file, bool dups) {
    FlushWptFiles(wpt);
    return ReadRawIndex(dir / file, kWptKeyLen, dups).items;
  }

  TempDir dir;
  Store store;
  WaypointFiles wpt;
};

}  // namespace aero::testing
