#include "util/fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace aero {

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  const int result = ::close(Release());
  return result == 0 ? 0 : errno;
}

long ReadFully(int fd, std::span<std::uint8_t> out, off_t offset) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::size_t want = out.size() - done;
    const ssize_t n = offset == kAtCurrentPosition
                          ? ::read(fd, out.data() + done, want)
                          : ::pread(fd, out.data() + done, want, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

bool WriteFully(int fd, std::span<const std::uint8_t> data, off_t offset) {
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t want = data.size() - done;
    const ssize_t n = offset == kAtCurrentPosition
                          ? ::write(fd, data.data() + done, want)
                          : ::pwrite(fd, data.data() + done, want, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, std::string_view data, off_t offset) {
  return WriteFully(fd, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
                    offset);
}

int CommitToDisk(int fd) {
#ifdef AERO_NO_FSYNC
  (void)fd;
  return 0;
#else
  return ::fsync(fd);
#endif
}

int SyncDirectory(const std::filesystem::path& dir) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd ? CommitToDisk(fd.Get()) : -1;
}

}  // namespace aero
