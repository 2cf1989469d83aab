#include "winds/forecast_input.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <span>

#include "winds/forecast.h"
#include "winds/forecast_limits.h"

namespace aero {
namespace {

[[noreturn]] void TooLarge(const std::filesystem::path& path, std::uintmax_t limit, const std::string& too_large) {
  throw WindsError(path.string() + " is larger than " + LimitText(limit) + too_large);
}

}  // namespace

UniqueFd OpenForecastInput(const std::filesystem::path& path, std::uintmax_t limit, const std::string& too_large) {
  // Without blocking: a pipe with no writer is seen to be one instead of holding us up.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0) throw WindsError("cannot read " + path.string() + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw WindsError("cannot read " + path.string() + ": not a file");
  if (static_cast<std::uintmax_t>(st.st_size) > limit) TooLarge(path, limit, too_large);
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::string ReadForecastInput(const std::filesystem::path& path, std::uintmax_t limit, const std::string& too_large) {
  const UniqueFd fd = OpenForecastInput(path, limit, too_large);
  struct stat st {};
  ::fstat(fd.Get(), &st);
  std::string content;
  try {
    // One read of the size fstat gave, and a byte more to see the end; a file
    // grown since is read on up to a byte beyond the limit.
    std::size_t have = 0;
    content.resize(static_cast<std::size_t>(st.st_size) + 1);
    for (;;) {
      const long n = ReadFully(fd.Get(), std::span(reinterpret_cast<std::uint8_t*>(content.data()) + have,
                                                   content.size() - have));
      if (n < 0) throw WindsError("cannot read " + path.string() + ": " + std::strerror(errno));
      have += static_cast<std::size_t>(n);
      if (have < content.size()) break;
      if (have > limit) TooLarge(path, limit, too_large);
      content.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(limit + 1, content.size() * 2)));
    }
    content.resize(have);
  } catch (const std::bad_alloc&) {
    throw WindsError("not enough memory to read " + path.string() + " (" + std::to_string(st.st_size) + " bytes)");
  }
  return content;
}

}  // namespace aero
