#include "util/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "util/fd.h"

namespace aero {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::string_view kBackupSuffix = ".BAK";
constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links

std::string Failure(std::string_view what, const fs::path& file, int err) {
  return std::string(what) + " " + file.filename().string() + ": " + std::strerror(err);
}

// An unpredictable temporary name beside `base`, made exclusively: never a file
// or link that is already there.
UniqueFd MakeTemporary(const fs::path& base, fs::path& made) {
  std::string pattern = base.string() + std::string(kTempMark) + "XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) made = pattern;
  return UniqueFd(fd);
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix.push_back(kChars[random() % (sizeof kChars - 1)]);
  return suffix;
}

// Removes what a killed save of `target` left: its temporary files and those of
// its backup. unlink never follows a link, so a planted one is only removed.
void RemoveStaleTemporaries(const fs::path& target) {
  std::error_code ec;
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string name = target.filename().string();
  const std::string bak = name + std::string(kBackupSuffix);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!IsSaveTemporaryOf(entry, name) && !IsSaveTemporaryOf(entry, bak)) continue;
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
    ::unlink(it->path().c_str());
  }
}

// The mode, owner and group the new file takes: the old file's, or for a new
// file what the umask leaves of rw-r--r--.
struct FileIdentity {
  bool exists = false;
  mode_t mode = 0644;
  uid_t uid = 0;
  gid_t gid = 0;
};

FileIdentity IdentityOf(const fs::path& target) {
  FileIdentity id;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    id.exists = true;
    id.mode = st.st_mode & 07777;
    id.uid = st.st_uid;
    id.gid = st.st_gid;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    id.mode = 0644 & ~mask;
  }
  return id;
}

// Gives the writer's pieces to `fd`.
bool WritePieces(int fd, const PieceWriter& write) {
  bool written = true;
  const bool done = write([fd, &written](std::string_view piece) { return written = WriteFully(fd, piece); });
  return done && written;
}

SaveResult WriteTemporary(const fs::path& target, const FileIdentity& id, const PieceWriter& write, fs::path& tmp) {
  UniqueFd fd = MakeTemporary(target, tmp);
  if (!fd) return {false, Failure("cannot create a temporary file for", target, errno)};
  if (::fchmod(fd.Get(), id.mode) != 0) return {false, Failure("cannot write", target, errno)};
  if (id.exists && (id.uid != ::geteuid() || id.gid != ::getegid())) {
    // Keeps the owner where the program may (run by root for another user);
    // where it may not, the file is saved under the program's own.
    const int kept_owner = ::fchown(fd.Get(), id.uid, id.gid);
    (void)kept_owner;
  }
  if (!WritePieces(fd.Get(), write) || CommitToDisk(fd.Get()) != 0) return {false, Failure("cannot write", target, errno)};
  if (int err = fd.Close(); err != 0) return {false, Failure("cannot write", target, err)};
  return {};
}

// A copy of `target` under a temporary name, for a file system without hard links.
SaveResult CopyToTemporary(const fs::path& target, const fs::path& bak, fs::path& made) {
  UniqueFd in(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return {false, Failure("cannot read", target, errno)};
  UniqueFd out = MakeTemporary(bak, made);
  if (!out) return {false, Failure("cannot keep the old file as", bak, errno)};
  std::vector<std::uint8_t> buf(65536);
  for (;;) {
    const long n = ReadFully(in.Get(), buf);
    if (n < 0) return {false, Failure("cannot read", target, errno)};
    if (n == 0) break;
    if (!WriteFully(out.Get(), std::span<const std::uint8_t>(buf.data(), static_cast<std::size_t>(n)))) {
      return {false, Failure("cannot keep the old file as", bak, errno)};
    }
  }
  if (CommitToDisk(out.Get()) != 0) return {false, Failure("cannot keep the old file as", bak, errno)};
  if (int err = out.Close(); err != 0) return {false, Failure("cannot keep the old file as", bak, err)};
  return {};
}

// The old file also under a temporary name beside NAME.BAK: a hard link where
// the file system allows one, otherwise a copy.
SaveResult PrepareBackup(const fs::path& target, const fs::path& bak, fs::path& made) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path name = bak.string() + std::string(kTempMark) + RandomSuffix();
    if (::link(target.c_str(), name.c_str()) == 0) {
      made = name;
      return {};
    }
    if (errno == EEXIST) continue;
    if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == EOPNOTSUPP) break;
    return {false, Failure("cannot keep the old file as", bak, errno)};
  }
  return CopyToTemporary(target, bak, made);
}

