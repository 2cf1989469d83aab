#include "waypoints/wpt_install.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "util/atomic_save.h"
#include "util/fd.h"
#include "util/textfile.h"

namespace aero {

namespace {

namespace fs = std::filesystem;

// The marker: this first line, then per step the copy, the target and "1" or
// "0" (existed), each ended by a NUL byte, which no path holds.
constexpr std::string_view kMarkerHeader = "AEROSCRIBE WAYPOINT FILES INSTALL 1\n";

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

fs::path MarkerPath(const fs::path& dir) { return dir / kWptInstallMarkerName; }
fs::path MarkerCopyPath(const fs::path& dir) { return dir / (std::string(kWptInstallMarkerName) + ".new"); }
fs::path BackupCopyPath(const fs::path& target) { return BackupPathFor(target).string() + ".new"; }

fs::path DirectoryOf(const fs::path& file) {
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

std::string EncodeMarker(const std::vector<WptInstallStep>& steps) {
  std::string text(kMarkerHeader);
  for (const WptInstallStep& s : steps) {
    for (const std::string& field : {fs::absolute(s.copy).string(), fs::absolute(s.target).string(),
                                     std::string(s.existed ? "1" : "0")}) {
      text += field;
      text += '\0';
    }
  }
  return text;
}

bool DecodeMarker(std::string_view text, std::vector<WptInstallStep>& steps) {
  if (text.substr(0, kMarkerHeader.size()) != kMarkerHeader) return false;
  text.remove_prefix(kMarkerHeader.size());
  std::vector<std::string> fields;
  while (!text.empty()) {
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) return false;
    fields.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (fields.empty() || fields.size() % 3 != 0) return false;
  for (std::size_t i = 0; i < fields.size(); i += 3) {
    if (fields[i + 2] != "0" && fields[i + 2] != "1") return false;
    steps.push_back({fields[i], fields[i + 1], fields[i + 2] == "1"});
  }
  return true;
}

// Written under a name of its own and renamed, so that a marker is whole or absent.
std::string WriteMarker(const fs::path& dir, const std::vector<WptInstallStep>& steps) {
  const fs::path tmp = MarkerCopyPath(dir);
  ::unlink(tmp.c_str());
  UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd) return Reason("cannot write " + tmp.filename().string(), errno);
  if (!WriteFully(fd.Get(), EncodeMarker(steps)) || CommitToDisk(fd.Get()) != 0) {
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

}  // namespace

WptInstallResult InstallWptFiles(const fs::path& dir, const std::vector<WptInstallStep>& steps,
                                 const std::function<void(std::size_t)>& after_step) {
  WptInstallResult result;
  if (result.problem = WriteMarker(dir, steps); !result.problem.empty()) return result;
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
    recovery.problem = std::string(kWptInstallMarkerName) + ": " + why;
    return recovery;
  }
  std::vector<WptInstallStep> steps;
  if (!DecodeMarker(text, steps)) {
    recovery.problem = std::string(kWptInstallMarkerName) + " cannot be read; the waypoint files were left as they are";
    return recovery;
  }
  for (WptInstallStep step : steps) {
    // A copy that is gone was put in place already.
    if (fs::exists(fs::symlink_status(step.copy, ec))) {
      step.existed = fs::exists(fs::symlink_status(step.target, ec));
      if (recovery.problem = InstallOne(step); !recovery.problem.empty()) return recovery;
    }
    ::unlink(BackupCopyPath(step.target).c_str());
  }
  recovery.problem = RemoveMarker(dir);
  SyncDirectories(dir, steps);
  return recovery;
}

}  // namespace aero
