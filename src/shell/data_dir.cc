#include "shell/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "aircraft/aircraft_file.h"
#include "routes/routings_file.h"
#include "util/lock_holder.h"
#include "waypoints/wpt_files.h"
#include "weightbalance/wb_file.h"

namespace aero {

namespace fs = std::filesystem;

namespace {

// Names the holder when it can be told ("aeroscribe-data is importing"), so the
// pilot knows whether to wait or to quit another copy.
std::string InUse(const fs::path& dir, const fs::path& held) {
  const std::string holder = DescribeLockHolder(held);
  if (holder.empty()) return "the data directory " + dir.string() + " is in use by another copy of Aeroscribe";
  return "the data directory " + dir.string() + " is in use: " + holder;
}

std::string CannotWrite(const std::string& what, int err) { return "cannot write " + what + ": " + std::strerror(err); }

// Another program holding the store's lock on a waypoint file (a copy of the
// program that took no directory lock, or the data tool at work).
bool HeldByAnother(const fs::path& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return false;
  return ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

const char* const kDataFiles[] = {kAircraftFileName, kWbFileName,    kRoutingFileName,
                                 kWptDataFileName,  kWptIdFileName, kWptNameFileName};

}  // namespace

DataDirClaim ClaimDataDirectory(const fs::path& dir) {
  DataDirClaim claim;
  claim.lock.Reset(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!claim.lock) {
    claim.problem = "cannot open the data directory " + dir.string() + ": " + std::strerror(errno);
    return claim;
  }
  if (::flock(claim.lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    claim.problem = errno == EWOULDBLOCK ? InUse(dir, dir)
                                         : "cannot lock the data directory " + dir.string() + ": " + std::strerror(errno);
    return claim;
  }
  // Only regular files are data files: a directory would end in the store's
  // fatal window, a pipe would block the loader for ever and a device such as
  // /dev/zero would be read without end.
  for (const char* name : kDataFiles) {
    const fs::path file = dir / name;
    struct stat link {}, st {};
    if (::lstat(file.c_str(), &link) != 0) continue;
    if (::stat(file.c_str(), &st) != 0) {
      claim.problem = "cannot follow the link " + file.string() + ": " + std::strerror(errno);
      return claim;
    }
    if (!S_ISREG(st.st_mode)) {
      claim.problem = "cannot use " + file.string() + ": " +
                      (S_ISDIR(st.st_mode) ? "it is a directory" : "it is a device, a pipe or a socket") +
                      ", not a file";
      return claim;
    }
  }
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    if (HeldByAnother(dir / name)) {
      claim.problem = InUse(dir, dir / name);
      return claim;
    }
  }
  // Saves make their temporary files beside the data files, and the store makes
  // missing files: the directory itself must be writable.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    claim.problem = CannotWrite("in the data directory " + dir.string(), errno);
    return claim;
  }
  for (const char* name : kDataFiles) {
    const fs::path file = dir / name;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) continue;
    if (::access(file.c_str(), R_OK | W_OK) != 0) {
      claim.problem = CannotWrite(file.string(), errno);
      return claim;
    }
    // A table kept elsewhere through a link is saved beside the file it names.
    const fs::path target = fs::canonical(file, ec);
    if (!ec && target.parent_path() != fs::canonical(dir, ec) && ::access(target.parent_path().c_str(), W_OK | X_OK) != 0) {
      claim.problem = CannotWrite("in the directory " + target.parent_path().string() + " of " + name, errno);
      return claim;
    }
  }
  return claim;
}

}  // namespace aero
