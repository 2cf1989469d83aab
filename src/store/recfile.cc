#include "store/recfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "store/journal.h"
#include "store/store.h"

namespace aero {

namespace {

void CheckDataLength(Store& store, int L) {
  if (L > kMaxDataRecSize) StoreFatal(store, store_error::kRecordTooLarge);
  if (L < kMinRecordLength) StoreFatal(store, store_error::kRecordTooSmall);
}

// Only one program may write a store file at a time.
void LockOrFail(Store& store, const UniqueFd& fd, const std::string& name) {
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    StoreFatalForErrno(store, errno, store_error::kAccessDenied, name);
  }
}

// The next records in order, read with one system call once a walk in record
// order shows itself; random reads still read one record.
constexpr std::int32_t kReadAheadBytes = 8192;

}  // namespace

struct RecFile::Ops {
  static Store& StoreOf(RecFile& f) {
    if (f.store_ == nullptr) throw std::logic_error("record file used before MakeFile or OpenFile");
    return *f.store_;
  }

  static void RequireOpen(RecFile& f) {
    if (!f.IsOpen()) StoreFatal(StoreOf(f), store_error::kFileNotOpen, f.name_);
  }

  // Before a record is appended: a full file ends in the fatal path untouched.
  static void RequireRoomToAppend(RecFile& f) {
    if (f.rec_count_ >= kMaxRecordCount) StoreFatal(*f.store_, store_error::kFileFull, f.name_, f.rec_count_ - 1);
  }

  static void RequireBuffer(const RecFile& f, std::size_t size) {
    if (size < static_cast<std::size_t>(f.rec_len_)) {
      throw std::invalid_argument("record buffer shorter than the record length");
    }
  }

  static off_t Offset(const RecFile& f, std::int32_t ref) { return static_cast<off_t>(ref) * f.rec_len_; }

  // Whole transfers only: a short read is a disk error. A record written in a
  // change and waiting for the journal is read from memory.
  static void ReadRecord(RecFile& f, std::int32_t ref, std::uint8_t* data, std::size_t size) {
    if (f.journal_ != nullptr) {
      if (auto it = f.waiting_.find(ref); it != f.waiting_.end()) {
        std::memcpy(data, it->second.data(), std::min(size, it->second.size()));
        return;
      }
    }
    const long n = ReadFully(f.fd_.Get(), std::span<std::uint8_t>(data, size), Offset(f, ref));
    if (n < 0) StoreFatalForErrno(*f.store_, errno, store_error::kDiskRead, f.name_, ref);
    if (n != static_cast<long>(size)) StoreFatal(*f.store_, store_error::kDiskRead, f.name_, ref);
  }

  static void WriteRecord(RecFile& f, std::int32_t ref, const std::uint8_t* data) {
    f.read_ahead_count_ = 0;
    if (f.journal_ != nullptr) {
      auto [it, added] = f.waiting_.try_emplace(ref);
      it->second.assign(data, data + f.rec_len_);
      if (added) f.journal_->Waiting(static_cast<std::size_t>(f.rec_len_));
      return;
    }
    if (!WriteFully(f.fd_.Get(), std::span<const std::uint8_t>(data, static_cast<std::size_t>(f.rec_len_)),
                    Offset(f, ref))) {
      StoreFatalForErrno(*f.store_, errno, store_error::kDiskWrite, f.name_, ref);
    }
    f.unsynced_ = true;
  }

  // `force`: written even when the file holds these fields already (a new file).
  static void WriteHeader(RecFile& f, bool force = false) {
    const bool unchanged = f.header_known_ && f.disk_first_free_ == f.first_free_ &&
                           f.disk_free_count_ == f.free_count_ && f.disk_index_root_ == f.index_root_;
    f.header_first_free_ = f.first_free_;
    f.freed_since_header_.clear();
    if (unchanged && !force) return;
    std::vector<std::uint8_t> header(static_cast<std::size_t>(f.rec_len_), 0);
    PutI32(&header[file_header::kFirstFree], f.first_free_);
    PutI32(&header[file_header::kFreeCount], f.free_count_);
    PutI32(&header[file_header::kIndexRoot], f.index_root_);
    PutU16(&header[file_header::kRecordLength], static_cast<std::uint16_t>(f.rec_len_));
    WriteRecord(f, 0, header.data());
    f.header_known_ = true;
    f.disk_first_free_ = f.first_free_;
    f.disk_free_count_ = f.free_count_;
    f.disk_index_root_ = f.index_root_;
  }

