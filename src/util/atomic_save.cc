#include "util/atomic_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace aero {

namespace {

std::string Failure(std::string_view what, const std::filesystem::path& file, int err) {
  return std::string(what) + " " + file.filename().string() + ": " + std::strerror(err);
}

// Writes every byte to fd, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the new content to `tmp` and flushes it to the disk.
SaveResult WriteTemp(const std::filesystem::path& tmp, std::string_view content) {
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return {false, Failure("cannot create", tmp, errno)};
  if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return {false, Failure("cannot write", tmp, err)};
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return {false, Failure("cannot write", tmp, err)};
  }
  return {};
}

// Makes `bak` a copy of `path` as it stands: a hard link where the file system
// allows one, otherwise a byte copy.
SaveResult KeepBackup(const std::filesystem::path& path, const std::filesystem::path& bak) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  if (::unlink(bak.c_str()) != 0 && errno != ENOENT) {
    return {false, Failure("cannot replace the backup", bak, errno)};
  }
  if (::link(path.c_str(), bak.c_str()) == 0) return {};
  std::filesystem::copy_file(path, bak, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return {false, Failure("cannot keep the old file as", bak, ec.value())};
  return {};
}

void SyncDirectory(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename is done; a directory that cannot be synced is no failure
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path TempPathFor(const std::filesystem::path& path) {
  return std::filesystem::path(path.string() + ".tmp");
}

std::filesystem::path BackupPathFor(const std::filesystem::path& path) {
  return std::filesystem::path(path.string() + ".BAK");
}

SaveResult SaveFileAtomically(const std::filesystem::path& path, std::string_view content) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return {false, Failure("cannot replace", path, EISDIR)};
  const std::filesystem::path tmp = TempPathFor(path);
  SaveResult result = WriteTemp(tmp, content);
  if (!result.ok) return result;
  result = KeepBackup(path, BackupPathFor(path));
  if (!result.ok) {
    ::unlink(tmp.c_str());
    return result;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return {false, Failure("cannot replace", path, err)};
  }
  SyncDirectory(path);
  return {};
}

}  // namespace aero
