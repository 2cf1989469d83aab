// Fixed-length record files with a free chain: the data file of the waypoints and
// the file under every index.
//
// A file is a sequence of records of one length L, numbered from 0; integers are
// little-endian. Record 0 is the header:
//
//   offset size  field
//   0      4     first free    number of the first free record, -1 when none
//   4      4     free count    number of free records
//   8      4     index root    root page of an index file, 0 in a data file
//   12     2     record length L
//   14     L-14  zero bytes
//
// A free record holds in bytes 0-3 the number of the next free record (-1 for the
// last); the most recently freed record heads the chain. A record in use holds the
// caller's bytes; the store puts no mark in it.
//
// Crash safety. Outside a change under a journal (journal.h), records are
// written to the file as soon as they are added or put;
// the record count is taken from the file size on opening, so an appended record
// is never lost. The header on disk never names a record in use as free, so that
// a crash can leave at worst a free record off the chain: AddRec writes the header
// before it reuses a record of the chain on disk. Records freed since the header
// was last written are not on that chain (the header names an older head); they
// are reused first and without a header write, which keeps a delete followed by
// an add at two record writes. Inside such a change the writes wait in memory
// until the journal holds what they overwrite, and the change is all or nothing.
#pragma once

#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "store/coding.h"
#include "util/fd.h"

namespace aero {

struct Store;
class RollbackJournal;

// The handle of an open record file. Its bookkeeping (the header fields held in
// memory, the record count, the records freed since the header was written, the
// read-ahead) is changed only by the operations below. It refers to its Store and
// must not move while open (the page cache keeps pointers to index files).
class RecFile {
 public:
  RecFile() = default;
  RecFile(const RecFile&) = delete;
  RecFile& operator=(const RecFile&) = delete;
  // Closes the descriptor without writing anything (as a crash would); writes
  // of a change that still wait in memory are lost with it.
  ~RecFile();

  bool IsOpen() const { return fd_.IsOpen(); }
  // The name it was opened under, for the error report.
  const std::string& Name() const { return name_; }
  // The store it belongs to; null before MakeFile or OpenFile.
  Store* OwningStore() const { return store_; }
  int RecordLength() const { return rec_len_; }
  // The header's index root as last read or set; written by FlushFile and CloseFile.
  std::int32_t IndexRoot() const { return index_root_; }
  void SetIndexRoot(std::int32_t root) { index_root_ = root; }
  std::int32_t FirstFree() const { return first_free_; }

 private:
  friend void MakeFile(Store&, RecFile&, const std::filesystem::path&, int);
  friend void OpenFile(Store&, RecFile&, const std::filesystem::path&, int);
  friend void CloseFile(RecFile&);
  friend void FlushFile(RecFile&);
  friend void AddRec(RecFile&, std::int32_t&, std::span<const std::uint8_t>);
  friend void AppendRecs(RecFile&, std::int32_t&, std::span<const std::uint8_t>);
  friend void DeleteRec(RecFile&, std::int32_t);
  friend void GetRec(RecFile&, std::int32_t, std::span<std::uint8_t>);
  friend void PutRec(RecFile&, std::int32_t, std::span<const std::uint8_t>);
  friend std::int32_t RecordCount(const RecFile&);
  friend std::int32_t RecordsInUse(const RecFile&);
  friend std::int32_t TakeRecordForPage(RecFile&, std::span<const std::uint8_t>);
  friend bool RecordFileFull(const RecFile&);
  friend void RenameRecordFile(RecFile&, const std::filesystem::path&, const std::filesystem::path&);
  friend bool MakeRecordFile(Store&, RecFile&, const std::filesystem::path&, int, bool);
  friend bool OpenRecordFile(Store&, RecFile&, const std::filesystem::path&, int, int);
  friend class RollbackJournal;
  struct Ops;  // the steps the operations share

