// Files read within a size limit of their kind: a larger regular file is
// refused by its size before any byte is read, anything else that may be read
// is read to one byte beyond the limit and no further, and a file wanted as a
// regular one is never read when it is a pipe, a device or a directory.
#include "util/bounded_read.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

TEST(BoundedRead, EachKindOfFileIsReadWithinItsLimitOrRefused) {
  testing::TempDir dir;
  std::ofstream(dir / "ten") << "0123456789";
  std::ofstream(dir / "huge") << "x";
  fs::resize_file(dir / "huge", std::uintmax_t{10} << 30);  // a hole: no disk taken
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  const struct {
    std::string path;
    std::uint64_t limit;
    bool regular_only;
    ReadFailure failure;
    std::string text;  // the content read, or the problem as a sentence
  } cases[] = {
      {(dir / "ten").string(), 10, true, ReadFailure::kNone, "0123456789"},
      {(dir / "ten").string(), 9, true, ReadFailure::kTooLarge,
       "F is larger than 9 bytes, which no file of its kind is (10 bytes)"},
      {(dir / "huge").string(), 1 << 20, true, ReadFailure::kTooLarge,
       "F is larger than 1 MB, which no file of its kind is (10 GB)"},
      {(dir / "pipe").string(), 1 << 20, true, ReadFailure::kNotRegular,
       "cannot read F: it is a pipe (FIFO), not a regular file"},
      {"/dev/zero", 1 << 20, true, ReadFailure::kNotRegular, "cannot read F: it is a device, not a regular file"},
      {"/dev/zero", 1 << 20, false, ReadFailure::kTooLarge, "F is larger than 1 MB, which no file of its kind is"},
      {dir.path().string(), 1 << 20, false, ReadFailure::kNotRegular,
       "cannot read F: it is a directory, not a regular file"},
      {(dir / "absent").string(), 1 << 20, true, ReadFailure::kMissing, "cannot read F: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " within " + std::to_string(c.limit));
    std::string content = "left over";
    const ReadStatusOfFile read = ReadFileWithin(c.path, c.limit, content, c.regular_only);
    EXPECT_EQ(read.failure, c.failure) << read.reason;
    if (c.failure == ReadFailure::kNone) {
      EXPECT_EQ(content, c.text);
    } else {
      EXPECT_EQ(content, "");
      EXPECT_EQ(ReadProblemText("F", read), c.text);
    }
  }
}

TEST(BoundedRead, AHeadFirstThenTheRest) {
  testing::TempDir dir;
  std::ofstream(dir / "lines") << "header\nrest of it\n";
  LimitedFile file(dir / "lines", 1 << 20);
  std::string text;
  ASSERT_TRUE(file.ReadOn(text, 7));
  EXPECT_EQ(text, "header\n");
  ASSERT_TRUE(file.ReadOn(text));
  EXPECT_EQ(text, "header\nrest of it\n");
  EXPECT_TRUE(file.ReadOn(text));
  EXPECT_TRUE(file.AtEnd());
}

TEST(BoundedRead, SizesAreToldInTheirUnit) {
  EXPECT_EQ(ByteSizeText(512), "512 bytes");
  EXPECT_EQ(ByteSizeText(1536), "1.5 KB");
  EXPECT_EQ(ByteSizeText(std::uint64_t{128} << 20), "128 MB");
  EXPECT_EQ(ByteSizeText(std::uint64_t{10} << 30), "10 GB");
}

}  // namespace
}  // namespace aero
