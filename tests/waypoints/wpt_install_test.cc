// New waypoint files put in place by a process that is killed between its
// renames: the next start completes the install, so the data file and its
// indexes are never of two generations.
#include "waypoints/install_kill.h"
#include "waypoints/wpt_install.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "waypoints/wpt_db_fixture.h"
#include "waypoints/wpt_entry.h"

namespace aero::testing {
namespace {

namespace fs = std::filesystem;

const char* const kNames[] = {kWptDataFileName, kWptIdFileName, kWptNameFileName};

// A database of `idents` in the three files named NAME + suffix.
void MakeDatabase(const fs::path& dir, const std::string& suffix, const std::vector<std::string>& idents) {
  Store store(dir);
  WaypointFiles f;
  MakeFile(store, f.WptFile, dir / (std::string(kWptDataFileName) + suffix), kWaypointRecSize);
  MakeIndex(store, f.WptIdIndex, dir / (std::string(kWptIdFileName) + suffix), kWptKeyLen, kUniqueKeys);
  MakeIndex(store, f.WptNameIndex, dir / (std::string(kWptNameFileName) + suffix), kWptKeyLen, kDuplicateKeys);
  for (const std::string& id : idents) ASSERT_TRUE(AddWaypointRecord(f, MakeWpt(id, id + " Field")));
  CloseWptFiles(f);
}

std::vector<WptInstallStep> Steps(const fs::path& dir) {
  std::vector<WptInstallStep> steps;
  for (const char* name : kNames) steps.push_back({dir / (std::string(name) + ".new"), dir / name, true});
  return steps;
}

TEST(WptInstall, AnInstallKilledBetweenItsRenamesIsCompletedAtTheNextStart) {
  for (const std::size_t stop : {0u, 1u}) {
    SCOPED_TRACE(stop);
    TempDir dir;
    MakeDatabase(dir.path(), "", {"KPHX", "KSEZ"});
    MakeDatabase(dir.path(), ".new", {"KPHX", "KSEZ", "KFLG", "KPRC"});
    std::vector<Bytes> old_bytes, new_bytes;
    for (const char* name : kNames) {
      old_bytes.push_back(ReadBytes(dir / name));
      new_bytes.push_back(ReadBytes(dir / (std::string(name) + ".new")));
    }
    InstallKilledAfter(dir.path(), Steps(dir.path()), stop);
    // What the kill left: the new data file with an old index.
    EXPECT_TRUE(fs::exists(dir / kWptInstallMarkerName));
    EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == new_bytes[0]);
    EXPECT_TRUE(ReadBytes(dir / kWptNameFileName) == old_bytes[2]);
    EXPECT_FALSE(CheckWaypointDatabase(dir.path()).empty());

    const WptInstallRecovery recovery = FinishWptInstall(dir.path());
    EXPECT_TRUE(recovery.found);
    EXPECT_EQ(recovery.problem, "");
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(ReadBytes(dir / kNames[i]) == new_bytes[i]) << kNames[i];
      EXPECT_TRUE(ReadBytes(dir / (std::string(kNames[i]) + ".BAK")) == old_bytes[i]) << kNames[i];
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.size() < 4 || name.substr(name.size() - 4) != ".new") << "left behind: " << name;
      EXPECT_NE(name, kWptInstallMarkerName);
    }
    EXPECT_EQ(FindingTexts(CheckWaypointDatabase(dir.path())), std::vector<std::string>{});
    EXPECT_FALSE(FinishWptInstall(dir.path()).found) << "done once, nothing is left to do";
  }
}

// A marker that cannot be read is named, and the files are left alone.
TEST(WptInstall, AMarkerThatCannotBeReadIsReportedAndNothingIsRenamed) {
  TempDir dir;
  MakeDatabase(dir.path(), "", {"KPHX"});
  MakeDatabase(dir.path(), ".new", {"KPHX", "KSEZ"});
  const Bytes data = ReadBytes(dir / kWptDataFileName);
  WriteBytes(dir / kWptInstallMarkerName, Bytes{'x', 'y'});
  const WptInstallRecovery recovery = FinishWptInstall(dir.path());
  EXPECT_TRUE(recovery.found);
  EXPECT_NE(recovery.problem.find("cannot be read"), std::string::npos) << recovery.problem;
  EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == data);
  EXPECT_TRUE(fs::exists(dir / (std::string(kWptDataFileName) + ".new")));
}

}  // namespace
}  // namespace aero::testing
