// The one owner of a file descriptor, and the one loop each for reading and
// writing whole buffers, shared by the atomic save, the text files and the store.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace aero {

// Owns a file descriptor and closes it when it goes; -1 is "none".
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return IsOpen(); }
  // Gives the descriptor up without closing it.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held (if any) and takes `fd`.
  void Reset(int fd = -1);
  // Closes the descriptor and reports the close's own error: a write-back error
  // of some file systems shows only here. 0 on success, else the errno.
  int Close();

 private:
  int fd_ = -1;
};

inline constexpr off_t kAtCurrentPosition = -1;

// Reads until `out` is full or the file ends, retrying interrupted and short
// reads; at `offset`, or at the current position for kAtCurrentPosition. Gives
// the number of bytes read, or -1 with errno set.
long ReadFully(int fd, std::span<std::uint8_t> out, off_t offset = kAtCurrentPosition);

// Writes all of `data`, retrying interrupted and short writes. False (with errno
// set) on any failure, a full disk or a file-size limit included: a write that
// transfers nothing is never taken for done.
bool WriteFully(int fd, std::span<const std::uint8_t> data, off_t offset = kAtCurrentPosition);
bool WriteFully(int fd, std::string_view data, off_t offset = kAtCurrentPosition);

// fsync(fd): the file's data and size on disk, so that they survive a power
// failure. 0, or -1 with errno set. The fuzzing build (AERO_NO_FSYNC) skips it:
// a fuzzer runs thousands of inputs a second through the store, never survives
// a power failure, and fsync would be nearly all of its time.
int CommitToDisk(int fd);

// Commits the entries of directory `dir` (a rename done in it) to disk: 0, or
// -1 with errno set. After a rename that is done already, a directory that
// cannot be synced is no failure; a name that must be on disk before anything
// else changes (a journal's) has to check it.
int SyncDirectory(const std::filesystem::path& dir);

}  // namespace aero
