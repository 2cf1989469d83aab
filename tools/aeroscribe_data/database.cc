#include "tools/aeroscribe_data/database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "store/coding.h"
#include "store/store.h"
#include "tools/aeroscribe_data/import.h"
#include "util/atomic_save.h"
#include "util/lock_holder.h"
#include "util/program_exit.h"
#include "util/textfile.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_rebuild.h"

namespace aero::tools {

namespace {

namespace fs = std::filesystem;

const char* const kWaypointFileNames[] = {kWptDataFileName, kWptIdFileName, kWptNameFileName};

// Runs store operations; the store's fatal path (which writes KEYSTORE.ERR into
// the data directory) becomes a DataError with the store's code and text.
template <class Body>
void WithStore(Store& store, Body body) {
  std::string error;
  bool reported = false;
  store.StoreFatalHandler = [&](const StoreFatalError& e) {
    error = e.code_and_text;
    reported = e.report_written;
  };
  try {
    body();
  } catch (const ProgramExit&) {
    throw DataError("the keyed file store failed with error " + error +
                    (reported ? " (KEYSTORE.ERR in the data directory says where)" : "") +
                    "; the database is unchanged");
  }
}

// `from` copied to a new file `to`; empty, or the reason it failed (with errno's
// own text, so that a full disk or a size limit is named as such).
std::string CopyBytes(const fs::path& from, const fs::path& to) {
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return std::strerror(errno);
  UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out) return std::strerror(errno);
  struct stat st {};
  if (::fstat(in.Get(), &st) != 0 || ::fchmod(out.Get(), st.st_mode & 07777) != 0) return std::strerror(errno);
  std::vector<std::uint8_t> buf(1 << 16);
  for (;;) {
    const long n = ReadFully(in.Get(), buf);
    if (n < 0) return std::strerror(errno);
    if (n == 0) break;
    if (!WriteFully(out.Get(), std::span<const std::uint8_t>(buf.data(), static_cast<std::size_t>(n)))) {
      return std::strerror(errno);
    }
  }
  if (const int err = out.Close(); err != 0) return std::strerror(err);
  return {};
}

// Each waypoint file as it is replaced: the file its name leads to, so that a
// database kept elsewhere through links is written there and the links stay.
fs::path Behind(const fs::path& file) {
  fs::path target;
  if (!FollowLinks(file, target)) {
    throw DataError("cannot follow the link " + file.string() + ": " + std::strerror(errno));
  }
  return target;
}

// The copies of a command ended by a signal (Ctrl-C, kill, the terminal closing)
// are removed by the handler before the command ends as the signal would end it;
// the names are kept where a signal handler may read them.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
char g_copies[3][PATH_MAX];
volatile std::sig_atomic_t g_copy_count = 0;

void RemoveCopiesAndEnd(int sig) {
  for (int i = 0; i < g_copy_count; ++i) ::unlink(g_copies[i]);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// The copies being made beside the files they replace (a rename does not cross
// file systems), removed unless they were put in place.
class TempFiles {
 public:
  explicit TempFiles(const fs::path& dir) {
    for (const char* name : kWaypointFileNames) {
      targets_.push_back(Behind(dir / name));
      paths_.push_back(targets_.back().string() + ".new");
    }
    for (const fs::path& p : paths_) {
      std::error_code ignored;
      fs::remove(p, ignored);
    }
    g_copy_count = 0;
    for (std::size_t i = 0; i < paths_.size() && paths_[i].native().size() < PATH_MAX; ++i) {
      std::strcpy(g_copies[i], paths_[i].c_str());
      g_copy_count = static_cast<int>(i + 1);
    }
    struct sigaction action {};
    action.sa_handler = RemoveCopiesAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &action, &previous_[i]);
    }
  }
  ~TempFiles() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previous_[i], nullptr);
    g_copy_count = 0;
    for (const fs::path& p : paths_) {
      std::error_code ignored;
      fs::remove(p, ignored);
    }
  }
  TempFiles(const TempFiles&) = delete;
  TempFiles& operator=(const TempFiles&) = delete;
  const fs::path& data() const { return paths_[0]; }
  const fs::path& id() const { return paths_[1]; }
  const fs::path& name() const { return paths_[2]; }
  // The files the copies replace.
  const fs::path& data_target() const { return targets_[0]; }
  const fs::path& id_target() const { return targets_[1]; }
  const fs::path& name_target() const { return targets_[2]; }
  // Flushes the directories of the files replaced.
  void SyncTargetDirectories() const {
    std::vector<fs::path> done;
    for (const fs::path& t : targets_) {
      const fs::path parent = t.parent_path().empty() ? fs::path(".") : t.parent_path();
      if (std::find(done.begin(), done.end(), parent) != done.end()) continue;
      SyncDirectory(parent);
      done.push_back(parent);
    }
  }

 private:
  std::vector<fs::path> targets_;
  std::vector<fs::path> paths_;
  struct sigaction previous_[std::size(kEndingSignals)] {};
};

