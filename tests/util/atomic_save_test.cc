#include "util/atomic_save.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/textfile.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

TEST(AtomicSave, WritesTheFileAndKeepsThePreviousOneAsBak) {
  testing::TempDir dir;
  const fs::path file = dir / "ACFTDATA.ASB";
  ASSERT_TRUE(SaveFileAtomically(file, "1\r\n").ok);
  EXPECT_EQ(Contents(file), "1\r\n");
  EXPECT_FALSE(fs::exists(BackupPathFor(file)));  // nothing to keep on the first save

  ASSERT_TRUE(SaveFileAtomically(file, "2\r\n").ok);
  EXPECT_EQ(Contents(file), "2\r\n");
  EXPECT_EQ(Contents(dir / "ACFTDATA.ASB.BAK"), "1\r\n");
  EXPECT_FALSE(fs::exists(dir / "ACFTDATA.ASB.tmp"));

  ASSERT_TRUE(SaveFileAtomically(file, "3\r\n").ok);
  EXPECT_EQ(Contents(BackupPathFor(file)), "2\r\n");  // the backup is the file just replaced
}

TEST(AtomicSave, BlockedTemporaryFileFailsWithReasonAndKeepsTheOldFile) {
  testing::TempDir dir;
  const fs::path file = dir / "ACWTBAL.ASB";
  ASSERT_TRUE(SaveFileAtomically(file, "old\r\n").ok);
  fs::create_directory(TempPathFor(file));  // even root cannot open a directory for writing

  SaveResult result = SaveFileAtomically(file, "new\r\n");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find("ACWTBAL.ASB.tmp"), std::string::npos) << result.reason;
  EXPECT_NE(result.reason.find("Is a directory"), std::string::npos) << result.reason;
  EXPECT_EQ(Contents(file), "old\r\n");
  EXPECT_TRUE(fs::is_directory(TempPathFor(file)));  // what blocked the save is not removed
}

TEST(AtomicSave, BlockedBackupFailsWithoutTouchingTheFile) {
  testing::TempDir dir;
  const fs::path file = dir / "FPDATA.ASB";
  ASSERT_TRUE(SaveFileAtomically(file, "old\r\n").ok);
  fs::remove(BackupPathFor(file));
  fs::create_directories(BackupPathFor(file) / "inside");  // a directory cannot be unlinked

  SaveResult result = SaveFileAtomically(file, "new\r\n");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find("FPDATA.ASB.BAK"), std::string::npos) << result.reason;
  EXPECT_EQ(Contents(file), "old\r\n");
  EXPECT_FALSE(fs::exists(TempPathFor(file)));
}

TEST(AtomicSave, MissingDirectoryIsAFailureNotACrash) {
  testing::TempDir dir;
  SaveResult result = SaveFileAtomically(dir / "gone" / "ACFTDATA.ASB", "0\r\n");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find("No such file or directory"), std::string::npos) << result.reason;
}

}  // namespace
}  // namespace aero
