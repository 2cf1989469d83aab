#include "store/journal.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>

#include "store/coding.h"
#include "store/keyindex.h"
#include "store/recfile.h"
#include "store/store.h"
#include "util/atomic_save.h"

namespace aero {

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kMagic[8] = {'A', 'E', 'R', 'O', 'J', 'R', 'N', 'L'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kSaltBytes = 8;
constexpr std::size_t kEntryHead = 16;  // before the old bytes
constexpr std::uint8_t kKindSize = 1;
constexpr std::uint8_t kKindBytes = 2;
// No file of this program comes near it; a larger size is no size of ours.
constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 42;
// Appended records are written together, this many bytes at most at a time.
constexpr std::size_t kWriteRun = std::size_t{1} << 20;

void PutI64(std::uint8_t* p, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  PutU32(p, static_cast<std::uint32_t>(u));
  PutU32(p + 4, static_cast<std::uint32_t>(u >> 32));
}
std::int64_t GetI64(const std::uint8_t* p) {
  return static_cast<std::int64_t>(std::uint64_t{GetU32(p)} | (std::uint64_t{GetU32(p + 4)} << 32));
}

std::uint32_t Crc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  return static_cast<std::uint32_t>(::crc32(crc, data, static_cast<uInt>(size)));
}

std::uint32_t EntryCrc(const std::uint8_t* salt, const std::uint8_t* entry, std::size_t size) {
  return Crc(Crc(0, salt, kSaltBytes), entry, size);
}

void AppendHeader(std::vector<std::uint8_t>& out, const std::uint8_t* salt) {
  std::uint8_t h[kJournalHeaderBytes] = {};
  std::memcpy(h, kMagic, sizeof kMagic);
  PutU32(h + 8, kVersion);
  std::memcpy(h + 12, salt, kSaltBytes);
  PutU32(h + 20, Crc(0, h, 20));
  out.insert(out.end(), h, h + sizeof h);
}

void AppendEntry(std::vector<std::uint8_t>& out, const std::uint8_t* salt, std::uint8_t kind, int id,
                 std::int64_t value, std::span<const std::uint8_t> bytes = {}) {
  const std::size_t at = out.size();
  out.resize(at + kJournalEntryBytes + bytes.size());
  std::uint8_t* e = &out[at];
  e[0] = kind;
  e[1] = static_cast<std::uint8_t>(id);
  PutU16(e + 2, 0);
  PutU32(e + 4, static_cast<std::uint32_t>(bytes.size()));
  PutI64(e + 8, value);
  if (!bytes.empty()) std::memcpy(e + kEntryHead, bytes.data(), bytes.size());
  PutU32(e + kEntryHead + bytes.size(), EntryCrc(salt, e, kEntryHead + bytes.size()));
}

std::string Errno(int err) { return std::strerror(err); }

// ---- play-back ----

struct Entry {
  int id = 0;
  std::int64_t offset = 0;  // in the file
  std::uint32_t length = 0;
  std::int64_t at = 0;  // of the old bytes in the journal
};

struct FileAtStart {
  bool noted = false;
  std::int64_t size = -1;               // -1: it did not exist
  std::map<std::int64_t, std::int64_t> ranges;  // offset -> end, of its old bytes
  std::int64_t covered = 0;             // bytes of it in the journal
};

class Playback {
 public:
  Playback(const JournalNames& names, int fd, std::int64_t size, const std::uint8_t* salt)
      : names_(names), fd_(fd), size_(size), salt_(salt), files_(names.files.size()) {}