// A save killed after its backup step leaves NAME.BAK a hard link of NAME itself;
// renaming another link of that file over it would do nothing. (A symbolic link
// at NAME.BAK is never the backup: it is replaced.)
bool IsHardLinkOf(const fs::path& bak, const fs::path& target) {
  struct stat sb {}, st {};
  return ::lstat(bak.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && ::stat(target.c_str(), &st) == 0 &&
         sb.st_dev == st.st_dev && sb.st_ino == st.st_ino;
}

void SyncDirectoryOf(const fs::path& path) {
  const fs::path dir = path.parent_path();
  SyncDirectory(dir.empty() ? fs::path(".") : dir);
}

// Removes the temporary files of this save unless they have been renamed.
struct Temporaries {
  ~Temporaries() {
    if (!file.empty()) ::unlink(file.c_str());
    if (!backup.empty()) ::unlink(backup.c_str());
  }
  fs::path file;
  fs::path backup;
};

// A target that exists and is not a regular file or a directory: a device, a
// FIFO, a socket, or a pipe reached through /dev/stdout.
bool IsSpecialFile(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Such a target is written through and never renamed, replaced or backed up:
// replacing /dev/null with a file, or a pipe's reader never seeing a byte, would
// be the fault. It is opened by the name given, so that the kernel resolves the
// links (those of /proc/self/fd name no file of their own). The open does not
// wait for a FIFO's reader: none is a failure, not a hang.
SaveResult WriteThrough(const fs::path& path, const PieceWriter& write) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    return {false, Failure("cannot write", path, errno) + (errno == ENXIO ? " (nothing reads the pipe)" : "")};
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return {false, Failure("cannot write", path, errno)};
  }
  if (!WritePieces(fd.Get(), write)) return {false, Failure("cannot write", path, errno)};
  if (int err = fd.Close(); err != 0) return {false, Failure("cannot write", path, err)};
  return {};
}

}  // namespace

bool FollowLinks(const fs::path& path, fs::path& target) {
  target = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    fs::path next(std::string(buf.data(), static_cast<std::size_t>(n)));
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  errno = ELOOP;
  return false;
}

bool IsSaveTemporaryOf(std::string_view file_name, std::string_view name) {
  // NAME.tmp is the fixed name that saves of earlier versions used.
  if (file_name.size() == name.size() + 4 && file_name.substr(0, name.size()) == name &&
      file_name.substr(name.size()) == ".tmp") {
    return true;
  }
  if (file_name.size() != name.size() + kTempMark.size() + 6) return false;
  return file_name.substr(0, name.size()) == name && file_name.substr(name.size(), kTempMark.size()) == kTempMark;
}

fs::path BackupPathFor(const fs::path& path) { return fs::path(path.string() + std::string(kBackupSuffix)); }

SaveResult SaveFileAtomically(const fs::path& path, std::string_view content, const SaveStepObserver& after_step) {
  return SaveFileAtomicallyInPieces(path, [content](const PieceSink& put) { return put(content); }, after_step);
}

SaveResult SaveFileAtomicallyInPieces(const fs::path& path, const PieceWriter& write, const SaveStepObserver& after_step) {
  auto step = [&after_step](SaveStep s) {
    if (after_step) after_step(s);
  };
  if (IsSpecialFile(path)) return WriteThrough(path, write);
  fs::path target;
  if (!FollowLinks(path, target)) return {false, Failure("cannot follow the link", path, errno)};
  std::error_code ec;
  if (fs::is_directory(target, ec)) return {false, Failure("cannot replace", path, EISDIR)};
  RemoveStaleTemporaries(target);

  const FileIdentity id = IdentityOf(target);
  Temporaries temps;
  if (SaveResult r = WriteTemporary(target, id, write, temps.file); !r.ok) return r;
  step(SaveStep::kTemporaryWritten);

  const fs::path bak = BackupPathFor(target);
  if (id.exists && !IsHardLinkOf(bak, target)) {
    if (SaveResult r = PrepareBackup(target, bak, temps.backup); !r.ok) return r;
    step(SaveStep::kBackupPrepared);
    if (::rename(temps.backup.c_str(), bak.c_str()) != 0) return {false, Failure("cannot replace", bak, errno)};
    temps.backup.clear();
    step(SaveStep::kBackupReplaced);
  }
  if (::rename(temps.file.c_str(), target.c_str()) != 0) return {false, Failure("cannot replace", path, errno)};
  temps.file.clear();
  step(SaveStep::kFileReplaced);
  SyncDirectoryOf(target);
  return {};
}

}  // namespace aero
