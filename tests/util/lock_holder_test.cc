// Who is named as the holder of a directory's lock: a program name full of
// escape sequences is shown escaped, and a process that took the lock and has
// ended is not named in place of the child that holds the lock now.
#include "util/lock_holder.h"

#include <gtest/gtest.h>

#include <string>

#include "support/lock_holder_process.h"
#include "support/temp_dir.h"

namespace aero {
namespace {

using testing::LockHolderProcess;

TEST(LockHolder, AProgramNameOfEscapeSequencesIsShownEscaped) {
  testing::TempDir dir;
  const LockHolderProcess process(dir.path(), "\x1b]0;PWNED\x07\x1b[2J\x1b[31mEVIL", false);
  ASSERT_GT(process.holder(), 0);
  EXPECT_EQ(DescribeLockHolder(dir.path()),
            "\\x1B]0;PWNED\\x07\\x1B[2J\\x1B[31mEVIL (process " + std::to_string(process.holder()) + ")");
}

TEST(LockHolder, AProcessThatTookTheLockAndEndedIsNotNamed) {
  testing::TempDir dir;
  const LockHolderProcess process(dir.path(), "holder", true);
  ASSERT_GT(process.holder(), 0);
  ASSERT_NE(process.holder(), process.creator());
  EXPECT_EQ(DescribeLockHolder(dir.path()), "another process");
}

}  // namespace
}  // namespace aero