  // Reads the sound entries, up to the first that is not.
  void Parse() {
    std::vector<std::uint8_t> entry;
    for (std::int64_t pos = kJournalHeaderBytes; pos + static_cast<std::int64_t>(kJournalEntryBytes) <= size_;) {
      entry.resize(kEntryHead);
      if (ReadFully(fd_, entry, pos) != static_cast<long>(kEntryHead)) return;
      const std::uint32_t length = GetU32(&entry[4]);
      if (length > kMaxJournalEntryBytes ||
          pos + static_cast<std::int64_t>(kJournalEntryBytes) + length > size_) {
        return;
      }
      entry.resize(kJournalEntryBytes + length);
      if (ReadFully(fd_, std::span(entry).subspan(kEntryHead), pos + static_cast<std::int64_t>(kEntryHead)) !=
          static_cast<long>(entry.size() - kEntryHead)) {
        return;
      }
      if (GetU32(&entry[kEntryHead + length]) != EntryCrc(salt_, entry.data(), kEntryHead + length)) return;
      if (!Take(entry.data(), length, pos + static_cast<std::int64_t>(kEntryHead))) return;
      pos += static_cast<std::int64_t>(kJournalEntryBytes) + length;
    }
  }

  bool Empty() const {
    return std::none_of(files_.begin(), files_.end(), [](const FileAtStart& f) { return f.noted; });
  }

  // Each file as it was; "" when done. Nothing is touched unless every file
  // of the journal may be played back.
  std::string Restore() {
    if (std::string why = Refusal(); !why.empty()) return why;
    std::vector<std::uint8_t> bytes;
    for (std::size_t id = 0; id < files_.size(); ++id) {
      if (!files_[id].noted) continue;
      if (std::string why = RestoreFile(static_cast<int>(id), bytes); !why.empty()) return why;
    }
    SyncDirectory(names_.dir);
    return {};
  }

 private:
  bool Take(const std::uint8_t* e, std::uint32_t length, std::int64_t at) {
    const std::uint8_t kind = e[0];
    const int id = e[1];
    const std::int64_t value = GetI64(e + 8);
    if (GetU16(e + 2) != 0 || id >= static_cast<int>(files_.size())) return false;
    FileAtStart& file = files_[static_cast<std::size_t>(id)];
    if (kind == kKindSize) {
      if (length != 0 || file.noted || value < -1 || value > kMaxFileBytes) return false;
      file.noted = true;
      file.size = value;
      return true;
    }
    if (kind != kKindBytes || !file.noted || file.size < 0 || length == 0 || value < 0 ||
        value > file.size - length) {
      return false;
    }
    // No overlap with an earlier entry: the first is the old content.
    auto next = file.ranges.lower_bound(value);
    if (next != file.ranges.end() && next->first < value + length) return false;
    if (next != file.ranges.begin() && std::prev(next)->second > value) return false;
    file.ranges.emplace(value, value + length);
    file.covered += length;
    entries_.push_back({id, value, length, at});
    return true;
  }

  // Why the journal may not be played back as it stands. A journal may come
  // with a directory from elsewhere: it never acts through a symbolic link
  // (which could lead out of the directory), and it never makes a file larger
  // than the file is now or than the old bytes it holds of it reach, which a
  // change of ours never needs.
  std::string Refusal() const {
    for (std::size_t id = 0; id < files_.size(); ++id) {
      const FileAtStart& file = files_[id];
      if (!file.noted) continue;
      const std::string& name = names_.files[id];
      struct stat st {};
      const bool exists = ::lstat((names_.dir / name).c_str(), &st) == 0;
      if (exists && S_ISLNK(st.st_mode)) {
        return names_.journal + " was not played back: " + name + " is a symbolic link, and a journal is never " +
               "played back through one; if the link is your own, put the file it names in its place and " +
               "start again. No file was changed";
      }
      const std::int64_t now = exists ? static_cast<std::int64_t>(st.st_size) : 0;
      const std::int64_t held = file.ranges.empty() ? 0 : file.ranges.rbegin()->second;
      // (A file that is gone is made anew only from old bytes covering all of it.)
      if (exists && file.size > std::max(now, held)) {
        return names_.journal + " was not played back: it gives " + name + " a size of " +
               std::to_string(file.size) + " bytes, more than the file or the journal hold. No file was changed";
      }
    }
    return {};
  }

