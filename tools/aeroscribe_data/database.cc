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
#include <optional>
#include <system_error>
#include <tuple>

#include "store/coding.h"
#include "store/free_chain.h"
#include "store/index_walk.h"
#include "store/journal.h"
#include "store/store.h"
#include "tools/aeroscribe_data/import.h"
#include "util/atomic_save.h"
#include "util/bounded_read.h"
#include "util/lock_holder.h"
#include "util/program_exit.h"
#include "util/textfile.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_install.h"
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
    if (kept_) return;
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
  // The copies belong to an install from now on: neither the signal handler nor
  // the destructor removes them.
  void Keep() {
    g_copy_count = 0;
    kept_ = true;
  }

 private:
  std::vector<fs::path> targets_;
  std::vector<fs::path> paths_;
  struct sigaction previous_[std::size(kEndingSignals)] {};
  bool kept_ = false;
};

void CheckCopies(const TempFiles& tmp) {
  const auto findings = CheckWaypointFiles(tmp.data(), tmp.id(), tmp.name());
  if (findings.empty()) return;
  throw DataError("the new waypoint files fail their check (" + FindingText(findings.front()) +
                  "); the database is unchanged");
}

// Puts the copies in place through the install that a stop at any moment leaves
// recoverable. The ending signals wait meanwhile: their handler would remove
// copies that the install's marker names.
void InstallCopies(const fs::path& dir, TempFiles& tmp, std::vector<WptInstallStep> steps) {
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (const int sig : kEndingSignals) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  const WptInstallResult result = InstallWptFiles(dir, steps);
  if (result.marker_written) tmp.Keep();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (result.problem.empty()) return;
  if (!result.marker_written) throw DataError(result.problem + "; the database is unchanged");
  throw DataError(result.problem + "; the install stopped half-way and is completed the next time Aeroscribe or " +
                  "aeroscribe-data starts on " + dir.string());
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

bool FinishInstall(const fs::path& dir) {
  const WptInstallRecovery recovery = FinishWptInstall(dir);
  if (!recovery.problem.empty()) {
    throw DataError("an install of new waypoint files in " + dir.string() + " was stopped half-way and cannot be " +
                    "completed: " + recovery.problem);
  }
  return recovery.found;
}

bool UndoCutShortChange(const fs::path& dir) {
  const JournalRecovery recovery = RecoverWptJournal(dir);
  if (!recovery.problem.empty()) throw DataError(recovery.problem);
  return recovery.found;
}

struct DatabaseChange::SignalsHeld {
  SignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : kEndingSignals) sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &previous);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  sigset_t previous;
};

DatabaseChange::DatabaseChange(const fs::path& dir)
    : dir_(dir),
      whole_before_(WptFilesClosedCleanly(dir)),
      known_whole_(whole_before_),
      held_(std::make_unique<SignalsHeld>()),
      store_(std::make_unique<Store>(dir)),
      journal_(std::make_unique<RollbackJournal>(*store_, WptJournalNames(dir))) {}

DatabaseChange::~DatabaseChange() {
  journal_.reset();  // rolled back unless committed, before a waiting signal ends the command
  store_.reset();
}

void DatabaseChange::StopIfEnding() {
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return;
  for (const int sig : kEndingSignals) {
    if (sigismember(&waiting, sig) == 1) throw DataError(std::string("stopped by ") + strsignal(sig) + "; the database is unchanged");
  }
}

void DatabaseChange::Run(const std::function<void()>& body) {
  try {
    WithStore(*store_, body);
  } catch (const DataError& e) {
    const std::string problem = journal_->RollBack();
    if (problem.empty()) {
      // The files are as before, whole if the mark held then: marked so again,
      // since the change removed the mark before its first write.
      if (whole_before_) MarkWptFilesClosedCleanly(dir_);
      throw;
    }
    throw DataError(std::string(e.what()) + " once the next command or start plays back what was written (" +
                    problem + ")");
  }
}

void DatabaseChange::Keep(int id, off_t from) {
  Run([&] { journal_->KeepFile(id, from); });
}

