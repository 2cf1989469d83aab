// The files of a print job: a hidden file that is not given its name is removed
// on every way out, and a job's two files take the first free pair of names.
#include "print/job_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace aero {
namespace {

using testing::TempDir;

// Checks, in real temporary folders, what becomes of a hidden file and which names a job's two
// files get. Written puts given bytes into a hidden file; the tests then publish it, take the name
// back, move it or let it go, and read the folder with FilesIn and ReadAll. Inner blocks end a
// file's life before the folder is read, so those checks see what its destructor has done.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Put(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

HiddenFile Written(const TempDir& dir, const std::string& bytes) {
  std::string error;
  std::optional<HiddenFile> file = HiddenFile::Write(dir.path(), bytes, error);
  EXPECT_TRUE(file) << error;
  return std::move(*file);
}

TEST(HiddenFile, IsRemovedOnEveryWayOutUnlessItWasGivenItsName) {
  {
    TempDir dir;
    { HiddenFile dropped = Written(dir, "never named"); }
    EXPECT_TRUE(FilesIn(dir.path()).empty()) << "dropped unnamed";
  }
  {
    TempDir dir;
    Put(dir / "JOB.PRN", "an older job");
    {
      HiddenFile refused = Written(dir, "new job");
      // Publish gives 0 on success or an errno value. EEXIST means the name was taken, and the
      // older file keeps its bytes.
      EXPECT_EQ(refused.Publish(dir / "JOB.PRN"), EEXIST);
    }
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"JOB.PRN"}) << "refused a taken name";
    EXPECT_EQ(ReadAll(dir / "JOB.PRN"), "an older job");
  }
  {
    TempDir dir;
    {
      HiddenFile named = Written(dir, "the job");
      EXPECT_EQ(named.Publish(dir / "JOB.PRN"), 0);
    }
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"JOB.PRN"}) << "named";
    EXPECT_EQ(ReadAll(dir / "JOB.PRN"), "the job");
  }
  {
    TempDir dir;
    {
      HiddenFile taken_back = Written(dir, "the job");
      ASSERT_EQ(taken_back.Publish(dir / "JOB.PRN"), 0);
      EXPECT_EQ(taken_back.Unpublish(), 0);
      // Taking the name back does not delete the file: one is still in the folder until the block
      // ends.
      EXPECT_EQ(FilesIn(dir.path()).size(), 1u);
      EXPECT_NE(FilesIn(dir.path()).front(), "JOB.PRN") << "back under its hidden name";
    }
    EXPECT_TRUE(FilesIn(dir.path()).empty()) << "named, taken back and dropped";
  }
  {
    TempDir dir;
    // This object outlives the check, so the removal seen below is the work of the one moved to.
    HiddenFile moved_from = Written(dir, "the job");
    { HiddenFile moved = std::move(moved_from); }
    EXPECT_TRUE(FilesIn(dir.path()).empty()) << "the file removed once, by the one that held it";
  }
}

TEST(PublishJob, BothFilesTakeTheFirstPairOfFreeNames) {
  TempDir dir;
  // STEM's PDF and STEM-2's printer file are taken, one of each pair.
  Put(dir / "PLAN-1.PDF", "old pdf");
  Put(dir / "PLAN-1-2.PRN", "old prn");
  HiddenFile prn = Written(dir, "prn bytes");
  HiddenFile pdf = Written(dir, "pdf bytes");
  const PublishedJob kept = PublishJob(dir.path(), "PLAN-1", prn, &pdf);
  EXPECT_EQ(kept.base, "PLAN-1-3");
  EXPECT_TRUE(kept.prn_error.empty());
  EXPECT_TRUE(kept.pdf);
  // The list is in byte order, where '-' comes before '.', so PLAN-1-2.PRN stands ahead of
  // PLAN-1.PDF.
  EXPECT_EQ(FilesIn(dir.path()),
            (std::vector<std::string>{"PLAN-1-2.PRN", "PLAN-1-3.PDF", "PLAN-1-3.PRN", "PLAN-1.PDF"}));
  EXPECT_EQ(ReadAll(dir / "PLAN-1-3.PRN"), "prn bytes");
  EXPECT_EQ(ReadAll(dir / "PLAN-1-3.PDF"), "pdf bytes");
  EXPECT_EQ(ReadAll(dir / "PLAN-1.PDF"), "old pdf");

  HiddenFile alone = Written(dir, "no pdf");
  // A null PDF still leaves the base tied to both names: PLAN-1.PRN is free, yet PLAN-1 is passed
  // over because PLAN-1.PDF exists, and the search ends at PLAN-1-4.
  const PublishedJob without_pdf = PublishJob(dir.path(), "PLAN-1", alone, nullptr);
  EXPECT_EQ(without_pdf.base, "PLAN-1-4");
  EXPECT_FALSE(without_pdf.pdf);
  EXPECT_FALSE(std::filesystem::exists(dir / "PLAN-1-4.PDF"));
}

}  // namespace
}  // namespace aero
