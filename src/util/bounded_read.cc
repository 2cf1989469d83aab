/*
 * Reads a file into a string while holding it to a byte limit, and words what went wrong. The
 * LimitedFile constructor opens the file and judges its kind and size; ReadOn then appends bytes
 * until it has enough, meets the end or passes the limit. Problems go through Fail, after which
 * the object reads nothing more. ReadFileWithin runs these steps for a whole file, and
 * ReadTextWithin reduces its status to a reason.
 */
#include "util/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/format.h"
#include "util/textfile.h"

namespace aero {

namespace {

// A regular file is read in one go; anything else in blocks of this size.
constexpr std::size_t kBlock = 64 * 1024;

std::string TooLarge(std::uint64_t limit, std::uint64_t size) {
  return "is larger than " + ByteSizeText(limit) + ", which no file of its kind is" +
         (size > 0 ? " (" + ByteSizeText(size) + ")" : std::string());
}

}  // namespace

std::string ByteSizeText(std::uint64_t bytes) {
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  double value = static_cast<double>(bytes);
  int unit = -1;
  // From 1024 bytes up the loop runs at least once, so unit is never -1 below: 1536 becomes 1.5
  // with unit 0, "1.5 KB".
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  const bool whole = value == static_cast<double>(static_cast<std::uint64_t>(value));
  return FormatFixed(value, 0, whole ? 0 : 1) + " " + kUnits[unit];
}

LimitedFile::LimitedFile(const std::filesystem::path& path, std::uint64_t limit, bool regular_only) : limit_(limit) {
  // Without blocking where only a regular file will do, so that a pipe with no
  // writer cannot hold the open up before it is seen to be one.
  fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0)));
  if (!fd_) {
    const int err = errno;
    Fail(err == ENOENT ? ReadFailure::kMissing : ReadFailure::kError, std::strerror(err));
    return;
  }
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) {
    Fail(ReadFailure::kError, std::strerror(errno));
    return;
  }
  if (S_ISDIR(st.st_mode) || (regular_only && !S_ISREG(st.st_mode))) {
    Fail(ReadFailure::kNotRegular, std::string("is ") + FileKindText(st.st_mode) + ", not a regular file");
    return;
  }
  // A pipe or device the caller admits keeps size_ at 0, so its limit can only be enforced by
  // counting in ReadOn.
  if (!S_ISREG(st.st_mode)) return;
  regular_ = true;
  modified_ = st.st_mtim;
  size_ = static_cast<std::uint64_t>(st.st_size);
  if (size_ > limit_) Fail(ReadFailure::kTooLarge, TooLarge(limit_, size_));
}

void LimitedFile::Fail(ReadFailure failure, std::string reason) {
  // The status stays for good, so each later ReadOn returns false before it touches the closed
  // descriptor.
  status_ = {failure, std::move(reason)};
  fd_.Reset();
  at_end_ = true;
}

bool LimitedFile::SameAsOpened() {
  if (!regular_) return true;
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) {
    Fail(ReadFailure::kError, std::strerror(errno));
    return false;
  }
  // read_ is the full count only once a read has returned 0, so the check belongs there. The time
  // catches a rewrite that kept the length.
  if (static_cast<std::uint64_t>(st.st_size) == read_ && st.st_mtim.tv_sec == modified_.tv_sec &&
      st.st_mtim.tv_nsec == modified_.tv_nsec) {
    return true;
  }
  Fail(ReadFailure::kError, "it was written to while it was read (is it still being copied?)");
  return false;
}

// True does not mean the end was reached: that takes a read returning 0. Asking for exactly 1000
// bytes of a 1000-byte file leaves at_end_ false and the check for changes undone. On failure,
// content may keep bytes already appended.
bool LimitedFile::ReadOn(std::string& content, std::uint64_t n) {
  if (!status_.ok()) return false;
  // At most one byte beyond the limit: enough to tell that a file is larger.
  const std::uint64_t allowed = limit_ + 1 - read_;
  std::uint64_t want = std::min(n, allowed);
  if (size_ > read_) content.reserve(content.size() + static_cast<std::size_t>(std::min(want, size_ - read_)));
  while (want > 0 && !at_end_) {
    const std::size_t start = content.size();
    // A 1000-byte file is first asked for 1000 bytes; then size_ equals read_, and a read of up to
    // 64 KB finds the end or bytes added since.
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(want, size_ > read_ ? size_ - read_ : kBlock));
    content.resize(start + std::max<std::size_t>(step, 1));
    const ssize_t got = ::read(fd_.Get(), content.data() + start, content.size() - start);
    if (got < 0 && errno == EINTR) {
      content.resize(start);
      continue;
    }
    if (got < 0) {
      content.resize(start);
      Fail(ReadFailure::kError, std::strerror(errno));
      return false;
    }
    content.resize(start + static_cast<std::size_t>(got));
    if (got == 0 && !SameAsOpened()) return false;
    if (got == 0) at_end_ = true;
    read_ += static_cast<std::uint64_t>(got);
    want -= static_cast<std::uint64_t>(got);
  }
  if (read_ > limit_) {
    // Reading stopped one byte past the limit, so the total is unknown and 0 leaves it out of the
    // message.
    Fail(ReadFailure::kTooLarge, TooLarge(limit_, 0));
    return false;
  }
  return true;
}

std::string ReadProblemText(const std::string& name, const ReadStatusOfFile& status) {
  switch (status.failure) {
    case ReadFailure::kMissing:
    case ReadFailure::kError:
      return "cannot read " + name + ": " + status.reason;
    case ReadFailure::kNotRegular:
      return "cannot read " + name + ": it " + status.reason;
    case ReadFailure::kNone:
    case ReadFailure::kTooLarge:
      break;
  }
  return name + " " + status.reason;
}

ReadStatusOfFile ReadFileWithin(const std::filesystem::path& path, std::uint64_t limit, std::string& content,
                                bool regular_only) {
  content.clear();
  LimitedFile file(path, limit, regular_only);
  if (!file.ReadOn(content)) content.clear();
  return file.status();
}

std::string OutOfMemoryText(const std::filesystem::path& file, std::string_view doing) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  return "there is not enough memory to " + std::string(doing) + " " + file.string() +
         (ec ? std::string() : " (" + ByteSizeText(size) + ")");
}

std::string ReadTextWithin(const std::filesystem::path& path, std::uint64_t limit, std::string& content) {
  const ReadStatusOfFile status = ReadFileWithin(path, limit, content);
  if (status.ok()) return {};
  // These two reasons start with a verb and need a subject; the others already stand alone.
  const bool about_the_file = status.failure == ReadFailure::kTooLarge || status.failure == ReadFailure::kNotRegular;
  return about_the_file ? "it " + status.reason : status.reason;
}

}  // namespace aero
