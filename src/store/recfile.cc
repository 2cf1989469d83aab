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

#include "store/coding.h"
#include "store/store.h"

namespace aero {

RecFile::~RecFile() {
  if (fd >= 0) ::close(fd);
}

namespace {

Store& StoreOf(RecFile& f) {
  if (f.store == nullptr) throw std::logic_error("record file used before MakeFile or OpenFile");
  return *f.store;
}

void RequireOpen(RecFile& f) {
  if (!f.IsOpen()) StoreFatal(StoreOf(f), store_error::kFileNotOpen, f.name);
}

void RequireBuffer(const RecFile& f, std::size_t size) {
  if (size < static_cast<std::size_t>(f.RecLen)) throw std::invalid_argument("record buffer shorter than the record length");
}

void CheckDataLength(Store& store, int L) {
  if (L > kMaxDataRecSize) StoreFatal(store, store_error::kRecordTooLarge);
  if (L < kMinRecordLength) StoreFatal(store, store_error::kRecordTooSmall);
}

off_t Offset(const RecFile& f, std::int32_t ref) { return static_cast<off_t>(ref) * f.RecLen; }

// Whole transfers only: a short read or write is a disk error.
bool ReadAt(int fd, std::uint8_t* data, std::size_t size, off_t at) {
  while (size > 0) {
    ssize_t n = ::pread(fd, data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

bool WriteAt(int fd, const std::uint8_t* data, std::size_t size, off_t at) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

void ReadRecord(RecFile& f, std::int32_t ref, std::uint8_t* data, std::size_t size) {
  if (!ReadAt(f.fd, data, size, Offset(f, ref))) StoreFatal(*f.store, store_error::kDiskRead, f.name, ref);
}

void WriteRecord(RecFile& f, std::int32_t ref, const std::uint8_t* data) {
  f.read_ahead_count = 0;
  if (!WriteAt(f.fd, data, f.RecLen, Offset(f, ref))) {
    StoreFatal(*f.store, StoreErrorForErrno(errno, store_error::kDiskWrite), f.name, ref);
  }
}

void WriteHeader(RecFile& f) {
  std::vector<std::uint8_t> header(f.RecLen, 0);
  PutI32(&header[0], f.FirstFree);
  PutI32(&header[4], f.FreeCount);
  PutI32(&header[8], f.IndexRoot);
  PutU16(&header[12], static_cast<std::uint16_t>(f.RecLen));
  WriteRecord(f, 0, header.data());
  f.header_first_free = f.FirstFree;
  f.freed_since_header.clear();
}

void Commit(RecFile& f) {
  if (::fsync(f.fd) != 0) StoreFatal(*f.store, StoreErrorForErrno(errno, store_error::kDiskWrite), f.name);
  if (!f.new_directory_entry) return;
  // A new file survives a crash only once its directory entry is on disk too.
  std::filesystem::path dir = std::filesystem::path(f.name).parent_path();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  f.new_directory_entry = false;
}

// Only one program may write a store file at a time.
void LockOrFail(Store& store, int fd, const std::string& name) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    StoreFatal(store, StoreErrorForErrno(err, store_error::kAccessDenied), name);
  }
}

// A chain head outside the file cannot be followed; the records it would have
// named stay free but unused, which loses nothing.
void SanitizeFreeChain(RecFile& f) {
  if (f.FirstFree != -1 && (f.FirstFree < 1 || f.FirstFree >= f.RecCount)) f.FirstFree = -1;
  if (f.FirstFree == -1) f.FreeCount = 0;
  if (f.FreeCount < 0 || f.FreeCount > f.RecCount - 1) f.FreeCount = f.RecCount - 1;
}

}  // namespace

bool MakeRecordFile(Store& store, RecFile& f, const std::filesystem::path& name, int L,
                    bool fatal_on_failure) {
  CloseFile(f);
  f.store = &store;
  f.name = name.string();
  // Not O_TRUNC: the file is emptied only once we hold its lock.
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int code = StoreErrorForErrno(errno, store_error::kDiskWrite);
    if (fatal_on_failure) StoreFatal(store, code, f.name);
    store.StoreError = code;  // for a caller that cannot go on without the file
    store.StoreOK = false;
    return false;
  }
  LockOrFail(store, fd, f.name);
  if (::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    StoreFatal(store, StoreErrorForErrno(err, store_error::kDiskWrite), f.name);
  }
  f.fd = fd;
  f.RecLen = L;
  f.FirstFree = -1;
  f.FreeCount = 0;
  f.IndexRoot = 0;
  f.RecCount = 1;
  f.new_directory_entry = true;
  f.freed_since_header.clear();
  f.read_ahead_count = 0;
  f.last_read = -1;
  WriteHeader(f);
  store.StoreOK = true;
  return true;
}

bool OpenRecordFile(Store& store, RecFile& f, const std::filesystem::path& name, int L,
                    int wrong_size_code) {
  CloseFile(f);
  f.store = &store;
  f.name = name.string();
  int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      store.StoreOK = false;
      return false;
    }
    // Never treated as missing: the caller would make the file anew and empty it.
    StoreFatal(store, StoreErrorForErrno(errno, store_error::kAccessDenied), f.name);
  }
  LockOrFail(store, fd, f.name);
  struct stat st {};
  std::uint8_t fields[kHeaderFieldsLength];
  if (::fstat(fd, &st) != 0 || !ReadAt(fd, fields, sizeof fields, 0)) {
    ::close(fd);
    StoreFatal(store, store_error::kDiskRead, f.name, 0);
  }
  if (GetU16(&fields[12]) != L) {
    ::close(fd);
    StoreFatal(store, wrong_size_code, f.name);
  }
  f.fd = fd;
  f.RecLen = L;
  f.FirstFree = GetI32(&fields[0]);
  f.FreeCount = GetI32(&fields[4]);
  f.IndexRoot = GetI32(&fields[8]);
  // A record cut short by a crash is not a record; the next append overwrites it.
  f.RecCount = static_cast<std::int32_t>(st.st_size / L);
  if (f.RecCount < 1) StoreFatal(store, store_error::kDiskRead, f.name, 0);
  f.new_directory_entry = false;
  SanitizeFreeChain(f);
  f.header_first_free = f.FirstFree;
  f.freed_since_header.clear();
  f.read_ahead_count = 0;
  f.last_read = -1;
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
  StoreOperation op(StoreOf(f), "CloseFile");
  WriteHeader(f);
  Commit(f);
  ::close(f.fd);
  f.fd = -1;
}

