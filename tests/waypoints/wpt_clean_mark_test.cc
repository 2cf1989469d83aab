// The mark of a clean close holds for the very files it was written for, as
// they were, and for nothing else: every way a pilot's machine or another
// program can change, copy or replace the files, and every damage of the mark
// itself, leaves a mark that does not hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "store/store.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_db_fixture.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_install.h"

namespace aero::testing {
namespace {

namespace fs = std::filesystem;

// Sound waypoint files of a few waypoints in `dir`, closed.
void MakeDatabase(const fs::path& dir) {
  Store store(dir);
  WaypointFiles wpt;
  OpenWaypointFiles(store, wpt, dir);
  for (const char* ident : {"KPHX", "KSDL", "KFFZ", "KDVT"}) ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt(ident, "FIELD")));
  CloseWptFiles(wpt);
}

// The file's times of access and modification set to those of `like`.
void CopyTimes(const fs::path& path, const struct stat& like) {
  const struct timespec times[2] = {like.st_atim, like.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

struct CleanMarkTest : ::testing::Test {
  CleanMarkTest() {
    MakeDatabase(dir.path());
    EXPECT_TRUE(MarkWptFilesClosedCleanly(dir.path()));
  }
  fs::path Mark() const { return dir / kWptCleanMarkName; }
  TempDir dir;
};

TEST_F(CleanMarkTest, HoldsOnlyWhileTheFilesAreExactlyThoseItWasWrittenFor) {
  const fs::path data = dir / kWptDataFileName, id = dir / kWptIdFileName, name = dir / kWptNameFileName;
  const struct {
    const char* what;
    std::function<void()> after_the_mark;
    bool holds;
  } cases[] = {
      {"nothing", [] {}, true},
      {"the files opened and closed by the store, unchanged (a start, a read)",
       [&] {
         Store store(dir.path());
         WaypointFiles wpt;
         OpenWaypointFiles(store, wpt, dir.path());
         WaypointRec rec;
         std::int32_t ref = 0;
         ASSERT_TRUE(FindWaypoint(wpt, "KSDL", rec, ref));
         CloseWptFiles(wpt);
       },
       true},
      {"a waypoint added by the store", [&] {
         Store store(dir.path());
         WaypointFiles wpt;
         OpenWaypointFiles(store, wpt, dir.path());
         ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("KCHD", "CHANDLER")));
         CloseWptFiles(wpt);
       }, false},
      {"WPTNAME.ASB written again with the very same bytes", [&] { WriteBytes(name, ReadBytes(name)); }, false},
      {"one byte of WPTID.ASB changed, its times set back",
       [&] {
         const struct stat before = StatOf(id);
         Bytes bytes = ReadBytes(id);
         bytes[600] ^= 1;
         WriteBytes(id, bytes);
         CopyTimes(id, before);
       },
       false},
      {"WPTID.ASB cut by a page", [&] { fs::resize_file(id, fs::file_size(id) - 565); }, false},
      {"WPTDATA.ASB grown by a record", [&] { fs::resize_file(data, fs::file_size(data) + 64); }, false},
      {"WPTNAME.ASB replaced by a copy of it with its times (as cp -p)",
       [&] {
         const struct stat before = StatOf(name);
         fs::copy_file(name, dir / "copy");
         CopyTimes(dir / "copy", before);
         fs::rename(dir / "copy", name);
       },
       false},
      {"WPTDATA.ASB renamed away and back", [&] {
         fs::rename(data, dir / "away");
         fs::rename(dir / "away", data);
       }, false},
      {"a journal beside the files", [&] { WriteBytes(dir / kWptJournalName, {}); }, false},
      {"an install under way", [&] { WriteBytes(dir / kWptInstallMarkerName, {}); }, false},
      {"the index files gone", [&] {
         fs::remove(id);
         fs::remove(name);
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    MakeDatabase(dir.path());
    ASSERT_TRUE(MarkWptFilesClosedCleanly(dir.path()));
    c.after_the_mark();
    EXPECT_EQ(WptFilesClosedCleanly(dir.path()), c.holds);
  }
}

TEST_F(CleanMarkTest, AMarkWithAnyByteChangedOrCutShortDoesNotHold) {
  const Bytes mark = ReadBytes(Mark());
  ASSERT_TRUE(WptFilesClosedCleanly(dir.path()));
  for (std::size_t at = 0; at < mark.size(); ++at) {
    Bytes damaged = mark;
    damaged[at] ^= 0x04;
    WriteBytes(Mark(), damaged);
    EXPECT_FALSE(WptFilesClosedCleanly(dir.path())) << "byte " << at;
    WriteBytes(Mark(), Bytes(mark.begin(), mark.begin() + static_cast<long>(at)));
    EXPECT_FALSE(WptFilesClosedCleanly(dir.path())) << "cut to " << at;
  }
  Bytes longer = mark;
  longer.push_back('\n');
  WriteBytes(Mark(), longer);
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path())) << "a byte more";
  WriteBytes(Mark(), mark);
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path())) << "the same bytes again";
}