void DatabaseChange::WriteOut() {
  Run([&] { journal_->WriteOut(); });
}

void DatabaseChange::Commit() {
  Run([&] { journal_->Commit(); });
  MarkWhenWhole();
}

void DatabaseChange::MarkWhenWhole() const {
  // A mark that cannot be written costs only the next start its walk.
  if (known_whole_) MarkWptFilesClosedCleanly(dir_);
}

WaypointFilesPresent FindWaypointFiles(const fs::path& dir) {
  std::error_code ec;
  return {fs::exists(dir / kWptDataFileName, ec), fs::exists(dir / kWptIdFileName, ec),
          fs::exists(dir / kWptNameFileName, ec)};
}

namespace {

// Record numbers are 32 bits: a data file larger than they reach is damage,
// refused before it is read.
void RequireWithinRecordNumbers(const fs::path& file) {
  std::error_code ec;
  if (fs::file_size(file, ec) > kMaxWptDataFileBytes && !ec) {
    throw DataError(file.string() + " is larger than its 32-bit record numbers reach: it is damaged");
  }
}

StoredWaypoints ReadStoredWaypointsOf(const fs::path& dir) {
  RequireWithinRecordNumbers(dir / kWptDataFileName);
  StoredWaypoints stored;
  std::string bytes;
  errno = 0;
  if (!ReadWholeFile(dir / kWptDataFileName, bytes)) {
    // No file holds no waypoints; a file that cannot be read must not pass for one.
    const int err = errno != 0 ? errno : EISDIR;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(dir / kWptDataFileName, ec))) return stored;
    throw DataError("cannot read " + std::string(kWptDataFileName) + ": " + std::strerror(err));
  }
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::int32_t records = static_cast<std::int32_t>(bytes.size() / kWaypointRecSize);
  if (records < 1) return stored;
  const std::vector<bool> free =
      WalkFreeChain(std::span<const std::uint8_t>(b, bytes.size()), kWaypointRecSize).free;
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

}  // namespace

StoredWaypoints ReadStoredWaypoints(const fs::path& dir) {
  return NameFileWhenOutOfMemory(dir / kWptDataFileName, "read", [&dir] { return ReadStoredWaypointsOf(dir); });
}