void CheckCopies(const TempFiles& tmp) {
  const auto findings = CheckWaypointFiles(tmp.data(), tmp.id(), tmp.name());
  if (findings.empty()) return;
  throw DataError("the new waypoint files fail their check (" + FindingText(findings.front()) +
                  "); the database is unchanged");
}

// Puts the copy `tmp` in place of `target`, keeping the old file as NAME.BAK.
// Where the target did not exist it must still not: a file made meanwhile (the
// program started on the directory) is never replaced.
void Install(const fs::path& tmp, const fs::path& target, bool existed) {
  if (existed) {
    // The backup is made under a name of its own and then renamed, so that an
    // older NAME.BAK stays until the new one is whole.
    const fs::path bak = BackupPathFor(target);
    const fs::path bak_tmp = bak.string() + ".new";
    std::error_code ec;
    fs::remove(bak_tmp, ec);
    if (::link(target.c_str(), bak_tmp.c_str()) != 0) {
      if (const std::string failed = CopyBytes(target, bak_tmp); !failed.empty()) {
        fs::remove(bak_tmp, ec);
        throw DataError("cannot keep " + target.filename().string() + " as " + bak.filename().string() + ": " + failed);
      }
    }
    if (::rename(bak_tmp.c_str(), bak.c_str()) != 0) {
      throw DataError("cannot keep " + target.filename().string() + " as " + bak.filename().string() + ": " +
                      std::strerror(errno));
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
      throw DataError("cannot put the new " + target.filename().string() + " in place: " + std::strerror(errno));
    }
    return;
  }
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    if (err == EEXIST) {
      throw DataError(target.filename().string() +
                      " was made by another program while the import ran (is Aeroscribe running here?)");
    }
    throw DataError("cannot put the new " + target.filename().string() + " in place: " + std::strerror(err));
  }
}

// The data file first: until the new indexes follow, the old ones lack at worst
// the new records, which check reports and rebuild mends, and lose nothing.
void InstallAll(const TempFiles& tmp, const WaypointFilesPresent& present) {
  Install(tmp.data(), tmp.data_target(), present.data);
  Install(tmp.id(), tmp.id_target(), present.id);
  Install(tmp.name(), tmp.name_target(), present.name);
  tmp.SyncTargetDirectories();
}

}  // namespace

WaypointFilesLock::WaypointFilesLock(const fs::path& dir, bool files) {
  auto fail = [this](const std::string& message) {
    fds_.clear();
    throw DataError(message);
  };
  // Name the holder: the program is quit, another aeroscribe-data waited for.
  auto in_use = [](const fs::path& held) {
    const std::string holder = DescribeLockHolder(held);
    if (holder.rfind("aeroscribe-data", 0) == 0) return " is in use: " + holder + ". Let it finish, then try again.";
    if (holder.empty() || holder.rfind("Aeroscribe", 0) == 0) {
      const auto process = holder.find("(process");
      return " is in use: Aeroscribe has the waypoint files open" +
             (process == std::string::npos ? std::string() : " " + holder.substr(process)) + ". Quit it, then try again.";
    }
    return " is in use: " + holder + " holds its lock. Try again when it has ended.";
  };
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_fd) fail("cannot open the data directory " + dir.string() + ": " + std::strerror(errno));
  fds_.push_back(std::move(dir_fd));
  if (::flock(fds_.back().Get(), LOCK_EX | LOCK_NB) != 0) fail("the data directory " + dir.string() + in_use(dir));
  for (const char* name : kWaypointFileNames) {
    const fs::path path = dir / name;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
      if (errno == ENOENT) continue;
      fail("cannot open " + path.string() + ": " + std::strerror(errno));
    }
    fds_.push_back(std::move(fd));
    if (::flock(fds_.back().Get(), LOCK_EX | LOCK_NB) != 0) fail(std::string(name) + " in " + dir.string() + in_use(path));
  }
  if (!files) fds_.resize(1);  // the directory's lock only
}