// Files and mark copied together into another directory, as a pilot copies a
// database (times kept): the mark names the files it was written for, not these.
TEST_F(CleanMarkTest, AMarkCopiedAlongWithTheFilesDoesNotHoldThere) {
  TempDir other;
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName, kWptCleanMarkName}) {
    fs::copy_file(dir / name, other / name);
    CopyTimes(other / name, StatOf(dir / name));
  }
  EXPECT_FALSE(WptFilesClosedCleanly(other.path()));
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path())) << "the originals are untouched";
}

// A mark that is a link (to a mark that holds, or to a file of someone else's)
// is never followed; writing the mark replaces the link and leaves its target
// as it was. A directory or a pipe in its place neither holds nor hangs.
TEST_F(CleanMarkTest, AMarkThatIsNoRegularFileOfTheDirectoryIsNotTrusted) {
  TempDir elsewhere;
  fs::rename(Mark(), elsewhere / "holding-mark");
  fs::create_symlink(elsewhere / "holding-mark", Mark());
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path())) << "a link to a mark that would hold";

  const Bytes theirs = ReadBytes(elsewhere / "holding-mark");
  ASSERT_TRUE(MarkWptFilesClosedCleanly(dir.path()));
  EXPECT_FALSE(fs::is_symlink(Mark()));
  EXPECT_EQ(ReadBytes(elsewhere / "holding-mark"), theirs) << "written through the link";
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path()));

  fs::remove(Mark());
  fs::create_directory(Mark());
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path())) << "a directory";
  EXPECT_FALSE(MarkWptFilesClosedCleanly(dir.path())) << "cannot replace a directory";
  fs::remove(Mark());
  ASSERT_EQ(::mkfifo(Mark().c_str(), 0600), 0);
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path())) << "a pipe";
}

// Waypoint files kept elsewhere through links: the mark names the files the
// links lead to, and a link led to another copy is another file.
TEST_F(CleanMarkTest, FollowsTheLinksOfTheWaypointFilesToTheFilesThemselves) {
  TempDir kept;
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    fs::rename(dir / name, kept / name);
    fs::create_symlink(kept / name, dir / name);
  }
  ASSERT_TRUE(MarkWptFilesClosedCleanly(dir.path()));
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path()));
  fs::copy_file(kept / kWptIdFileName, kept / "WPTID.COPY");
  fs::remove(dir / kWptIdFileName);
  fs::create_symlink(kept / "WPTID.COPY", dir / kWptIdFileName);
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path()));
}

TEST_F(CleanMarkTest, WritingLeavesNoTemporaryFileAndRemovesThoseOfAWriteCutShort) {
  WriteBytes(dir / (std::string(kWptCleanMarkName) + ".tmp-Ab12Cd"), {'x'});
  ASSERT_TRUE(MarkWptFilesClosedCleanly(dir.path()));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{kWptDataFileName, kWptCleanMarkName, kWptIdFileName, kWptNameFileName}));

  RemoveWptCleanMark(dir.path());
  EXPECT_FALSE(fs::exists(Mark()));
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path()));
}

// A filesystem that keeps times in whole seconds (here ext4 with the small
// inodes of old filesystems; FAT and many network filesystems are alike) gives
// a file written again within the second the times it had: such times cannot
// tell that the bytes changed, so no mark is written or trusted there. Needs a
// loop mount (root, mkfs.ext4); skipped elsewhere.
struct CoarseTimesFilesystem {
  explicit CoarseTimesFilesystem(const fs::path& under) : image(under / "coarse.img"), mount(under / "mnt") {
    fs::create_directories(mount);
    const std::string make = "truncate -s 8M '" + image.string() + "' && mkfs.ext4 -q -F -I 128 '" + image.string() +
                             "' >/dev/null 2>&1 && mount -o loop '" + image.string() + "' '" + mount.string() +
                             "' >/dev/null 2>&1";
    mounted = std::system(make.c_str()) == 0;
  }
  ~CoarseTimesFilesystem() {
    const std::string unmount = "umount '" + mount.string() + "' >/dev/null 2>&1";
    if (mounted && std::system(unmount.c_str()) != 0) ADD_FAILURE() << "cannot unmount " << mount;
  }
  fs::path image, mount;
  bool mounted = false;
};

TEST(CleanMarkOnCoarseTimes, FilesWhoseTimesHaveNoFractionOfASecondAreNeverMarked) {
  TempDir base;
  const CoarseTimesFilesystem coarse(base.path());
  if (!coarse.mounted) GTEST_SKIP() << "no loop mount of a filesystem with coarse times here";
  const fs::path dir = coarse.mount / "db";
  fs::create_directories(dir);
  MakeDatabase(dir);
  ASSERT_EQ(StatOf(dir / kWptIdFileName).st_ctim.tv_nsec, 0) << "times in whole seconds";
  MarkWptFilesClosedCleanly(dir);
  // A page damaged at once, as a program may write the file (its times put back
  // or not: within the second they do not move).
  const fs::path id = dir / kWptIdFileName;
  Bytes bytes = ReadBytes(id);
  bytes[600] ^= 1;
  WriteBytes(id, bytes);
  EXPECT_FALSE(WptFilesClosedCleanly(dir)) << "the mark would vouch for the damaged index";
  EXPECT_FALSE(MarkWptFilesClosedCleanly(dir));
  EXPECT_FALSE(fs::exists(dir / kWptCleanMarkName));
}

}  // namespace
}  // namespace aero::testing