std::vector<std::uint8_t> ReadDataFileBytes(const fs::path& dir) {
  // Straight into the vector: a large database is held once, not twice.
  UniqueFd fd(::open((dir / kWptDataFileName).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  RequireWithinRecordNumbers(dir / kWptDataFileName);
  std::vector<std::uint8_t> bytes = NameFileWhenOutOfMemory(dir / kWptDataFileName, "read", [&st] {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(st.st_size));
  });
  const long n = ReadFully(fd.Get(), bytes);
  if (n < 0) throw DataError("cannot read " + std::string(kWptDataFileName) + ": " + std::strerror(errno));
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
}

namespace {

// An identifier (at most five characters) as one integer, for lookups that need
// no string per record.
std::uint64_t PackedIdent(const std::uint8_t* record) {
  const std::size_t length = std::min<std::size_t>(record[wpt_offset::kIdent], kIdentLen);
  std::uint64_t packed = length;
  for (std::size_t i = 0; i < length; ++i) packed |= std::uint64_t{record[wpt_offset::kIdent + 1 + i]} << (8 * (i + 1));
  return packed;
}

std::string IdentText(const std::uint8_t* record) {
  const std::size_t length = std::min<std::size_t>(record[wpt_offset::kIdent], kIdentLen);
  return std::string(reinterpret_cast<const char*>(record + wpt_offset::kIdent + 1), length);
}

// Calls `each` with the number of every record in use of a data file's bytes
// (off the free chain, Status 0), in ascending order.
template <class Each>
void ForEachInUse(const std::vector<std::uint8_t>& bytes, Each each) {
  const std::int32_t records = static_cast<std::int32_t>(bytes.size() / kWaypointRecSize);
  if (records < 1) return;
  const auto record = [&bytes](std::int32_t n) { return bytes.data() + static_cast<std::size_t>(n) * kWaypointRecSize; };
  const std::vector<bool> free = WalkFreeChain(bytes, kWaypointRecSize).free;
  for (std::int32_t n = 1; n < records; ++n) {
    if (!free[n] && GetI32(record(n)) == 0) each(n, record(n));
  }
}

// The copy of the data file that a whole build starts from: the old file's bytes
// as they are (the header of an empty file when there are none), with the mode
// of the file it replaces. The store commits it when it closes it.
void WriteCopy(const fs::path& path, const fs::path& like, std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) {
    bytes.assign(kWaypointRecSize, 0);
    PutI32(&bytes[file_header::kFirstFree], -1);
    PutU16(&bytes[file_header::kRecordLength], static_cast<std::uint16_t>(kWaypointRecSize));
  }
  UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  struct stat st {};
  const bool ok = out && (::stat(like.c_str(), &st) != 0 || ::fchmod(out.Get(), st.st_mode & 07777) == 0) &&
                  WriteFully(out.Get(), bytes);
  const int err = ok ? out.Close() : errno;
  if (!ok || err != 0) {
    throw DataError("cannot write " + path.filename().string() + ": " + std::strerror(err) + "; the database is unchanged");
  }
}

// The plan carried out on the copies through the store, as the waypoint screens
// change a database: the replaced records put over, the new ones added by
// AddRec (the free chain's records first, as the store takes them) and those
// beyond the chain appended a few thousand in one write; then both indexes built
// from the records in use, as the rebuild builds them.
void FillCopies(Store& store, const TempFiles& tmp, const MergePlan& plan, const std::vector<WaypointBytes>& incoming,
                const std::function<void()>& records_written) {
  WaypointFiles f;
  OpenFile(store, f.WptFile, tmp.data(), kWaypointRecSize);
  for (const auto& [ref, at] : plan.replace) PutRec(f.WptFile, ref, incoming[at]);
  constexpr std::size_t kGathered = 4096;
  std::vector<std::uint8_t> gathered;
  const auto append = [&f, &gathered] {
    std::int32_t first = 0;
    if (!gathered.empty()) AppendRecs(f.WptFile, first, gathered);
    gathered.clear();
  };
  for (const std::size_t at : plan.add) {
    std::int32_t ref = 0;
    if (f.WptFile.FirstFree() != -1) {
      AddRec(f.WptFile, ref, incoming[at]);
      continue;
    }
    gathered.insert(gathered.end(), incoming[at].begin(), incoming[at].end());
    if (gathered.size() == kGathered * kWaypointRecSize) append();
  }
  append();
  if (records_written) records_written();  // neither `incoming` nor `plan` is used after this
  MakeIndex(store, f.WptIdIndex, tmp.id(), kWptKeyLen, kUniqueKeys);
  MakeIndex(store, f.WptNameIndex, tmp.name(), kWptKeyLen, kDuplicateKeys);
  BuildWptIndexes(f);
  CloseWptFiles(f);
}

}  // namespace

void ForEachWaypointInUse(const std::vector<std::uint8_t>& data_file,
                          const std::function<void(std::int32_t, const std::uint8_t*)>& each) {
  ForEachInUse(data_file, each);
}

std::size_t CountWaypointsInUse(const fs::path& dir) {
  std::size_t count = 0;
  ForEachInUse(ReadDataFileBytes(dir), [&count](std::int32_t, const std::uint8_t*) { ++count; });
  return count;
}