WaypointFilesPresent FindWaypointFiles(const fs::path& dir) {
  std::error_code ec;
  return {fs::exists(dir / kWptDataFileName, ec), fs::exists(dir / kWptIdFileName, ec),
          fs::exists(dir / kWptNameFileName, ec)};
}

StoredWaypoints ReadStoredWaypoints(const fs::path& dir) {
  StoredWaypoints stored;
  std::string bytes;
  if (!ReadWholeFile(dir / kWptDataFileName, bytes)) return stored;
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::int32_t records = static_cast<std::int32_t>(bytes.size() / kWaypointRecSize);
  if (records < 1) return stored;
  std::vector<bool> free(static_cast<std::size_t>(records), false);
  for (std::int32_t p = GetI32(b); p >= 1 && p < records && !free[p];
       p = GetI32(b + static_cast<std::size_t>(p) * kWaypointRecSize)) {
    free[p] = true;
  }
  for (std::int32_t n = 1; n < records; ++n) {
    if (free[n]) continue;
    const auto* rec = b + static_cast<std::size_t>(n) * kWaypointRecSize;
    if (GetI32(rec) != 0) continue;
    WaypointRec w = DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize>(rec, kWaypointRecSize));
    // The lower record of two with one identifier is the one reached by it.
    stored.by_ident.emplace(w.Ident, stored.records.size());
    stored.records.emplace_back(n, std::move(w));
  }
  return stored;
}

MergePlan PlanMerge(const StoredWaypoints& stored, const std::vector<WaypointRec>& incoming, bool replace) {
  MergePlan plan;
  for (const WaypointRec& in : incoming) {
    const auto it = stored.by_ident.find(in.Ident);
    if (it == stored.by_ident.end()) {
      plan.add.push_back(in);
      plan.add.back().Status = 0;
      continue;
    }
    if (!replace) {
      plan.present.push_back(in.Ident);
      continue;
    }
    const auto& [ref, old] = stored.records[it->second];
    WaypointRec rec = in;
    rec.Status = 0;
    // Compared as stored, so that a value and its 6-byte real count as the same.
    if (EncodeWaypoint(old) == EncodeWaypoint(rec)) {
      ++plan.unchanged;
    } else {
      plan.replace.emplace_back(ref, std::move(rec));
    }
  }
  return plan;
}

void ApplyMerge(const fs::path& dir, const MergePlan& plan, const ProgressFn& progress) {
  const WaypointFilesPresent present = FindWaypointFiles(dir);
  TempFiles tmp(dir);
  if (present.data) {
    if (const std::string failed = CopyBytes(tmp.data_target(), tmp.data()); !failed.empty()) {
      throw DataError("cannot copy " + std::string(kWptDataFileName) + ": " + failed);
    }
  }
  const std::size_t total = plan.add.size() + plan.replace.size();
  std::size_t done = 0;
  Store store(dir);
  WithStore(store, [&] {
    WaypointFiles f;
    if (present.data) {
      OpenFile(store, f.WptFile, tmp.data(), kWaypointRecSize);
    } else {
      MakeFile(store, f.WptFile, tmp.data(), kWaypointRecSize);
    }
    if (!store.StoreOK) throw DataError("cannot create " + tmp.data().string());
    MakeIndex(store, f.WptIdIndex, tmp.id(), kWptKeyLen, 0);
    MakeIndex(store, f.WptNameIndex, tmp.name(), kWptKeyLen, 1);
    for (const auto& [ref, rec] : plan.replace) {
      PutWaypoint(f.WptFile, ref, rec);
      if (progress && (++done & 1023) == 0) progress(done, total);
    }
    for (const WaypointRec& rec : plan.add) {
      std::int32_t ref = 0;
      AddWaypoint(f.WptFile, ref, rec);
      if (progress && (++done & 1023) == 0) progress(done, total);
    }
    RebuildWptIndexes(f);
    CloseFile(f.WptFile);
    CloseIndex(f.WptIdIndex);
    CloseIndex(f.WptNameIndex);
  });
  if (progress) progress(total, total);
  CheckCopies(tmp);
  InstallAll(tmp, present);
}

