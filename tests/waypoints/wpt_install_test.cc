// New waypoint files put in place by a process that is killed between its
// renames: the next start completes the install, so the data file and its
// indexes are never of two generations.
#include "waypoints/install_kill.h"
#include "waypoints/wpt_install.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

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


// A data directory received from someone else holds a marker and files of its
// choosing. Recovery takes nothing from the marker but the fact that an install
// was under way: the names are the three known ones, in this directory, and a
// copy goes in place only if it is a regular file whose header is sound.
TEST(WptInstall, RecoveryTrustsNothingButTheMarkersFirstLine) {
  struct Case {
    const char* what;
    // Sets up the hostile copy of WPTDATA.ASB in `dir` (a sibling `outside` is at hand).
    std::function<void(const fs::path& dir, const fs::path& outside)> prepare;
    bool refused;  // recovery names a problem and renames nothing
  };
  const std::string data_copy = std::string(kWptDataFileName) + ".new";
  const Case cases[] = {
      {"a marker naming a file outside the directory",
       [](const fs::path& dir, const fs::path& outside) {
         WriteBytes(dir / "README.evil", Bytes{'p', 'w', 'n', '\n'});
         std::string marker = "AEROSCRIBE WAYPOINT FILES INSTALL 1\n";
         for (const std::string& field : {(dir / "README.evil").string(), (outside / ".bashrc").string(),
                                          std::string("1")}) {
           marker += field;
           marker += '\0';
         }
         WriteBytes(dir / kWptInstallMarkerName, Bytes(marker.begin(), marker.end()));
       },
       false},
      {"a copy of random bytes",
       [&](const fs::path& dir, const fs::path&) {
         Bytes noise(64 * 16);
         for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 151 + 7);
         WriteBytes(dir / data_copy, noise);
       },
       true},
      {"a copy that is a link to a sound data file elsewhere",
       [&](const fs::path& dir, const fs::path& outside) {
         MakeDatabase(outside, ".other", {"KXYZ"});
         fs::create_symlink(outside / (std::string(kWptDataFileName) + ".other"), dir / data_copy);
       },
       true},
      {"a copy of another kind (an index page size)",
       [&](const fs::path& dir, const fs::path&) {
         fs::copy_file(dir / kWptIdFileName, dir / data_copy);
       },
       true},
      {"a copy cut short of a whole record",
       [&](const fs::path& dir, const fs::path&) {
         Bytes bytes = ReadBytes(dir / kWptDataFileName);
         bytes.resize(bytes.size() - 1);
         WriteBytes(dir / data_copy, bytes);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    const fs::path dir = root / "data";
    const fs::path outside = root / "outside";
    fs::create_directories(dir);
    fs::create_directories(outside);
    WriteBytes(outside / ".bashrc", Bytes{'o', 'k', '\n'});
    MakeDatabase(dir, "", {"KPHX", "KSEZ"});
    const std::string header = "AEROSCRIBE WAYPOINT FILES INSTALL 1\n";
    WriteBytes(dir / kWptInstallMarkerName, Bytes(header.begin(), header.end()));
    c.prepare(dir, outside);
    std::vector<Bytes> before;
    for (const char* name : kNames) before.push_back(ReadBytes(dir / name));

    const WptInstallRecovery recovery = FinishWptInstall(dir);
    EXPECT_TRUE(recovery.found);
    EXPECT_EQ(!recovery.problem.empty(), c.refused) << recovery.problem;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(ReadBytes(dir / kNames[i]) == before[i]) << kNames[i];
    EXPECT_TRUE(ReadBytes(outside / ".bashrc") == (Bytes{'o', 'k', '\n'}));
    EXPECT_FALSE(fs::exists(outside / ".bashrc.BAK"));
    EXPECT_EQ(FindingTexts(CheckWaypointDatabase(dir)), std::vector<std::string>{});
  }
}

// A directory copied while an install was under way: the marker of the old
// format names the first directory's files by absolute path, and the install is
// completed with the copy's own files, never the first directory's.
TEST(WptInstall, ACopiedDirectoryCompletesItsOwnInstallOnly) {
  TempDir root;
  const fs::path first = root / "first";
  const fs::path second = root / "second";
  fs::create_directories(first);
  MakeDatabase(first, "", {"KPHX"});
  MakeDatabase(first, ".new", {"KPHX", "KSEZ"});
  std::string marker = "AEROSCRIBE WAYPOINT FILES INSTALL 1\n";
  for (const char* name : kNames) {
    for (const std::string& field : {(first / (std::string(name) + ".new")).string(), (first / name).string(),
                                     std::string("1")}) {
      marker += field;
      marker += '\0';
    }
  }
  WriteBytes(first / kWptInstallMarkerName, Bytes(marker.begin(), marker.end()));
  fs::copy(first, second);
  std::vector<Bytes> first_before, second_new;
  for (const char* name : kNames) {
    first_before.push_back(ReadBytes(first / name));
    second_new.push_back(ReadBytes(second / (std::string(name) + ".new")));
  }
  const WptInstallRecovery recovery = FinishWptInstall(second);
  EXPECT_EQ(recovery.problem, "");
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(ReadBytes(second / kNames[i]) == second_new[i]) << kNames[i];
    EXPECT_TRUE(ReadBytes(first / kNames[i]) == first_before[i]) << kNames[i];
    EXPECT_TRUE(fs::exists(first / (std::string(kNames[i]) + ".new"))) << kNames[i];
  }
  EXPECT_TRUE(fs::exists(first / kWptInstallMarkerName));
}

}  // namespace
}  // namespace aero::testing