  static void Commit(RecFile& f) {
    if (f.journal_ != nullptr) return;  // the journal's WriteOut commits what the change wrote
    if (!f.unsynced_ && !f.new_directory_entry_) return;
    if (CommitToDisk(f.fd_.Get()) != 0) StoreFatalForErrno(*f.store_, errno, store_error::kDiskWrite, f.name_);
    f.unsynced_ = false;
    if (!f.new_directory_entry_) return;
    // A new file survives a crash only once its directory entry is on disk too.
    const std::filesystem::path dir = std::filesystem::path(f.name_).parent_path();
    SyncDirectory(dir.empty() ? std::filesystem::path(".") : dir);
    f.new_directory_entry_ = false;
  }

  // A chain head outside the file cannot be followed; the records it would have
  // named stay free but unused, which loses nothing.
  static void SanitizeFreeChain(RecFile& f) {
    if (f.first_free_ != -1 && (f.first_free_ < 1 || f.first_free_ >= f.rec_count_)) f.first_free_ = -1;
    if (f.first_free_ == -1) f.free_count_ = 0;
    if (f.free_count_ < 0 || f.free_count_ > f.rec_count_ - 1) f.free_count_ = f.rec_count_ - 1;
  }

  // A handle taking a file just opened or made: its bookkeeping starts afresh.
  static void Start(RecFile& f, UniqueFd fd, int L) {
    f.fd_ = std::move(fd);
    f.rec_len_ = L;
    f.freed_since_header_.clear();
    f.header_known_ = false;
    f.unsynced_ = false;
    f.read_ahead_count_ = 0;
    f.last_read_ = -1;
  }

  static bool ReadFromReadAhead(RecFile& f, std::int32_t ref, std::uint8_t* out) {
    if (f.journal_ != nullptr) return false;  // a change reads here and there, and writes wait in memory
    const bool sequential = ref == f.last_read_ + 1;
    f.last_read_ = ref;
    if (ref < f.read_ahead_first_ || ref >= f.read_ahead_first_ + f.read_ahead_count_) {
      if (!sequential || f.rec_len_ > kMaxDataRecSize) return false;
      const std::int32_t count = std::min(kReadAheadBytes / f.rec_len_, f.rec_count_ - ref);
      f.read_ahead_.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(f.rec_len_));
      f.read_ahead_count_ = 0;
      ReadRecord(f, ref, f.read_ahead_.data(), f.read_ahead_.size());
      f.read_ahead_first_ = ref;
      f.read_ahead_count_ = count;
    }
    std::memcpy(out, &f.read_ahead_[static_cast<std::size_t>(ref - f.read_ahead_first_) * f.rec_len_],
                static_cast<std::size_t>(f.rec_len_));
    return true;
  }
};

RecFile::~RecFile() {
  if (journal_ != nullptr) journal_->Detach(*this, false);
}

bool MakeRecordFile(Store& store, RecFile& f, const std::filesystem::path& name, int L, bool fatal_on_failure) {
  CloseFile(f);
  f.store_ = &store;
  f.name_ = name.string();
  // Not O_TRUNC: the file is emptied only once we hold its lock.
  UniqueFd fd(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd) {
    const int err = errno;
    const int code = StoreErrorForErrno(err, store_error::kDiskWrite);
    if (fatal_on_failure) StoreFatalForErrno(store, err, store_error::kDiskWrite, f.name_);
    store.StoreError = code;  // for a caller that cannot go on without the file
    store.StoreErrno = err;
    store.StoreOK = false;
    return false;
  }
  LockOrFail(store, fd, f.name_);
  // A file just created is empty already. Cutting it to zero anyway would mark it
  // on ext4 for a forced write-out at its close (the guard for programs that
  // truncate and rewrite without fsync), a disk write we do not need.
  struct stat st {};
  const bool empty = ::fstat(fd.Get(), &st) == 0 && st.st_size == 0;
  if (!empty && ::ftruncate(fd.Get(), 0) != 0) StoreFatalForErrno(store, errno, store_error::kDiskWrite, f.name_);
  RecFile::Ops::Start(f, std::move(fd), L);
  f.first_free_ = -1;
  f.free_count_ = 0;
  f.index_root_ = 0;
  f.rec_count_ = 1;
  f.new_directory_entry_ = true;
  RecFile::Ops::WriteHeader(f, true);
  store.StoreOK = true;
  return true;
}