MergePlan PlanMerge(const std::vector<std::uint8_t>& data_file, const std::vector<WaypointBytes>& incoming,
                    bool replace) {
  MergePlan plan;
  bool any_stored = false;
  ForEachInUse(data_file, [&any_stored](std::int32_t, const std::uint8_t*) { any_stored = true; });
  if (!any_stored) {  // a new or empty database: every record is added
    plan.add.resize(incoming.size());
    for (std::size_t i = 0; i < incoming.size(); ++i) plan.add[i] = i;
    return plan;
  }
  // The stored record of each incoming identifier, found in one pass over the
  // data file: the lowest-numbered record of an identifier is the one it names.
  // Kept as a sorted vector of (identifier, record number): 16 bytes a record.
  std::vector<std::pair<std::uint64_t, std::int32_t>> stored;
  stored.reserve(incoming.size());
  for (const WaypointBytes& rec : incoming) stored.emplace_back(PackedIdent(rec.data()), 0);
  std::sort(stored.begin(), stored.end());
  const auto find = [&stored](std::uint64_t ident) {
    return std::lower_bound(stored.begin(), stored.end(), std::make_pair(ident, std::int32_t{0}));
  };
  ForEachInUse(data_file, [&stored, &find](std::int32_t n, const std::uint8_t* rec) {
    const auto it = find(PackedIdent(rec));
    if (it != stored.end() && it->first == PackedIdent(rec) && it->second == 0) it->second = n;
  });
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    const auto it = find(PackedIdent(incoming[i].data()));
    if (it->second == 0) {
      plan.add.push_back(i);
      continue;
    }
    if (!replace) {
      plan.present.push_back(IdentText(incoming[i].data()));
      continue;
    }
    const std::uint8_t* old = data_file.data() + static_cast<std::size_t>(it->second) * kWaypointRecSize;
    // Compared as stored, the old record written anew, so that bytes after a
    // text's length do not count.
    if (EncodeWaypoint(DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize>(old, kWaypointRecSize))) ==
        incoming[i]) {
      ++plan.unchanged;
    } else {
      plan.replace.emplace_back(it->second, i);
      plan.replaced.push_back(IdentText(incoming[i].data()));
    }
  }
  return plan;
}

namespace {

// The copies renamed over the files they replace, the data file first, and the
// directories committed.
void PutCopiesInPlace(TempFiles& tmp) {
  const std::pair<const fs::path*, const fs::path*> moves[] = {
      {&tmp.data(), &tmp.data_target()}, {&tmp.id(), &tmp.id_target()}, {&tmp.name(), &tmp.name_target()}};
  for (const auto& [copy, target] : moves) {
    if (::rename(copy->c_str(), target->c_str()) != 0) {
      throw DataError("cannot put the new " + target->filename().string() + " in place: " + std::strerror(errno));
    }
  }
  for (const auto& [copy, target] : moves) SyncDirectory(target->parent_path().empty() ? "." : target->parent_path());
}

}  // namespace

void ApplyMerge(DatabaseChange& change, std::vector<std::uint8_t>&& data_file, const MergePlan& plan,
                const std::vector<WaypointBytes>& incoming, const ProgressFn& progress,
                const std::function<void()>& records_written) {
  if (!plan.Changes()) return;
  const fs::path& dir = change.dir();
  // The files as they stand (empty ones, or none) go to the journal whole.
  for (const int id : {kJournalWptData, kJournalWptId, kJournalWptName}) change.Keep(id);
  TempFiles tmp(dir);
  WriteCopy(tmp.data(), tmp.data_target(), std::move(data_file));
  if (progress) progress(1, 3);
  Store store(dir);
  WithStore(store, [&] { FillCopies(store, tmp, plan, incoming, records_written); });
  if (progress) progress(2, 3);
  CheckCopies(tmp);
  change.KnownWhole();
  change.WriteOut();  // the journal on disk before the first rename
  change.Run([&] { PutCopiesInPlace(tmp); });
  if (progress) progress(3, 3);
}

void ApplyMerge(const fs::path& dir, std::vector<std::uint8_t>&& data_file, const MergePlan& plan,
                const std::vector<WaypointBytes>& incoming, const ProgressFn& progress) {
  DatabaseChange change(dir);
  ApplyMerge(change, std::move(data_file), plan, incoming, progress);
  change.Commit();
}