  std::string Failed(int id, const std::string& what, int err) const {
    return names_.journal + " could not be played back: " + names_.files[static_cast<std::size_t>(id)] + ": " + what +
           (err != 0 ? " (" + Errno(err) + ")" : "") + "; it was left for the next start";
  }

  std::string RestoreFile(int id, std::vector<std::uint8_t>& bytes) {
    const FileAtStart& file = files_[static_cast<std::size_t>(id)];
    // The name in the directory itself, never followed (Refusal saw no link).
    const fs::path target = names_.dir / names_.files[static_cast<std::size_t>(id)];
    if (file.size < 0) {
      if (::unlink(target.c_str()) != 0 && errno != ENOENT) return Failed(id, "cannot remove it", errno);
      SyncDirectory(names_.dir);
      return {};
    }
    UniqueFd fd(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!fd && errno == ENOENT && file.covered == file.size) {
      fd.Reset(::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    }
    if (!fd) return Failed(id, errno == ENOENT ? "it is missing and the journal does not hold all of it" : "cannot open it",
                           errno == ENOENT ? 0 : errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Failed(id, "it is not a regular file", 0);
    for (const Entry& e : entries_) {
      if (e.id != id) continue;
      bytes.resize(e.length);
      if (ReadFully(fd_, bytes, e.at) != static_cast<long>(e.length)) return Failed(id, "the journal cannot be read", errno);
      if (!WriteFully(fd.Get(), bytes, e.offset)) return Failed(id, "cannot write it", errno);
    }
    if (::ftruncate(fd.Get(), file.size) != 0 || CommitToDisk(fd.Get()) != 0) return Failed(id, "cannot write it", errno);
    return Verify(id, fd.Get(), bytes);
  }

  // The file reads back as it was: its size, and every range the journal held.
  std::string Verify(int id, int fd, std::vector<std::uint8_t>& bytes) const {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size != files_[static_cast<std::size_t>(id)].size) {
      return Failed(id, "its size did not come back", 0);
    }
    std::vector<std::uint8_t> now;
    for (const Entry& e : entries_) {
      if (e.id != id) continue;
      bytes.resize(e.length);
      now.resize(e.length);
      if (ReadFully(fd_, bytes, e.at) != static_cast<long>(e.length) ||
          ReadFully(fd, now, e.offset) != static_cast<long>(e.length) || now != bytes) {
        return Failed(id, "it does not read back as the journal holds it", 0);
      }
    }
    return {};
  }

  const JournalNames& names_;
  int fd_;
  std::int64_t size_;
  const std::uint8_t* salt_;
  std::vector<FileAtStart> files_;
  std::vector<Entry> entries_;
};

std::string LeftAsItIs(const JournalNames& names, const std::string& what) {
  return names.journal + " " + what + "; it was left as it is and no file was changed";
}

// Removes a journal that protects nothing (any more).
std::string RemoveJournal(const JournalNames& names) {
  const fs::path path = names.dir / names.journal;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return names.journal + " cannot be removed (" + Errno(errno) + ")";
  }
  SyncDirectory(names.dir);
  return {};
}

// Why the journal at `path` is not one to play back; "" when it is, `fd`
// then open on it with its size in `size`.
std::string OpenToPlayBack(const fs::path& path, UniqueFd& fd, std::int64_t& size) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "cannot be looked at (" + Errno(errno) + ")";
  // Never followed: what a link names was not written by us.
  if (S_ISLNK(st.st_mode)) return "is a symbolic link, not a journal of this program";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  fd.Reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd || ::fstat(fd.Get(), &st) != 0) return "cannot be read (" + Errno(errno) + ")";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_size > kMaxJournalBytes) return "is larger than any journal of this program";
  size = st.st_size;
  return {};
}

}  // namespace