void FlushFile(RecFile& f) {
  StoreOperation op(StoreOf(f), "FlushFile");
  RequireOpen(f);
  WriteHeader(f);
  Commit(f);
}

void AddRec(RecFile& f, std::int32_t& ref, std::span<const std::uint8_t> buffer) {
  StoreOperation op(StoreOf(f), "AddRec");
  RequireOpen(f);
  RequireBuffer(f, buffer.size());
  if (!f.freed_since_header.empty() && f.freed_since_header.back() == f.FirstFree) {
    // Freed since the header was written: not on the chain on disk.
    ref = f.FirstFree;
    f.freed_since_header.pop_back();
    f.FirstFree = f.freed_since_header.empty() ? f.header_first_free : f.freed_since_header.back();
    f.FreeCount = std::max(0, f.FreeCount - 1);
    WriteRecord(f, ref, buffer.data());
    return;
  }
  if (f.FirstFree != -1) {
    std::uint8_t link_bytes[4];
    ReadRecord(f, f.FirstFree, link_bytes, sizeof link_bytes);
    const std::int32_t link = GetI32(link_bytes);
    // 0 is never a link (record 0 is the header): such a "free" record is in use.
    if (link == -1 || (link >= 1 && link < f.RecCount)) {
      ref = f.FirstFree;
      f.FirstFree = link;
      f.FreeCount = link == -1 ? 0 : std::max(0, f.FreeCount - 1);
      WriteHeader(f);  // before the record: a crash may leak it, never reuse it twice
      WriteRecord(f, ref, buffer.data());
      return;
    }
    f.FirstFree = -1;
    f.FreeCount = 0;
    WriteHeader(f);
  }
  ref = f.RecCount;
  WriteRecord(f, ref, buffer.data());
  ++f.RecCount;
}