namespace {

// ---- the import in place into a database that holds waypoints ----

// A file's size and the fields of its header; nullopt when it cannot be read.
struct HeaderFields {
  std::int64_t size = 0;
  std::int32_t first_free = 0, free_count = 0, root = 0;
  int record_length = 0;
};
std::optional<HeaderFields> ReadHeaderFields(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  std::uint8_t fields[file_header::kFieldsLength];
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ReadFully(fd.Get(), fields, 0) != file_header::kFieldsLength) {
    return std::nullopt;
  }
  return HeaderFields{st.st_size, GetI32(&fields[file_header::kFirstFree]), GetI32(&fields[file_header::kFreeCount]),
                      GetI32(&fields[file_header::kIndexRoot]), GetU16(&fields[file_header::kRecordLength])};
}

// The first problem of one file's header, "" when sound; `records` gets its
// record count, `in_use` the records the header does not count free.
std::string HeaderProblem(const fs::path& path, int length, bool is_index, std::int64_t& records,
                          std::int64_t& in_use) {
  const std::string file = path.filename().string() + ", header: ";
  const std::optional<HeaderFields> h = ReadHeaderFields(path);
  if (!h) return path.filename().string() + ": missing, unreadable or shorter than its header";
  if (h->record_length != length) return file + "record length " + std::to_string(h->record_length);
  if (h->size % length != 0) return file + "the file is not a whole number of its records";
  records = h->size / length;
  if (h->first_free != -1 && (h->first_free < 1 || h->first_free >= records)) return file + "free chain outside the file";
  if (h->free_count < 0 || h->free_count >= records) return file + "free count " + std::to_string(h->free_count);
  if (is_index && (h->root < 0 || h->root >= records)) return file + "root page outside the file";
  if (!is_index && h->root != 0) return file + "index root in a data file";
  in_use = records - 1 - h->free_count;
  return {};
}

// The headers of the three files, and the indexes not empty while the data file
// holds waypoints (an index made anew and not yet rebuilt).
std::string HeadersProblem(const fs::path& data, const fs::path& id, const fs::path& name) {
  std::int64_t records = 0, in_use = 0, pages = 0, unused = 0;
  if (std::string why = HeaderProblem(data, kWaypointRecSize, false, records, in_use); !why.empty()) return why;
  for (const fs::path& index : {id, name}) {
    if (std::string why = HeaderProblem(index, PageLength(kWptKeyLen), true, pages, unused); !why.empty()) return why;
    if (in_use > 0 && ReadHeaderFields(index)->root == 0) {
      return index.filename().string() + ": holds no entries while " + data.filename().string() + " holds waypoints";
    }
  }
  return {};
}

std::string RecordText(const std::uint8_t* rec, int offset, std::size_t capacity) {
  return std::string(reinterpret_cast<const char*>(rec + offset + 1), std::min<std::size_t>(rec[offset], capacity));
}

// One incoming record merged into the open copies, as the waypoint screens add
// and change a waypoint: add = AddRec, then both AddKey; change = PutRec, the
// name key moved when it changed.
void MergeOne(WaypointFiles& f, const std::vector<WaypointBytes>& incoming, std::size_t at, bool replace,
              MergePlan& plan, std::vector<ChangedRecord>& added, KeysGained& gained) {
  const WaypointBytes& rec = incoming[at];
  const std::string ident = RecordText(rec.data(), wpt_offset::kIdent, kIdentLen);
  const std::string name = RecordText(rec.data(), wpt_offset::kName, kWptNameLen);
  std::int32_t ref = 0;
  std::string key = ident;
  if (FindKey(f.WptIdIndex, ref, key)) {
    WaypointBytes old{};
    if (ref >= 1 && ref < RecordCount(f.WptFile)) GetRec(f.WptFile, ref, old);
    const bool in_use = GetI32(old.data() + wpt_offset::kStatus) == 0 && ref >= 1 &&
                        RecordText(old.data(), wpt_offset::kIdent, kIdentLen) == ident;
    if (in_use) {
      if (!replace) return plan.present.push_back(ident);
      // Compared as stored, the old record written anew, so that bytes after a
      // text's length do not count.
      if (EncodeWaypoint(DecodeWaypoint(old)) == rec) return void(++plan.unchanged);
      std::string old_key = RecordText(old.data(), wpt_offset::kName, kWptNameLen).substr(0, kWptKeyLen);
      if (old_key != name.substr(0, kWptKeyLen)) {
        std::int32_t r = ref;
        if (DeleteKey(f.WptNameIndex, r, old_key)) --gained.names;
        key = name;
        r = ref;
        if (!AddKey(f.WptNameIndex, r, key)) throw DataError("the name index refused the name of " + ident + "; the database is unchanged");
        ++gained.names;
      }
      PutRec(f.WptFile, ref, rec);
      plan.replace.emplace_back(ref, at);
      plan.replaced.push_back(ident);
      return;
    }
    key = ident;  // a stale entry counts as absent, and goes
    if (DeleteKey(f.WptIdIndex, ref, key)) --gained.ids;
  }
  std::int32_t placed = 0;
  AddRec(f.WptFile, placed, rec);
  std::int32_t r = placed;
  key = ident;
  const bool id_taken = AddKey(f.WptIdIndex, r, key);
  r = placed;
  key = name;
  if (!id_taken || !AddKey(f.WptNameIndex, r, key)) {
    throw DataError("the indexes refused the new waypoint " + ident + "; the database is unchanged");
  }
  ++gained.ids;
  ++gained.names;
  plan.add.push_back(at);
  added.emplace_back(placed, at);
}