JournalRecovery RecoverJournal(const JournalNames& names) {
  JournalRecovery r;
  const fs::path path = names.dir / names.journal;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return r;
  r.found = true;
  UniqueFd fd;
  std::int64_t size = 0;
  if (const std::string why = OpenToPlayBack(path, fd, size); !why.empty()) {
    r.problem = LeftAsItIs(names, why);
    return r;
  }
  std::uint8_t header[kJournalHeaderBytes] = {};
  const long got = ReadFully(fd.Get(), header, 0);
  if (got < 0) {
    r.problem = LeftAsItIs(names, "cannot be read (" + Errno(errno) + ")");
    return r;
  }
  // Never flushed (a change stopped before it touched any file): nothing to play back.
  const bool unwritten = got < static_cast<long>(sizeof header) ||
                         std::all_of(std::begin(header), std::end(header), [](std::uint8_t b) { return b == 0; });
  if (!unwritten && (std::memcmp(header, kMagic, sizeof kMagic) != 0 || GetU32(header + 8) != kVersion ||
                     GetU32(header + 20) != Crc(0, header, 20))) {
    r.problem = LeftAsItIs(names, "has a header that cannot be read (it may belong to a change cut short)");
    return r;
  }
  if (!unwritten) {
    Playback playback(names, fd.Get(), size, header + 12);
    playback.Parse();
    if (!playback.Empty()) {
      if (r.problem = playback.Restore(); !r.problem.empty()) return r;
      r.played_back = true;
    }
  }
  r.problem = RemoveJournal(names);
  return r;
}

// ---- the change ----

struct RollbackJournal::Part {
  RecFile* file = nullptr;
  KeyIndex* index = nullptr;
  int id = 0;
  std::int64_t start_size = 0;
  bool size_queued = false;
  std::vector<bool> journaled;  // by record: its old bytes are in the journal
  // Where each record's old bytes lie: in queued_ until the journal is
  // written, then in the journal file.
  std::map<std::int32_t, std::int64_t> queued_old, old_at;
  bool written = false;         // some record written to the file
  bool unsynced = false;        // ... and not yet committed to disk
};

RollbackJournal::RollbackJournal(Store& store, JournalNames names, std::size_t spill_bytes)
    : store_(store), names_(std::move(names)), noted_(names_.files.size(), false), spill_bytes_(spill_bytes) {
  if (::getrandom(salt_, sizeof salt_, 0) != static_cast<ssize_t>(sizeof salt_)) {
    std::random_device random;
    for (std::uint8_t& b : salt_) b = static_cast<std::uint8_t>(random());
  }
}

RollbackJournal::~RollbackJournal() {
  if (!done_) {
    try {
      RollBack();
    } catch (...) {
      // Left for the next start, which plays the journal back.
    }
  }
  for (Part* part : parts_) {
    part->file->journal_ = nullptr;
    delete part;
  }
}

RollbackJournal::Part* RollbackJournal::Find(const RecFile& f) {
  for (Part* part : parts_) {
    if (part->file == &f) return part;
  }
  return nullptr;
}

void RollbackJournal::Note(int id) {
  if (done_) throw std::logic_error("the change is over");
  if (id < 0 || id >= static_cast<int>(noted_.size()) || noted_[static_cast<std::size_t>(id)]) {
    throw std::logic_error("a file takes part in a change once, under an id of the journal's list");
  }
  noted_[static_cast<std::size_t>(id)] = true;
}

void RollbackJournal::Attach(RecFile& f, int id) {
  if (!f.IsOpen() || f.journal_ != nullptr) throw std::logic_error("an open file not yet in a change is attached");
  Note(id);
  struct stat st {};
  if (::fstat(f.fd_.Get(), &st) != 0) StoreFatalForErrno(store_, errno, store_error::kDiskRead, f.name_);
  auto part = std::make_unique<Part>();
  part->file = &f;
  part->id = id;
  part->start_size = st.st_size;
  part->journaled.assign(static_cast<std::size_t>((st.st_size + f.rec_len_ - 1) / f.rec_len_), false);
  f.journal_ = this;
  f.waiting_.clear();
  f.read_ahead_count_ = 0;
  parts_.push_back(part.release());
}