  Store* store_ = nullptr;
  std::string name_;
  UniqueFd fd_;
  std::int32_t first_free_ = -1;
  std::int32_t free_count_ = 0;
  std::int32_t index_root_ = 0;
  int rec_len_ = 0;
  std::int32_t rec_count_ = 0;  // records in the file, header included
  bool new_directory_entry_ = false;  // created: the directory needs a commit too
  std::int32_t header_first_free_ = -1;  // first_free_ as last written to the header
  // The header's fields as the file holds them (last read or written): an
  // unchanged header is not written again, and a file not written since its
  // last commit is not committed again.
  bool header_known_ = false;
  std::int32_t disk_first_free_ = -1, disk_free_count_ = 0, disk_index_root_ = 0;
  bool unsynced_ = false;
  std::vector<std::int32_t> freed_since_header_;  // on top of the chain, newest last
  // Records read ahead for a walk through the file in record order (the index
  // rebuild); any write to the file empties it.
  std::vector<std::uint8_t> read_ahead_;
  std::int32_t read_ahead_first_ = 0;
  std::int32_t read_ahead_count_ = 0;
  std::int32_t last_read_ = -1;
  // The change under a journal that the file takes part in, and its writes
  // waiting for the journal, by record.
  RollbackJournal* journal_ = nullptr;
  std::map<std::int32_t, std::vector<std::uint8_t>> waiting_;
};

// Creates the file (an existing one is emptied) with its header; StoreOK false if
// it cannot be created. L outside 14..64 is fatal (1000, 1001).
void MakeFile(Store& store, RecFile& f, const std::filesystem::path& name, int L);
// Opens an existing file. StoreOK false only when the file does not exist; any
// other failure to open it is fatal and leaves it untouched. L outside 14..64 is
// fatal (1000, 1001), a header of another record length fatal (1003).
void OpenFile(Store& store, RecFile& f, const std::filesystem::path& name, int L);
// Writes the header and closes the file. Nothing happens when it is not open.
void CloseFile(RecFile& f);
// Writes the header and commits the file (and a new file's directory entry) to disk.
void FlushFile(RecFile& f);
// Writes `buffer` (L bytes) into a free record or a new one; ref := its number.
void AddRec(RecFile& f, std::int32_t& ref, std::span<const std::uint8_t> buffer);
// Writes `records` (a whole number of L-byte records) after the last record in
// one transfer; ref := the number of the first. For a file without free records
// (a new one being filled): one with a free chain is a logic error.
void AppendRecs(RecFile& f, std::int32_t& ref, std::span<const std::uint8_t> records);
// Puts record `ref` at the head of the free chain.
void DeleteRec(RecFile& f, std::int32_t ref);
// Reads record `ref` into `buffer` (L bytes); beyond the end is fatal (100).
void GetRec(RecFile& f, std::int32_t ref, std::span<std::uint8_t> buffer);
// Writes `buffer` (L bytes) as the existing record `ref`.
void PutRec(RecFile& f, std::int32_t ref, std::span<const std::uint8_t> buffer);
std::int32_t RecordCount(const RecFile& f);
std::int32_t RecordsInUse(const RecFile& f);

// Records are numbered with 32-bit numbers from 0 (the header): a file holds at
// most this many records, header included. AddRec on a full file with no free
// record is fatal (1007) and writes nothing.
inline constexpr std::int32_t kMaxRecordCount = INT32_MAX;
// True when the next AddRec would need a record number beyond the last.
bool RecordFileFull(const RecFile& f);

// Moves the open file to `target` in one rename, replacing what is there, and
// commits the directory; the handle then goes by `name` (the name it is opened
// under, which may be a link to `target`). A failed rename is fatal.
void RenameRecordFile(RecFile& f, const std::filesystem::path& target, const std::filesystem::path& name);

// Gives a record number for a new index page: the head of the free chain as
// AddRec takes it, or the next number at the end, which is written only when the
// page cache writes the page back.
std::int32_t TakeRecordForPage(RecFile& f, std::span<const std::uint8_t> blank);

// For the index files, whose records are pages of more than 64 bytes.
// MakeRecordFile gives false when the file cannot be created (fatal instead when
// `fatal_on_failure`); OpenRecordFile false when the file does not exist.
bool MakeRecordFile(Store& store, RecFile& f, const std::filesystem::path& name, int L,
                    bool fatal_on_failure);
bool OpenRecordFile(Store& store, RecFile& f, const std::filesystem::path& name, int L,
                    int wrong_size_code);

}  // namespace aero