// The three waypoint files of the change's directory opened through its store,
// each taking part in the change.
void OpenForChange(DatabaseChange& change, WaypointFiles& f) {
  Store& store = change.store();
  const fs::path& dir = change.dir();
  OpenFile(store, f.WptFile, dir / kWptDataFileName, kWaypointRecSize);
  if (!store.StoreOK) throw DataError("there is no " + std::string(kWptDataFileName) + " in " + dir.string());
  for (const auto& [index, name, duplicates] : {std::tuple{&f.WptIdIndex, kWptIdFileName, kUniqueKeys},
                                                std::tuple{&f.WptNameIndex, kWptNameFileName, kDuplicateKeys}}) {
    OpenIndex(store, *index, dir / name, kWptKeyLen, duplicates);
    if (!store.StoreOK) {
      throw DataError("there is no " + std::string(name) + " in " + dir.string() +
                      "; 'aeroscribe-data rebuild' makes both indexes from " + kWptDataFileName);
    }
  }
  change.journal().Attach(f.WptFile, kJournalWptData);
  change.journal().Attach(f.WptIdIndex, kJournalWptId);
  change.journal().Attach(f.WptNameIndex, kJournalWptName);
}

}  // namespace

bool HoldsWaypoints(const fs::path& dir) {
  if (!FindWaypointFiles(dir).All()) return false;
  const std::optional<HeaderFields> h = ReadHeaderFields(dir / kWptDataFileName);
  return h && h->size / kWaypointRecSize - 1 - h->free_count > 0;
}

std::string ImportHeaderProblem(const fs::path& dir) {
  return HeadersProblem(dir / kWptDataFileName, dir / kWptIdFileName, dir / kWptNameFileName);
}

namespace {

// Whether the pages of index `id` that the change wrote form its tree with the
// others as before and gained `expected` entries; "" when they do.
std::string WrittenPagesProblem(const IndexFileOnDisk& index, const RollbackJournal& journal, int id,
                                const char* name, std::int64_t expected) {
  const std::vector<std::int32_t> written = journal.WrittenRecords(id);
  const std::optional<std::int64_t> gained =
      ItemsGainedByChange(index.Tree(), index.TreeBefore(journal, id, written), written);
  if (!gained) return std::string(name) + ": the pages the import wrote do not form a tree with the others";
  if (*gained != expected) {
    return std::string(name) + ": gained " + std::to_string(*gained) + " entries where " + std::to_string(expected) +
           " were added";
  }
  return {};
}

// The first record of the data file that the change wrote and was not to: an
// import writes the header and the records it adds or puts over, no other.
std::string StrayDataWriteProblem(const RollbackJournal& journal, const std::vector<ChangedRecord>& changed) {
  std::vector<std::int32_t> meant = {0};
  for (const auto& [ref, at] : changed) meant.push_back(ref);
  std::sort(meant.begin(), meant.end());
  for (const std::int32_t ref : journal.WrittenRecords(kJournalWptData)) {
    if (!std::binary_search(meant.begin(), meant.end(), ref)) {
      return std::string(kWptDataFileName) + ", record " + std::to_string(ref) +
             ": written, though the import changed no waypoint there";
    }
  }
  return {};
}

}  // namespace

