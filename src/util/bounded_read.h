// Every file the programs read has a size limit fit for its kind, checked before
// anything is read: a damaged, hostile or sparse file of gigabytes is refused by
// its size with a sentence, where reading it whole would fill the memory and end
// in an allocation failure that names nothing. What still runs out of memory
// while a file is worked on is told with the file's name.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "util/fd.h"

namespace aero {

// The aircraft, weight and balance and stored routings tables: 20 records are a
// few kilobytes, so a megabyte is damage already.
inline constexpr std::uint64_t kMaxTableFileBytes = std::uint64_t{1} << 20;

// A size for a message: "1 MB", "64 KB", "10.0 GB", "512 bytes".
std::string ByteSizeText(std::uint64_t bytes);

enum class ReadFailure {
  kNone,
  kMissing,     // no such file
  kNotRegular,  // a directory, a pipe, a device or a socket where a file is wanted
  kTooLarge,    // more bytes than the limit of its kind
  kError,       // it cannot be opened or read
};

struct ReadStatusOfFile {
  ReadFailure failure = ReadFailure::kNone;
  // What is wrong: the system's reason ("Permission denied") when the file
  // cannot be opened or read, else what follows the file's name ("is a pipe
  // (FIFO), not a regular file", "is larger than 1 MB, which no file of its
  // kind is (2.0 GB)"). Empty when the read went well.
  std::string reason;
  bool ok() const { return failure == ReadFailure::kNone; }
};

// A file read in steps within a size limit, so that its head can be judged
// before the rest is read. A regular file larger than the limit is refused when
// it is opened, by its size alone; anything else that may be read (a device, a
// pipe: only when `regular_only` is false) is read up to one byte beyond the
// limit and refused there. A regular file written while it is read (cut short,
// grown or rewritten between the open and the end: a copy or a download still
// at work) is refused at its end, as its bytes are no one version of it.
class LimitedFile {
 public:
  static constexpr std::uint64_t kRest = std::numeric_limits<std::uint64_t>::max();

  LimitedFile(const std::filesystem::path& path, std::uint64_t limit, bool regular_only = true);

  const ReadStatusOfFile& status() const { return status_; }
  // The size of a regular file as it was opened; 0 for anything else.
  std::uint64_t size() const { return size_; }
  bool AtEnd() const { return at_end_; }

  // Appends up to `n` more bytes of the file (all that is left for kRest) to
  // `content`. False, with the status set, when the read fails or the file
  // turns out larger than the limit.
  bool ReadOn(std::string& content, std::uint64_t n = kRest);

 private:
  void Fail(ReadFailure failure, std::string reason);

  // False, the file refused, when the regular file is not as it was opened.
  bool SameAsOpened();

  UniqueFd fd_;
  std::uint64_t limit_;
  bool regular_ = false;
  struct timespec modified_ {};  // of a regular file as it was opened
  std::uint64_t size_ = 0;
  std::uint64_t read_ = 0;
  bool at_end_ = false;
  ReadStatusOfFile status_;
};

// The problem as a sentence about the file called `name`: "cannot read NAME:
// Permission denied", "cannot read NAME: it is a pipe (FIFO), not a regular
// file", "NAME is larger than 1 MB, which no file of its kind is (2.0 GB)".
std::string ReadProblemText(const std::string& name, const ReadStatusOfFile& status);

// The whole file within `limit` (see LimitedFile); `content` is empty unless the
// read went well.
ReadStatusOfFile ReadFileWithin(const std::filesystem::path& path, std::uint64_t limit, std::string& content,
                                bool regular_only = true);

// The same for a reader that needs only a reason: empty when `content` holds the
// regular file whole, else what is wrong, as it follows "cannot read NAME: "
// ("it is larger than 16 MB, which no file of its kind is (2.0 GB)").
std::string ReadTextWithin(const std::filesystem::path& path, std::uint64_t limit, std::string& content);

// Running out of memory while a file was read or worked on, as a sentence that
// names the file ("there is not enough memory to check WPTDATA.ASB (10.0 GB)").
struct OutOfMemory : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string OutOfMemoryText(const std::filesystem::path& file, std::string_view doing);

// Runs `work` on `file`; an allocation failure in it becomes OutOfMemory naming
// the file and what was being done with it ("read", "check").
template <class Work>
decltype(auto) NameFileWhenOutOfMemory(const std::filesystem::path& file, std::string_view doing, Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(OutOfMemoryText(file, doing));
  }
}

}  // namespace aero
