// Putting new waypoint files in place of the old ones so that a stop at any
// moment (a kill, a power failure) never leaves new data with old indexes.
//
// The copies are made beside the files they replace, checked and committed to
// disk first. Before the first rename a marker, WPTFILES.INSTALL in the data
// directory, says that an install is under way; each file is then kept as
// NAME.BAK and replaced by its copy NAME.new, and the marker goes when the last is
// in place. FinishWptInstall, which each program runs on its data directory
// before it opens the waypoint files, completes such an install from where it
// stopped. It trusts nothing in the directory but the marker's first line: the
// names are the three known ones, and a copy is put in place only if it is a
// regular file of the directory itself whose header is sound.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace aero {

inline constexpr const char* kWptInstallMarkerName = "WPTFILES.INSTALL";

struct WptInstallStep {
  std::filesystem::path copy;    // the new file, whole and checked
  std::filesystem::path target;  // the file it replaces, links followed
  bool existed = false;          // the target was there when the copy was made
};

struct WptInstallResult {
  bool marker_written = false;  // from here on the copies belong to the install
  std::string problem;          // empty when every copy is in place
};

// Writes the marker and puts the copies in place in the order given, each old
// file kept as NAME.BAK. The copies are whole and committed to disk already (the
// store's CloseFile and CloseIndex commit what they close). A target that did not exist
// must still not: a file made meanwhile is never replaced. `after_step`, when
// given, runs after each copy is in place with its position in `steps` (tests
// stop the process there). The caller holds the data directory's lock.
WptInstallResult InstallWptFiles(const std::filesystem::path& dir, const std::vector<WptInstallStep>& steps,
                                 const std::function<void(std::size_t)>& after_step = {});

struct WptInstallRecovery {
  bool found = false;    // a marker was there: an install had been stopped
  std::string problem;   // empty when it was completed (or there was none)
};

// Completes the install that a marker in `dir` announces, if there is one, with
// the copies NAME.new of the three waypoint files found in `dir`. When a copy is
// a link, not a regular file, or has a damaged header, nothing is renamed and the
// problem says why. The caller holds the data directory's lock, so that no
// install is running.
WptInstallRecovery FinishWptInstall(const std::filesystem::path& dir);

}  // namespace aero