std::string ChangedFilesProblem(const fs::path& dir, const RollbackJournal& journal,
                                const std::vector<ChangedRecord>& changed, const std::vector<WaypointBytes>& incoming,
                                const KeysGained& gained) {
  const fs::path data_path = dir / kWptDataFileName, id_path = dir / kWptIdFileName, name_path = dir / kWptNameFileName;
  if (std::string why = HeadersProblem(data_path, id_path, name_path); !why.empty()) return why;
  const IndexFileOnDisk ids(id_path, kWptKeyLen, kUniqueKeys), names(name_path, kWptKeyLen, kDuplicateKeys);
  if (std::string why = WrittenPagesProblem(ids, journal, kJournalWptId, kWptIdFileName, gained.ids); !why.empty()) {
    return why;
  }
  if (std::string why = WrittenPagesProblem(names, journal, kJournalWptName, kWptNameFileName, gained.names);
      !why.empty()) {
    return why;
  }
  if (std::string why = StrayDataWriteProblem(journal, changed); !why.empty()) return why;
  UniqueFd data(::open(data_path.c_str(), O_RDONLY | O_CLOEXEC));
  for (const auto& [ref, at] : changed) {
    WaypointBytes rec{};
    const std::string ident = RecordText(incoming[at].data(), wpt_offset::kIdent, kIdentLen);
    const std::string where = " record " + std::to_string(ref);
    if (!data || ReadFully(data.Get(), rec, static_cast<off_t>(ref) * kWaypointRecSize) != kWaypointRecSize ||
        rec != incoming[at]) {
      return std::string(kWptDataFileName) + "," + where + ": not the waypoint " + ident + " written";
    }
    if (!TreeReaches(ids.Tree(), ident, ref)) return std::string(kWptIdFileName) + ": " + ident + " does not reach" + where;
    const std::string name = RecordText(rec.data(), wpt_offset::kName, kWptNameLen);
    if (!TreeReaches(names.Tree(), name, ref)) {
      return std::string(kWptNameFileName) + ": the name of " + ident + " does not reach" + where;
    }
  }
  return {};
}

MergePlan MergeInPlace(DatabaseChange& change, const std::vector<WaypointBytes>& incoming, bool replace,
                       const ProgressFn& progress) {
  MergePlan plan;
  std::vector<ChangedRecord> changed;
  KeysGained gained;
  change.Run([&] {
    WaypointFiles f;
    OpenForChange(change, f);
    for (std::size_t at = 0; at < incoming.size(); ++at) {
      MergeOne(f, incoming, at, replace, plan, changed, gained);
      if ((at & 1023) == 1023) {
        DatabaseChange::StopIfEnding();
        if (progress) progress(at, incoming.size() + incoming.size() / 4);
      }
    }
    if (!plan.Changes()) return;  // nothing written: the files close as they are
    change.journal().WriteOut();
    changed.insert(changed.end(), plan.replace.begin(), plan.replace.end());
    if (const std::string why = ChangedFilesProblem(change.dir(), change.journal(), changed, incoming, gained);
        !why.empty()) {
      // Damage from before the import, where it wrote, fails it alike: the pilot is
      // told where to look, or the next import fails the same way.
      throw DataError("the changed waypoint files fail their check (" + why + "); the database is unchanged. "
                      "'aeroscribe-data check' lists any damage it held before, and 'aeroscribe-data rebuild' mends "
                      "its indexes.");
    }
    CloseWptFiles(f);
  });
  if (progress) progress(1, 1);
  return plan;
}