RebuildSummary RebuildDatabase(const fs::path& dir, const ProgressFn& progress) {
  const WaypointFilesPresent present = FindWaypointFiles(dir);
  if (!present.data) throw DataError("there is no " + std::string(kWptDataFileName) + " in " + dir.string() + " to rebuild from");
  // Refuses while the program runs, and keeps it from starting until the new
  // indexes are in place.
  WaypointFilesLock lock(dir, false);
  TempFiles tmp(dir);
  RebuildSummary summary;
  Store store(dir);
  WithStore(store, [&] {
    WaypointFiles f;
    // The data file is only read.
    OpenFile(store, f.WptFile, dir / kWptDataFileName, kWaypointRecSize);
    MakeIndex(store, f.WptIdIndex, tmp.id(), kWptKeyLen, 0);
    MakeIndex(store, f.WptNameIndex, tmp.name(), kWptKeyLen, 1);
    const std::size_t records = static_cast<std::size_t>(RecordCount(f.WptFile));
    const WptRebuildCounts counts = RebuildWptIndexes(f, [&](std::int32_t n) {
      if (progress && (n & 1023) == 0) progress(static_cast<std::size_t>(n), records);
    });
    summary.indexed = counts.indexed;
    summary.duplicate_idents = counts.duplicate_idents;
    CloseIndex(f.WptIdIndex);
    CloseIndex(f.WptNameIndex);
    const auto findings = CheckWaypointFiles(dir / kWptDataFileName, tmp.id(), tmp.name());
    // The data file's own problems are not the indexes'; only index findings stop us.
    for (const CheckFinding& finding : findings) {
      if (finding.file != kWptDataFileName) {
        throw DataError("the rebuilt indexes fail their check (" + FindingText(finding) + "); nothing was changed");
      }
    }
    Install(tmp.id(), tmp.id_target(), present.id);
    Install(tmp.name(), tmp.name_target(), present.name);
    tmp.SyncTargetDirectories();
    CloseFile(f.WptFile);
  });
  if (progress) progress(1, 1);
  return summary;
}

void DeleteStoredRecord(const fs::path& dir, std::int32_t ref) {
  const WaypointFilesPresent present = FindWaypointFiles(dir);
  if (!present.data) throw DataError("there is no " + std::string(kWptDataFileName) + " in " + dir.string());
  TempFiles tmp(dir);
  if (const std::string failed = CopyBytes(tmp.data_target(), tmp.data()); !failed.empty()) {
    throw DataError("cannot copy " + std::string(kWptDataFileName) + ": " + failed);
  }
  Store store(dir);
  WithStore(store, [&] {
    WaypointFiles f;
    OpenFile(store, f.WptFile, tmp.data(), kWaypointRecSize);
    MakeIndex(store, f.WptIdIndex, tmp.id(), kWptKeyLen, 0);
    MakeIndex(store, f.WptNameIndex, tmp.name(), kWptKeyLen, 1);
    DeleteRec(f.WptFile, ref);
    RebuildWptIndexes(f);
    CloseFile(f.WptFile);
    CloseIndex(f.WptIdIndex);
    CloseIndex(f.WptNameIndex);
  });
  // Other records sharing an identifier are the pilot's to sort out, one by one.
  for (const CheckFinding& finding : CheckWaypointFiles(tmp.data(), tmp.id(), tmp.name())) {
    if (finding.shares_ident_with != 0) continue;
    throw DataError("the new waypoint files fail their check (" + FindingText(finding) + "); the database is unchanged");
  }
  InstallAll(tmp, present);
}

}  // namespace aero::tools
