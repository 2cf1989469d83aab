#include "util/read_within.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "util/fd.h"

namespace aero {

std::string ReadTextWithin(const std::filesystem::path& path, std::uint64_t limit, std::string& content) {
  content.clear();
  // Without blocking: a pipe with no writer must not hold us up before it is seen to be one.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    return "it is larger than " + std::to_string(limit >> 20) + " MB, which no file of its kind is";
  }
  // The size fstat gives, and on to the end: a file may grow while it is read.
  std::size_t have = 0;
  content.resize(static_cast<std::size_t>(st.st_size) + 1);
  for (;;) {
    if (have == content.size()) content.resize(content.size() + (64u << 10));
    const long got = ReadFully(fd.Get(), std::span(reinterpret_cast<std::uint8_t*>(content.data()) + have,
                                                   content.size() - have));
    if (got < 0) return std::strerror(errno);
    have += static_cast<std::size_t>(got);
    if (have > limit) return "it grew beyond " + std::to_string(limit >> 20) + " MB as it was read";
    if (have < content.size()) break;  // the end
  }
  content.resize(have);
  return {};
}

}  // namespace aero