void RollbackJournal::Attach(KeyIndex& x, int id) {
  Attach(x.file_, id);
  parts_.back()->index = &x;
}

void RollbackJournal::KeepFile(int id, off_t from) {
  StoreOperation op(store_, "KeepFile");
  Note(id);
  const fs::path path = names_.dir / names_.files[static_cast<std::size_t>(id)];
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    if (errno != ENOENT) StoreFatalForErrno(store_, errno, store_error::kDiskRead, path.string());
    AppendEntry(queued_, salt_, kKindSize, id, -1);
    return;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) StoreFatalForErrno(store_, errno, store_error::kDiskRead, path.string());
  if (!S_ISREG(st.st_mode)) StoreFatal(store_, store_error::kAccessDenied, path.string(), 0, "not a regular file");
  from = std::clamp<off_t>(from, 0, st.st_size);
  if (st.st_size - from > static_cast<off_t>(kMaxJournalEntryBytes)) {
    StoreFatal(store_, store_error::kDiskWrite, path.string(), 0, "too large to keep in the journal");
  }
  AppendEntry(queued_, salt_, kKindSize, id, st.st_size);
  if (st.st_size == from) return;
  std::vector<std::uint8_t> old(static_cast<std::size_t>(st.st_size - from));
  if (ReadFully(fd.Get(), old, from) != static_cast<long>(old.size())) {
    StoreFatalForErrno(store_, errno, store_error::kDiskRead, path.string());
  }
  AppendEntry(queued_, salt_, kKindBytes, id, from, old);
}

void RollbackJournal::Waiting(std::size_t bytes) {
  waiting_bytes_ += bytes;
  if (waiting_bytes_ > spill_bytes_) Spill();
}

void RollbackJournal::Detach(RecFile& f, bool closing) {
  Part* part = Find(f);
  if (part == nullptr) return;
  // What it wrote is committed by its CloseFile; a handle that just goes takes
  // its uncommitted writes with it.
  if (!f.waiting_.empty() || (part->unsynced && !closing)) broken_ = true;
  if (part->unsynced) f.unsynced_ = true;
  f.waiting_.clear();
  f.journal_ = nullptr;
  parts_.erase(std::find(parts_.begin(), parts_.end(), part));
  delete part;
}

void RollbackJournal::Create() {
  if (!names_.voided_by_change.empty()) {
    const fs::path voided = names_.dir / names_.voided_by_change;
    // A directory of that name vouches for nothing; any other failure would
    // leave the mark standing over the change.
    if (::unlink(voided.c_str()) != 0 && errno != ENOENT && errno != EISDIR) {
      StoreFatalForErrno(store_, errno, store_error::kDiskWrite, voided.string());
    }
  }
  const fs::path path = names_.dir / names_.journal;
  fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd_) StoreFatalForErrno(store_, errno, store_error::kDiskWrite, path.string());
  std::vector<std::uint8_t> header;
  AppendHeader(header, salt_);
  queued_.insert(queued_.begin(), header.begin(), header.end());
}

// The file's size at the start and the old bytes of each record about to be
// overwritten for the first time, read from the file, which still holds them.
void RollbackJournal::JournalWaitingWrites(Part& part) {
  RecFile& f = *part.file;
  if (f.waiting_.empty()) return;
  if (!part.size_queued) {
    AppendEntry(queued_, salt_, kKindSize, part.id, part.start_size);
    part.size_queued = true;
  }
  std::vector<std::uint8_t> old;
  for (const auto& [ref, bytes] : f.waiting_) {
    const std::int64_t offset = static_cast<std::int64_t>(ref) * f.rec_len_;
    if (offset >= part.start_size || part.journaled[static_cast<std::size_t>(ref)]) continue;
    old.resize(static_cast<std::size_t>(std::min<std::int64_t>(f.rec_len_, part.start_size - offset)));
    if (ReadFully(f.fd_.Get(), old, offset) != static_cast<long>(old.size())) {
      StoreFatalForErrno(store_, errno, store_error::kDiskRead, f.name_, ref);
    }
    part.queued_old[ref] = static_cast<std::int64_t>(queued_.size() + kEntryHead);
    AppendEntry(queued_, salt_, kKindBytes, part.id, offset, old);
    part.journaled[static_cast<std::size_t>(ref)] = true;
  }
}