std::int32_t TakeRecordForPage(RecFile& f, std::span<const std::uint8_t> blank) {
  RequireOpen(f);
  std::int32_t ref = 0;
  if (f.FirstFree != -1) {
    AddRec(f, ref, blank);
    return ref;
  }
  f.read_ahead_count = 0;
  return f.RecCount++;
}

void DeleteRec(RecFile& f, std::int32_t ref) {
  StoreOperation op(StoreOf(f), "DeleteRec");
  RequireOpen(f);
  if (ref < 1 || ref >= f.RecCount) StoreFatal(*f.store, store_error::kDiskWrite, f.name, ref);
  if (ref == f.FirstFree) return;  // freed already: linking it to itself would loop the chain
  std::vector<std::uint8_t> freed(f.RecLen, 0);
  PutI32(freed.data(), f.FirstFree);
  WriteRecord(f, ref, freed.data());
  f.FirstFree = ref;
  ++f.FreeCount;
  f.freed_since_header.push_back(ref);  // a crash leaks it at worst
}

namespace {

// The next records in order, read with one system call once a walk in record
// order shows itself; random reads still read one record.
constexpr std::int32_t kReadAheadBytes = 8192;

bool ReadFromReadAhead(RecFile& f, std::int32_t ref, std::uint8_t* out) {
  const bool sequential = ref == f.last_read + 1;
  f.last_read = ref;
  if (ref < f.read_ahead_first || ref >= f.read_ahead_first + f.read_ahead_count) {
    if (!sequential || f.RecLen > kMaxDataRecSize) return false;
    const std::int32_t count = std::min(kReadAheadBytes / f.RecLen, f.RecCount - ref);
    f.read_ahead.resize(static_cast<std::size_t>(count) * f.RecLen);
    f.read_ahead_count = 0;
    ReadRecord(f, ref, f.read_ahead.data(), f.read_ahead.size());
    f.read_ahead_first = ref;
    f.read_ahead_count = count;
  }
  std::memcpy(out, &f.read_ahead[static_cast<std::size_t>(ref - f.read_ahead_first) * f.RecLen], f.RecLen);
  return true;
}

}  // namespace

void GetRec(RecFile& f, std::int32_t ref, std::span<std::uint8_t> buffer) {
  StoreOperation op(StoreOf(f), "GetRec");
  RequireOpen(f);
  RequireBuffer(f, buffer.size());
  if (ref < 0 || ref >= f.RecCount) StoreFatal(*f.store, store_error::kDiskRead, f.name, ref);
  if (!ReadFromReadAhead(f, ref, buffer.data())) ReadRecord(f, ref, buffer.data(), f.RecLen);
}

void PutRec(RecFile& f, std::int32_t ref, std::span<const std::uint8_t> buffer) {
  StoreOperation op(StoreOf(f), "PutRec");
  RequireOpen(f);
  RequireBuffer(f, buffer.size());
  // Record 0 is the header, and a record beyond the end would leave a hole.
  if (ref < 1 || ref >= f.RecCount) StoreFatal(*f.store, store_error::kDiskWrite, f.name, ref);
  WriteRecord(f, ref, buffer.data());
}

std::int32_t RecordCount(const RecFile& f) { return f.RecCount; }
std::int32_t RecordsInUse(const RecFile& f) { return f.RecCount - f.FreeCount - 1; }

}  // namespace aero