bool OpenRecordFile(Store& store, RecFile& f, const std::filesystem::path& name, int L, int wrong_size_code) {
  CloseFile(f);
  f.store_ = &store;
  f.name_ = name.string();
  UniqueFd fd(::open(name.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) {
      store.StoreOK = false;
      return false;
    }
    // Never treated as missing: the caller would make the file anew and empty it.
    StoreFatalForErrno(store, errno, store_error::kAccessDenied, f.name_);
  }
  LockOrFail(store, fd, f.name_);
  struct stat st {};
  std::uint8_t fields[file_header::kFieldsLength];
  if (::fstat(fd.Get(), &st) != 0 || ReadFully(fd.Get(), fields, 0) != file_header::kFieldsLength) {
    StoreFatal(store, store_error::kDiskRead, f.name_, 0);
  }
  if (GetU16(&fields[file_header::kRecordLength]) != L) StoreFatal(store, wrong_size_code, f.name_);
  RecFile::Ops::Start(f, std::move(fd), L);
  f.first_free_ = GetI32(&fields[file_header::kFirstFree]);
  f.free_count_ = GetI32(&fields[file_header::kFreeCount]);
  f.index_root_ = GetI32(&fields[file_header::kIndexRoot]);
  f.header_known_ = true;
  f.disk_first_free_ = f.first_free_;
  f.disk_free_count_ = f.free_count_;
  f.disk_index_root_ = f.index_root_;
  // A record cut short by a crash is not a record; the next append overwrites it.
  // More records than 32-bit numbers can name cannot be this store's file.
  if (st.st_size / L > kMaxRecordCount) StoreFatal(store, store_error::kFileFull, f.name_, 0);
  f.rec_count_ = static_cast<std::int32_t>(st.st_size / L);
  if (f.rec_count_ < 1) StoreFatal(store, store_error::kDiskRead, f.name_, 0);
  f.new_directory_entry_ = false;
  RecFile::Ops::SanitizeFreeChain(f);
  f.header_first_free_ = f.first_free_;
  store.StoreOK = true;
  return true;
}

void MakeFile(Store& store, RecFile& f, const std::filesystem::path& name, int L) {
  StoreOperation op(store, "MakeFile");
  CheckDataLength(store, L);
  MakeRecordFile(store, f, name, L, false);
}

void OpenFile(Store& store, RecFile& f, const std::filesystem::path& name, int L) {
  StoreOperation op(store, "OpenFile");
  CheckDataLength(store, L);
  OpenRecordFile(store, f, name, L, store_error::kWrongRecordSize);
}

void CloseFile(RecFile& f) {
  if (!f.IsOpen()) return;
  StoreOperation op(RecFile::Ops::StoreOf(f), "CloseFile");
  RecFile::Ops::WriteHeader(f);
  // Closed in the middle of a change: what still waits is lost (the change can
  // then only be rolled back), what was written is committed here.
  if (f.journal_ != nullptr) f.journal_->Detach(f, true);
  RecFile::Ops::Commit(f);
  if (int err = f.fd_.Close(); err != 0) StoreFatalForErrno(*f.store_, err, store_error::kDiskWrite, f.name_);
}

void FlushFile(RecFile& f) {
  StoreOperation op(RecFile::Ops::StoreOf(f), "FlushFile");
  RecFile::Ops::RequireOpen(f);
  RecFile::Ops::WriteHeader(f);
  RecFile::Ops::Commit(f);
}

void AddRec(RecFile& f, std::int32_t& ref, std::span<const std::uint8_t> buffer) {
  using Ops = RecFile::Ops;
  StoreOperation op(Ops::StoreOf(f), "AddRec");
  Ops::RequireOpen(f);
  Ops::RequireBuffer(f, buffer.size());
  if (!f.freed_since_header_.empty() && f.freed_since_header_.back() == f.first_free_) {
    // Freed since the header was written: not on the chain on disk.
    ref = f.first_free_;
    f.freed_since_header_.pop_back();
    f.first_free_ = f.freed_since_header_.empty() ? f.header_first_free_ : f.freed_since_header_.back();
    f.free_count_ = std::max(0, f.free_count_ - 1);
    Ops::WriteRecord(f, ref, buffer.data());
    return;
  }
  if (f.first_free_ != -1) {
    std::uint8_t link_bytes[kI32Bytes];
    Ops::ReadRecord(f, f.first_free_, link_bytes, sizeof link_bytes);
    const std::int32_t link = GetI32(&link_bytes[kFreeLinkOffset]);
    // 0 is never a link (record 0 is the header): such a "free" record is in use.
    if (link == -1 || (link >= 1 && link < f.rec_count_)) {
      ref = f.first_free_;
      f.first_free_ = link;
      f.free_count_ = link == -1 ? 0 : std::max(0, f.free_count_ - 1);
      Ops::WriteHeader(f);  // before the record: a crash may leak it, never reuse it twice
      Ops::WriteRecord(f, ref, buffer.data());
      return;
    }
    Ops::RequireRoomToAppend(f);
    f.first_free_ = -1;
    f.free_count_ = 0;
    Ops::WriteHeader(f);
  }
  Ops::RequireRoomToAppend(f);
  ref = f.rec_count_;
  Ops::WriteRecord(f, ref, buffer.data());
  ++f.rec_count_;
}