// The waiting records, runs of neighbours in one write.
void RollbackJournal::WriteWaiting(Part& part) {
  RecFile& f = *part.file;
  std::vector<std::uint8_t> run;
  std::int32_t first = 0, next = 0;
  auto flush = [&] {
    if (run.empty()) return;
    if (!WriteFully(f.fd_.Get(), run, static_cast<off_t>(first) * f.rec_len_)) {
      StoreFatalForErrno(store_, errno, store_error::kDiskWrite, f.name_, first);
    }
    run.clear();
  };
  for (const auto& [ref, bytes] : f.waiting_) {
    if (ref != next || run.size() + bytes.size() > kWriteRun) {
      flush();
      first = ref;
    }
    run.insert(run.end(), bytes.begin(), bytes.end());
    next = ref + 1;
  }
  flush();
  if (!f.waiting_.empty()) part.written = part.unsynced = true;
  f.waiting_.clear();
}

void RollbackJournal::Spill() {
  for (Part* part : parts_) JournalWaitingWrites(*part);
  if (!queued_.empty()) {
    const bool created = !fd_;
    if (created) Create();
    const fs::path path = names_.dir / names_.journal;
    if (!WriteFully(fd_.Get(), queued_, journal_size_) || CommitToDisk(fd_.Get()) != 0) {
      StoreFatalForErrno(store_, errno, store_error::kDiskWrite, path.string());
    }
    const std::int64_t base = journal_size_ + (created ? static_cast<std::int64_t>(kJournalHeaderBytes) : 0);
    for (Part* part : parts_) {
      for (const auto& [ref, at] : part->queued_old) part->old_at[ref] = base + at;
      part->queued_old.clear();
    }
    journal_size_ += static_cast<std::int64_t>(queued_.size());
    queued_.clear();
    // The journal's own name must survive a crash before any file changes:
    // without it on disk a power failure would leave half-changed files with
    // nothing to play back.
    if (created && SyncDirectory(names_.dir) != 0) {
      StoreFatalForErrno(store_, errno, store_error::kDiskWrite, names_.dir.string());
    }
  }
  for (Part* part : parts_) WriteWaiting(*part);
  waiting_bytes_ = 0;
}

const RollbackJournal::Part& RollbackJournal::PartOf(int id) const {
  for (const Part* part : parts_) {
    if (part->id == id) return *part;
  }
  throw std::logic_error("no attached file of the change has this id");
}

std::vector<std::int32_t> RollbackJournal::WrittenRecords(int id) const {
  const Part& part = PartOf(id);
  std::vector<std::int32_t> refs;
  for (const auto& [ref, at] : part.old_at) refs.push_back(ref);
  const RecFile& f = *part.file;
  const std::int64_t start_records = (part.start_size + f.rec_len_ - 1) / f.rec_len_;
  for (std::int64_t ref = start_records; ref < f.rec_count_; ++ref) refs.push_back(static_cast<std::int32_t>(ref));
  return refs;
}

std::int64_t RollbackJournal::StartSize(int id) const { return PartOf(id).start_size; }

