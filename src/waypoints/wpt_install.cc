#include "waypoints/wpt_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "store/coding.h"
#include "util/atomic_save.h"
#include "util/fd.h"
#include "util/textfile.h"
#include "waypoints/wpt_files.h"

namespace aero {

namespace {

namespace fs = std::filesystem;

// The marker says only that an install is under way. Recovery takes nothing else
// from it (a data directory may come from someone else, or have been copied while
// an install ran): it derives every name itself from the three known file names.
constexpr std::string_view kMarkerHeader = "AEROSCRIBE WAYPOINT FILES INSTALL 1\n";

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

fs::path MarkerPath(const fs::path& dir) { return dir / kWptInstallMarkerName; }
fs::path MarkerCopyPath(const fs::path& dir) { return dir / (std::string(kWptInstallMarkerName) + ".new"); }
fs::path BackupCopyPath(const fs::path& target) { return BackupPathFor(target).string() + ".new"; }

fs::path DirectoryOf(const fs::path& file) {
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// Written under a name of its own and renamed, so that a marker is whole or absent.
std::string WriteMarker(const fs::path& dir) {
  const fs::path tmp = MarkerCopyPath(dir);
  ::unlink(tmp.c_str());
  UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd) return Reason("cannot write " + tmp.filename().string(), errno);
  if (!WriteFully(fd.Get(), kMarkerHeader) || CommitToDisk(fd.Get()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Reason("cannot write " + tmp.filename().string(), err);
  }
  if (const int err = fd.Close(); err != 0) {
    ::unlink(tmp.c_str());
    return Reason("cannot write " + tmp.filename().string(), err);
  }
  if (::rename(tmp.c_str(), MarkerPath(dir).c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Reason("cannot write " + std::string(kWptInstallMarkerName), err);
  }
  SyncDirectory(dir);
  return {};
}

// Puts one copy in place. Run again after a stop at any point it gives the same
// end: the backup is made under a name of its own and then renamed, so that an
// older NAME.BAK stays until the new one is whole.
std::string InstallOne(const WptInstallStep& step) {
  const std::string name = step.target.filename().string();
  if (!step.existed) {
    if (::renameat2(AT_FDCWD, step.copy.c_str(), AT_FDCWD, step.target.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno == EEXIST) return name + " was made by another program meanwhile (is Aeroscribe running here?)";
    return Reason("cannot put the new " + name + " in place", errno);
  }
  const fs::path bak = BackupPathFor(step.target);
  const fs::path bak_tmp = BackupCopyPath(step.target);
  ::unlink(bak_tmp.c_str());
  if (::link(step.target.c_str(), bak_tmp.c_str()) != 0) {
    // A file system without hard links: a copy of the bytes.
    std::string bytes;
    if (!ReadWholeFile(step.target, bytes)) return Reason("cannot keep " + name + " as " + bak.filename().string(), errno);
    const SaveResult saved = SaveFileAtomically(bak_tmp, bytes);
    if (!saved.ok) return "cannot keep " + name + " as " + bak.filename().string() + ": " + saved.reason;
  }
  if (::rename(bak_tmp.c_str(), bak.c_str()) != 0) {
    const int err = errno;
    ::unlink(bak_tmp.c_str());
    return Reason("cannot keep " + name + " as " + bak.filename().string(), err);
  }
  if (::rename(step.copy.c_str(), step.target.c_str()) != 0) return Reason("cannot put the new " + name + " in place", errno);
  return {};
}

void SyncDirectories(const fs::path& dir, const std::vector<WptInstallStep>& steps) {
  std::vector<fs::path> done;
  auto sync = [&done](const fs::path& d) {
    if (std::find(done.begin(), done.end(), d) != done.end()) return;
    SyncDirectory(d);
    done.push_back(d);
  };
  for (const WptInstallStep& s : steps) sync(DirectoryOf(s.target));
  sync(dir);
}

// Removed before the directories are committed once for the renames and the
// removal together: a marker whose removal is lost names only copies that are
// gone, which the next start passes over.
std::string RemoveMarker(const fs::path& dir) {
  if (::unlink(MarkerPath(dir).c_str()) != 0 && errno != ENOENT) {
    return Reason("cannot remove " + std::string(kWptInstallMarkerName), errno);
  }
  return {};
}

// The three files an install may put in place, with the record length their
// header must give.
struct WaypointFileKind {
  const char* name;
  int record_length;
};
constexpr WaypointFileKind kWaypointFileKinds[] = {{kWptDataFileName, kWaypointRecSize},
                                                   {kWptIdFileName, PageLength(kWptKeyLen)},
                                                   {kWptNameFileName, PageLength(kWptKeyLen)}};

// A copy is put in place only if its header could be the store's own: the record
// length of its kind, a whole number of records, and a free chain head, free
// count and index root that lie inside the file.
std::string HeaderProblem(const fs::path& copy, int record_length) {
  UniqueFd fd(::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0) return Reason("cannot read " + copy.filename().string(), errno);
  if (!S_ISREG(st.st_mode)) return copy.filename().string() + " is not a regular file";
  std::uint8_t header[14] = {};
  if (st.st_size < record_length || st.st_size % record_length != 0 ||
      ::pread(fd.Get(), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
    return copy.filename().string() + " is not a whole waypoint file";
  }
  const std::int64_t count = st.st_size / record_length;
  const std::int32_t first_free = GetI32(header);
  const std::int32_t free_count = GetI32(header + 4);
  const std::int32_t root = GetI32(header + 8);
  const bool sound = GetU16(header + 12) == record_length && first_free >= -1 && first_free < count &&
                     first_free != 0 && free_count >= 0 && free_count < count && root >= 0 && root < count &&
                     (first_free == -1) == (free_count == 0);
  return sound ? std::string() : copy.filename().string() + " has a damaged header";
}

// The copy waiting for `kind` in `dir`, if any: NAME.new beside NAME, a regular
// file of the data directory itself (no link), with a sound header. A file kept
// elsewhere through a link is not completed: its copy lies outside the directory,
// and recovery writes nothing there.
std::string CopyWaitingFor(const fs::path& dir, const WaypointFileKind& kind, WptInstallStep& step) {
  std::error_code ec;
  const fs::path target = dir / kind.name;
  const fs::path copy = dir / (std::string(kind.name) + ".new");
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path behind;
    if (FollowLinks(target, behind) && fs::exists(fs::symlink_status(behind.string() + ".new", ec))) {
      return std::string(kind.name) + " is a link: its new copy " + behind.string() +
             ".new was left where it is (put it in place by hand, or run the rebuild)";
    }
    return {};
  }
  const fs::file_status copy_status = fs::symlink_status(copy, ec);
  if (!fs::exists(copy_status)) return {};  // put in place already, or never part of the install
  if (fs::is_symlink(copy_status)) return copy.filename().string() + " is a link";
  if (std::string problem = HeaderProblem(copy, kind.record_length); !problem.empty()) return problem;
  step = {copy, target, true};
  return {};
}

}  // namespace

WptInstallResult InstallWptFiles(const fs::path& dir, const std::vector<WptInstallStep>& steps,
                                 const std::function<void(std::size_t)>& after_step) {
  WptInstallResult result;
  if (result.problem = WriteMarker(dir); !result.problem.empty()) return result;
  result.marker_written = true;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (result.problem = InstallOne(steps[i]); !result.problem.empty()) return result;
    if (after_step) after_step(i);
  }
  result.problem = RemoveMarker(dir);
  SyncDirectories(dir, steps);
  return result;
}

WptInstallRecovery FinishWptInstall(const fs::path& dir) {
  WptInstallRecovery recovery;
  ::unlink(MarkerCopyPath(dir).c_str());  // a marker never finished: no rename was made
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(MarkerPath(dir), ec))) return recovery;
  recovery.found = true;
  std::string text;
  if (const std::string why = ReadRegularFile(MarkerPath(dir), text); !why.empty()) {
    recovery.problem = std::string(kWptInstallMarkerName) + ": " + why + "; the waypoint files were left as they are";
    return recovery;
  }
  if (text.substr(0, kMarkerHeader.size()) != kMarkerHeader) {
    recovery.problem = std::string(kWptInstallMarkerName) + " cannot be read; the waypoint files were left as they are";
    return recovery;
  }
  // Every copy is judged before any is put in place, so that a bad one leaves
  // all three files as they are.
  std::vector<WptInstallStep> steps;
  for (const WaypointFileKind& kind : kWaypointFileKinds) {
    WptInstallStep step;
    if (recovery.problem = CopyWaitingFor(dir, kind, step); !recovery.problem.empty()) {
      recovery.problem += "; the waypoint files were left as they are";
      return recovery;
    }
    if (!step.copy.empty()) steps.push_back(step);
  }
  for (WptInstallStep step : steps) {
    step.existed = fs::exists(fs::symlink_status(step.target, ec));
    if (recovery.problem = InstallOne(step); !recovery.problem.empty()) return recovery;
  }
  for (const WaypointFileKind& kind : kWaypointFileKinds) ::unlink(BackupCopyPath(dir / kind.name).c_str());
  recovery.problem = RemoveMarker(dir);
  SyncDirectory(dir);
  return recovery;
}

}  // namespace aero
