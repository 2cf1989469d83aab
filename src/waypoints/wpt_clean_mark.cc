#include "waypoints/wpt_clean_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "util/atomic_save.h"
#include "util/fd.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_install.h"

namespace aero {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarkFirstLine = "Aeroscribe waypoint files closed cleanly, mark 1\r\n";
// A mark is a few hundred bytes; anything larger is not one.
constexpr std::size_t kMaxMarkBytes = 1024;

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whether the file's change time can tell a write from none. A filesystem that
// keeps times in whole seconds (ext4 with the small inodes of old filesystems,
// FAT, many network filesystems) or hundredths (exFAT) gives a file written again
// within its tick the very times it had. A change time of a whole number of
// milliseconds is taken for such a one: a fine time is one only once in a million.
bool ChangeTimeIsFine(const struct stat& st) { return st.st_ctim.tv_nsec % 1000000 != 0; }

// The line of one file, from its descriptor (the file its name leads to);
// nullopt when its times cannot vouch for it.
std::optional<std::string> FileLine(const fs::path& path, bool commit) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !ChangeTimeIsFine(st)) return std::nullopt;
  if (commit && CommitToDisk(fd.Get()) != 0) return std::nullopt;
  return path.filename().string() + " device " + std::to_string(st.st_dev) + " inode " + std::to_string(st.st_ino) +
         " size " + std::to_string(st.st_size) + " modified " + std::to_string(Nanoseconds(st.st_mtim)) +
         " changed " + std::to_string(Nanoseconds(st.st_ctim)) + "\r\n";
}

bool Exists(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// The mark as it lies in `dir`: only a regular file of the directory itself.
std::optional<std::string> ReadMark(const fs::path& dir) {
  const fs::path path = dir / kWptCleanMarkName;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > kMaxMarkBytes) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(kMaxMarkBytes + 1);
  const long got = ReadFully(fd.Get(), bytes, 0);
  if (got < 0 || static_cast<std::size_t>(got) > kMaxMarkBytes) return std::nullopt;
  return std::string(bytes.begin(), bytes.begin() + got);
}

}  // namespace

std::optional<std::string> WptCleanMarkText(const fs::path& dir, bool commit) {
  std::string text = kMarkFirstLine;
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    const std::optional<std::string> line = FileLine(dir / name, commit);
    if (!line) return std::nullopt;
    text += *line;
  }
  return text;
}

bool WptFilesClosedCleanly(const fs::path& dir) {
  // A change or an install under way: the files may be half of one.
  if (Exists(dir / kWptJournalName) || Exists(dir / kWptInstallMarkerName)) return false;
  const std::optional<std::string> mark = ReadMark(dir);
  if (!mark) return false;
  const std::optional<std::string> now = WptCleanMarkText(dir);
  return now && *now == *mark;
}

namespace {

// The temporary files of marks whose writing was cut short.
void RemoveLeftTemporaries(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsSaveTemporaryOf(name, kWptCleanMarkName)) ::unlink(it->path().c_str());
  }
}

}  // namespace

bool MarkWptFilesClosedCleanly(const fs::path& dir) {
  RemoveLeftTemporaries(dir);
  const std::optional<std::string> text = WptCleanMarkText(dir, true);
  if (!text) {
    RemoveWptCleanMark(dir);
    return false;
  }
  std::string temp = (dir / kWptCleanMarkName).string() + ".tmp-XXXXXX";
  // mkstemp creates its file exclusively: a link planted under the name is never followed.
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd) {
    RemoveWptCleanMark(dir);
    return false;
  }
  const bool written = WriteFully(fd.Get(), *text) && CommitToDisk(fd.Get()) == 0 && fd.Close() == 0;
  // The rename replaces whatever stands under the mark's name (a link itself,
  // never what it leads to).
  if (!written || ::rename(temp.c_str(), (dir / kWptCleanMarkName).c_str()) != 0) {
    ::unlink(temp.c_str());
    RemoveWptCleanMark(dir);
    return false;
  }
  SyncDirectory(dir);
  return true;
}

void RemoveWptCleanMark(const fs::path& dir) {
  if (::unlink((dir / kWptCleanMarkName).c_str()) == 0) SyncDirectory(dir);
}

}  // namespace aero
