// A waypoint database in a fresh directory for the tests of the waypoint screens
// and operations, and a check of the three files from their raw bytes: both
// index trees sound, every entry naming a record in use under its own keys, and
// every record in use reachable by identifier and by name.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/store.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"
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
  rec.LonMin = 0.75;
  rec.MagVar = magvar;
  rec.Elevation = 1135;
  rec.PatternAlt = "2100";
  rec.ComNavType = "T";
  rec.Frequency = "118.7";
  return rec;
}

// The records of a data file as bytes on disk: number -> record, those in use only.
inline std::map<std::int32_t, WaypointRec> RecordsInUseOnDisk(const std::filesystem::path& dir) {
  const Bytes file = ReadBytes(dir / kWptDataFileName);
  std::map<std::int32_t, WaypointRec> in_use;
  for (std::size_t at = kWaypointRecSize, n = 1; at + kWaypointRecSize <= file.size(); at += kWaypointRecSize, ++n) {
    WaypointRec rec = DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize>(&file[at], kWaypointRecSize));
    if (rec.Status == 0) in_use[static_cast<std::int32_t>(n)] = rec;
  }
  return in_use;
}

// The whole check, from the files in `dir` (flush them first). Returns the
// problems found, empty for a sound database.
inline std::vector<std::string> WaypointDatabaseProblems(const std::filesystem::path& dir) {
  std::vector<std::string> problems;
  const auto records = RecordsInUseOnDisk(dir);
  const RawIndex ids = ReadRawIndex(dir / kWptIdFileName, kWptKeyLen, false);
  const RawIndex names = ReadRawIndex(dir / kWptNameFileName, kWptKeyLen, true);
  for (const auto& p : ids.problems) problems.push_back("WPTID.ASB: " + p);
  for (const auto& p : names.problems) problems.push_back("WPTNAME.ASB: " + p);

  std::set<std::pair<std::string, std::int32_t>> id_items(ids.items.begin(), ids.items.end());
  std::set<std::pair<std::string, std::int32_t>> name_items(names.items.begin(), names.items.end());
  for (const auto& [key, ref] : ids.items) {
    auto it = records.find(ref);
    if (it == records.end() || it->second.Ident.substr(0, 5) != key) {
      problems.push_back("identifier entry " + key + " names record " + std::to_string(ref) + " not holding it");
    }
  }
  for (const auto& [key, ref] : names.items) {
    auto it = records.find(ref);
    if (it == records.end() || it->second.Name.substr(0, 5) != key) {
      problems.push_back("name entry " + key + " names record " + std::to_string(ref) + " not holding it");
    }
  }
  std::set<std::string> idents_seen;
  for (const auto& [ref, rec] : records) {
    const std::string id = rec.Ident.substr(0, 5);
    // Of two records with one identifier only the lower-numbered is reachable by it.
    if (idents_seen.insert(id).second && !id_items.count({id, ref})) {
      problems.push_back("record " + std::to_string(ref) + " (" + id + ") not reachable by identifier");
    }
    if (!name_items.count({rec.Name.substr(0, 5), ref})) {
      problems.push_back("record " + std::to_string(ref) + " (" + id + ") not reachable by name");
    }
  }
  return problems;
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
    const auto problems = WaypointDatabaseProblems(dir.path());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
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