RebuildSummary RebuildDatabase(const fs::path& dir, const ProgressFn& progress) {
  const WaypointFilesPresent present = FindWaypointFiles(dir);
  if (!present.data) throw DataError("there is no " + std::string(kWptDataFileName) + " in " + dir.string() + " to rebuild from");
  // Refuses while the program runs, and keeps it from starting until the new
  // indexes are in place.
  WaypointFilesLock lock(dir, false);
  FinishInstall(dir);
  RebuildSummary summary;
  summary.change_undone = UndoCutShortChange(dir);
  TempFiles tmp(dir);
  Store store(dir);
  bool whole = false;
  WithStore(store, [&] {
    WaypointFiles f;
    // The data file is only read.
    OpenFile(store, f.WptFile, dir / kWptDataFileName, kWaypointRecSize);
    MakeIndex(store, f.WptIdIndex, tmp.id(), kWptKeyLen, 0);
    MakeIndex(store, f.WptNameIndex, tmp.name(), kWptKeyLen, 1);
    const std::size_t records = static_cast<std::size_t>(RecordCount(f.WptFile));
    // Built without the flush of all three: closing commits each index once, and
    // the data file, only read, is never written.
    const WptRebuildCounts counts = BuildWptIndexes(f, [&](std::int32_t n) {
      if (progress && (n & 1023) == 0) progress(static_cast<std::size_t>(n), records);
    });
    summary.indexed = counts.indexed;
    summary.duplicate_idents = counts.duplicate_idents;
    CloseIndex(f.WptIdIndex);
    CloseIndex(f.WptNameIndex);
    const auto findings = CheckWaypointFiles(dir / kWptDataFileName, tmp.id(), tmp.name());
    whole = findings.empty();
    // The data file's own problems are not the indexes'; only index findings stop us.
    for (const CheckFinding& finding : findings) {
      if (finding.file != kWptDataFileName) {
        throw DataError("the rebuilt indexes fail their check (" + FindingText(finding) + "); nothing was changed");
      }
    }
    // A mark of a clean close goes before the first rename: it stands for the old indexes only.
    RemoveWptCleanMark(dir);
    InstallCopies(dir, tmp, {{tmp.id(), tmp.id_target(), present.id}, {tmp.name(), tmp.name_target(), present.name}});
  });
  // Made from every record in use and checked: whole, whatever they were before.
  if (whole) MarkWptFilesClosedCleanly(dir);
  if (progress) progress(1, 1);
  return summary;
}

void DeleteStoredRecord(const fs::path& dir, std::int32_t ref, const StoredWaypoints& stored) {
  DatabaseChange change(dir);
  change.Run([&] {
    WaypointFiles f;
    OpenForChange(change, f);
    // Read as it stands, not through GetWaypoint: the record to go may be one
    // that check named damaged, and its keys must go with it.
    WaypointBytes bytes{};
    GetRec(f.WptFile, ref, bytes);
    const WaypointRec rec = DecodeWaypoint(bytes);
    std::int32_t next = 0;  // the lowest-numbered other record of the identifier
    for (const auto& [n, other] : stored.records) {
      if (n != ref && other.Ident == rec.Ident) {
        next = n;
        break;
      }
    }
    std::string key = rec.Name;
    std::int32_t r = ref;
    DeleteKey(f.WptNameIndex, r, key);  // missing already: nothing to remove
    key = rec.Ident;
    std::int32_t reached = 0;
    if (FindKey(f.WptIdIndex, reached, key) && reached == ref) {
      r = ref;
      DeleteKey(f.WptIdIndex, r, key);
      key = rec.Ident;
      r = next;
      if (next != 0 && !AddKey(f.WptIdIndex, r, key)) {
        throw DataError("the identifier index refused record " + std::to_string(next) + "; the database is unchanged");
      }
    }
    DeleteRec(f.WptFile, ref);
    change.journal().Commit();
    CloseWptFiles(f);
  });
  change.MarkWhenWhole();
}

}  // namespace aero::tools