void AppendRecs(RecFile& f, std::int32_t& ref, std::span<const std::uint8_t> records) {
  using Ops = RecFile::Ops;
  StoreOperation op(Ops::StoreOf(f), "AppendRecs");
  Ops::RequireOpen(f);
  const std::size_t length = static_cast<std::size_t>(f.rec_len_);
  if (f.first_free_ != -1 || records.size() % length != 0 || f.journal_ != nullptr) {
    throw std::logic_error("AppendRecs needs whole records and a file without free records, outside a change");
  }
  const auto count = static_cast<std::int64_t>(records.size() / length);
  if (count > kMaxRecordCount - std::int64_t{f.rec_count_}) {
    StoreFatal(*f.store_, store_error::kFileFull, f.name_, f.rec_count_ - 1);
  }
  ref = f.rec_count_;
  f.read_ahead_count_ = 0;
  if (!WriteFully(f.fd_.Get(), records, Ops::Offset(f, ref))) {
    StoreFatalForErrno(*f.store_, errno, store_error::kDiskWrite, f.name_, ref);
  }
  f.unsynced_ = true;
  f.rec_count_ += static_cast<std::int32_t>(count);
}

std::int32_t TakeRecordForPage(RecFile& f, std::span<const std::uint8_t> blank) {
  RecFile::Ops::RequireOpen(f);
  std::int32_t ref = 0;
  if (f.first_free_ != -1) {
    AddRec(f, ref, blank);
    return ref;
  }
  RecFile::Ops::RequireRoomToAppend(f);
  f.read_ahead_count_ = 0;
  return f.rec_count_++;
}

bool RecordFileFull(const RecFile& f) { return f.first_free_ == -1 && f.rec_count_ >= kMaxRecordCount; }

void RenameRecordFile(RecFile& f, const std::filesystem::path& target, const std::filesystem::path& name) {
  using Ops = RecFile::Ops;
  StoreOperation op(Ops::StoreOf(f), "RenameFile");
  Ops::RequireOpen(f);
  if (f.journal_ != nullptr) throw std::logic_error("a file taking part in a change is not renamed");
  if (::rename(f.name_.c_str(), target.c_str()) != 0) {
    StoreFatalForErrno(*f.store_, errno, store_error::kDiskWrite, f.name_);
  }
  f.name_ = name.string();
  const std::filesystem::path dir = target.parent_path();
  SyncDirectory(dir.empty() ? std::filesystem::path(".") : dir);
}

void DeleteRec(RecFile& f, std::int32_t ref) {
  using Ops = RecFile::Ops;
  StoreOperation op(Ops::StoreOf(f), "DeleteRec");
  Ops::RequireOpen(f);
  if (ref < 1 || ref >= f.rec_count_) StoreFatal(*f.store_, store_error::kDiskWrite, f.name_, ref);
  if (ref == f.first_free_) return;  // freed already: linking it to itself would loop the chain
  std::vector<std::uint8_t> freed(static_cast<std::size_t>(f.rec_len_), 0);
  PutI32(&freed[kFreeLinkOffset], f.first_free_);
  Ops::WriteRecord(f, ref, freed.data());
  f.first_free_ = ref;
  ++f.free_count_;
  f.freed_since_header_.push_back(ref);  // a crash leaks it at worst
}

void GetRec(RecFile& f, std::int32_t ref, std::span<std::uint8_t> buffer) {
  using Ops = RecFile::Ops;
  StoreOperation op(Ops::StoreOf(f), "GetRec");
  Ops::RequireOpen(f);
  Ops::RequireBuffer(f, buffer.size());
  if (ref < 0 || ref >= f.rec_count_) StoreFatal(*f.store_, store_error::kDiskRead, f.name_, ref);
  if (!Ops::ReadFromReadAhead(f, ref, buffer.data())) {
    Ops::ReadRecord(f, ref, buffer.data(), static_cast<std::size_t>(f.rec_len_));
  }
}

void PutRec(RecFile& f, std::int32_t ref, std::span<const std::uint8_t> buffer) {
  using Ops = RecFile::Ops;
  StoreOperation op(Ops::StoreOf(f), "PutRec");
  Ops::RequireOpen(f);
  Ops::RequireBuffer(f, buffer.size());
  // Record 0 is the header, and a record beyond the end would leave a hole.
  if (ref < 1 || ref >= f.rec_count_) StoreFatal(*f.store_, store_error::kDiskWrite, f.name_, ref);
  Ops::WriteRecord(f, ref, buffer.data());
}

std::int32_t RecordCount(const RecFile& f) { return f.rec_count_; }
std::int32_t RecordsInUse(const RecFile& f) { return f.rec_count_ - f.free_count_ - 1; }

}  // namespace aero