void RollbackJournal::OldRecords(int id, const std::vector<std::int32_t>& refs,
                                 std::vector<std::uint8_t>& out) const {
  const Part& part = PartOf(id);
  const auto length = static_cast<std::size_t>(part.file->rec_len_);
  out.assign(refs.size() * length, 0);
  if (!fd_) return;
  // The journal read in pieces of a few megabytes, each record taken from the
  // piece that holds it.
  struct Wanted {
    std::int64_t at;
    std::size_t length, to;
  };
  std::vector<Wanted> wanted;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const auto it = part.old_at.find(refs[i]);
    if (it == part.old_at.end()) continue;
    const std::int64_t offset = static_cast<std::int64_t>(refs[i]) * part.file->rec_len_;
    const std::int64_t held = std::min<std::int64_t>(part.file->rec_len_, part.start_size - offset);
    wanted.push_back({it->second, static_cast<std::size_t>(held), i * length});
  }
  std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.at < b.at; });
  constexpr std::int64_t kPiece = std::int64_t{4} << 20;
  std::vector<std::uint8_t> piece;
  std::int64_t piece_at = 0;
  for (const Wanted& w : wanted) {
    const auto end = w.at + static_cast<std::int64_t>(w.length);
    if (piece.empty() || w.at < piece_at || end > piece_at + static_cast<std::int64_t>(piece.size())) {
      piece_at = w.at;
      piece.resize(static_cast<std::size_t>(std::max(std::min(kPiece, journal_size_ - piece_at), end - piece_at)));
      const long got = ReadFully(fd_.Get(), piece, piece_at);
      if (got < 0) StoreFatalForErrno(store_, errno, store_error::kDiskRead, names_.journal);
      if (got < static_cast<long>(w.length)) {
        StoreFatal(store_, store_error::kDiskRead, names_.journal, 0, "shorter than it was written");
      }
      piece.resize(static_cast<std::size_t>(got));
    }
    std::copy_n(piece.begin() + (w.at - piece_at), w.length, out.begin() + static_cast<std::ptrdiff_t>(w.to));
  }
}

void RollbackJournal::WriteOut() {
  StoreOperation op(store_, "WriteOut");
  if (done_) throw std::logic_error("the change is over");
  // The pages still in the cache and the headers join the waiting writes.
  for (Part* part : std::vector<Part*>(parts_)) {
    if (part->index != nullptr) {
      FlushIndex(*part->index);
    } else {
      FlushFile(*part->file);
    }
  }
  if (broken_) throw std::logic_error("a file of the change was closed with writes still waiting");
  Spill();
  for (Part* part : parts_) {
    if (!part->unsynced) continue;
    if (CommitToDisk(part->file->fd_.Get()) != 0) {
      StoreFatalForErrno(store_, errno, store_error::kDiskWrite, part->file->name_);
    }
    part->unsynced = false;
  }
}

void RollbackJournal::Commit() {
  StoreOperation op(store_, "Commit");
  WriteOut();
  if (fd_) {
    const fs::path path = names_.dir / names_.journal;
    if (::unlink(path.c_str()) != 0) StoreFatalForErrno(store_, errno, store_error::kDiskWrite, path.string());
    fd_.Reset();
    SyncDirectory(names_.dir);
  }
  done_ = true;
  for (Part* part : parts_) {
    part->file->journal_ = nullptr;
    delete part;
  }
  parts_.clear();
}

bool RollbackJournal::Changed(const Part& part) const {
  return !part.file->waiting_.empty() || part.written ||
         (part.index != nullptr && store_.cache.HasChanged(part.index->owner_));
}

void RollbackJournal::CloseUnwritten(Part& part) {
  if (part.index != nullptr) store_.cache.Drop(part.index->owner_);
  part.file->waiting_.clear();
  part.file->fd_.Reset();
}

std::string RollbackJournal::RollBack() {
  if (done_) return {};
  done_ = true;
  const bool on_disk = fd_.IsOpen();
  for (Part* part : parts_) {
    // A handle whose file the change wrote, or whose memory it changed, no
    // longer matches what the disk holds after the play-back.
    if (on_disk || Changed(*part)) CloseUnwritten(*part);
    part->file->journal_ = nullptr;
    delete part;
  }
  parts_.clear();
  queued_.clear();
  if (!on_disk) return {};
  fd_.Reset();
  return RecoverJournal(names_).problem;
}

}  // namespace aero
