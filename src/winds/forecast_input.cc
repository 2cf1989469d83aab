/*
 * Opens or reads a forecast's input and turns failures into WindsError. OpenForecastInput tests
 * the opened descriptor and hands it to the caller, while ReadForecastInput leaves the bounded
 * reading to ReadFileWithin and translates its status. Both word an oversized file through
 * TooLarge.
 */
#include "winds/forecast_input.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "util/bounded_read.h"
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
  // fstat asks the open descriptor, not the path, so the file tested is the one returned even if
  // the path is replaced meanwhile.
  if (!fd || ::fstat(fd.Get(), &st) != 0) throw WindsError("cannot read " + path.string() + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw WindsError("cannot read " + path.string() + ": not a file");
  if (static_cast<std::uintmax_t>(st.st_size) > limit) TooLarge(path, limit, too_large);
  // Not blocking was wanted for the open alone; the caller gets a descriptor with ordinary
  // blocking reads.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::string ReadForecastInput(const std::filesystem::path& path, std::uintmax_t limit, const std::string& too_large) {
  std::string content;
  ReadStatusOfFile status;
  try {
    status = NameFileWhenOutOfMemory(path, "read", [&] { return ReadFileWithin(path, limit, content); });
  } catch (const OutOfMemory& short_of_memory) {
    throw WindsError(short_of_memory.what());
  }
  if (status.failure == ReadFailure::kTooLarge) TooLarge(path, limit, too_large);
  if (!status.ok()) throw WindsError(ReadProblemText(path.string(), status));
  return content;
}

}  // namespace aero
