// A rollback journal, as SQLite keeps one, that makes a change of several files
// of one directory all or nothing: after a kill or a power failure at any moment
// the files are found exactly as before the change or exactly as after it.
//
// How a change goes:
//   1. While it runs, the writes to the record files taking part (Attach) wait
//      in memory; reads see them. Other files taking part (KeepFile) are noted
//      before the caller changes them by other means (a rename over them, an
//      append).
//   2. WriteOut: the journal gets the size of each file at the start of the
//      change (or that it did not exist) and the old bytes of every record that
//      is about to be overwritten for the first time (appended records need
//      none: the size is enough), and is flushed to disk, its directory entry
//      too when it is new. Only then are the records written, and the files
//      flushed. A change too large for memory does this several times on the
//      way (each record is journaled once).
//   3. Commit: the journal is removed and the directory flushed. This is the
//      moment the change takes effect.
// A journal found later belongs to a change that did not reach its commit:
// RecoverJournal plays it back (the old bytes put back, each file cut to its old
// size, a file that did not exist removed), checks that the files read back so,
// and removes it.
//
// The journal file (integers little-endian):
//
//   header, 24 bytes:
//     0   8   "AEROJRNL"
//     8   4   version, 1
//     12  8   salt: random bytes, new for every journal
//     20  4   CRC-32 of bytes 0..19
//   then entries, each:
//     0   1   kind: 1 = a file's size at the start, 2 = old bytes of a file
//     1   1   file id: the place of the file's name in the list the journal
//             was made with (no name is ever read from the journal)
//     2   2   0
//     4   4   n: the number of old bytes (0 for kind 1)
//     8   8   kind 1: the size, -1 when the file did not exist;
//             kind 2: the offset of the old bytes
//     16  n   the old bytes
//     16+n 4  CRC-32 of the salt followed by bytes 0..15+n of the entry
//
// An entry is sound when its checksum holds with this journal's salt, its file
// id is in the list, a kind 2 entry follows its file's kind 1 entry, lies
// within that file's old size and overlaps no earlier entry of the file. The
// journal is flushed before any byte it protects is overwritten, so the first
// entry that is not sound (cut short, garbage, another journal's) and all after
// it were never acted on: play-back stops there. A journal shorter than its
// header, or whose header is all zero bytes, was never flushed, so nothing was
// changed: it is removed. A header that is there but cannot be read is another
// matter: the journal may protect changed files, so it is left in place with
// the files untouched, and the caller reports it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "util/fd.h"

namespace aero {

struct Store;
class RecFile;
class KeyIndex;

// Where a journal lives and the files it may name, by id.
struct JournalNames {
  std::filesystem::path dir;
  std::string journal;             // its file name in `dir`
  std::vector<std::string> files;  // file names in `dir`, by id
  // A file in `dir` that vouches for the files as they stood (a mark that they
  // were closed cleanly), or empty: removed just before the journal is made, so
  // that it is gone from the disk, by the journal's own commit of the directory,
  // before the first byte it vouches for changes. Whatever the files' times then
  // say, it can never stand beside other bytes.
  std::string voided_by_change;
};

inline constexpr std::size_t kJournalHeaderBytes = 24;
inline constexpr std::size_t kJournalEntryBytes = 20;  // an entry without its old bytes
// Limits of what play-back accepts: an entry's old bytes (the largest is a whole
// text file kept) and the journal itself.
inline constexpr std::uint32_t kMaxJournalEntryBytes = 64u << 20;
inline constexpr std::int64_t kMaxJournalBytes = std::int64_t{4} << 30;

// Writes that wait in memory beyond this many bytes are written out early.
inline constexpr std::size_t kJournalSpillBytes = std::size_t{8} << 20;

struct JournalRecovery {
  bool found = false;        // a journal was there
  bool played_back = false;  // it protected changed files, which are as before now
  std::string problem;       // empty when done (the journal is gone); else why it was left
};

// Plays back the journal in `names.dir`, if there is one (see above). Never
// fatal and never throws: a problem is returned, with the journal left in place.
// The caller holds the directory, so that no change is under way.
JournalRecovery RecoverJournal(const JournalNames& names);

// One change. The destructor rolls back a change that was not committed.
class RollbackJournal {
 public:
  // Store errors while the journal is written take `store`'s fatal path. Writes
  // waiting in memory beyond `spill_bytes` are written out on the way.
  RollbackJournal(Store& store, JournalNames names, std::size_t spill_bytes = kJournalSpillBytes);
  ~RollbackJournal();
  RollbackJournal(const RollbackJournal&) = delete;
  RollbackJournal& operator=(const RollbackJournal&) = delete;

  // The open file `f` (or index `x`), opened from dir/files[id], takes part:
  // its writes wait in memory until WriteOut, its flushes are the journal's.
  // Each id takes part once.
  void Attach(RecFile& f, int id);
  void Attach(KeyIndex& x, int id);
  // files[id] takes part but is changed by the caller: its size now (or that it
  // does not exist) and its bytes from `from` to its end are journaled. The
  // caller changes it only after the next WriteOut, and never below `from`
  // (except by replacing it whole, for which `from` is 0).
  void KeepFile(int id, off_t from = 0);
  // Everything noted and written so far on disk, journal first (step 2 above).
  // The journal stays until Commit.
  void WriteOut();
  // WriteOut, then the journal removed: the change has taken effect. The files
  // taking part are free of the journal again.
  void Commit();
  // Undoes the change now: the waiting writes are dropped, the files taking
  // part that it changed are closed without writing (their handles no longer
  // match the disk) and the journal, if one was written, is played back.
  // Empty when the files are as before; else why the journal is left.
  std::string RollBack();

  // What the change has written so far to the attached file files[id], for a
  // check of it that reads only what changed: the records it overwrote and
  // those past the size at the start (all written by the change, as a file only
  // grows by its records), in ascending order. The written records are the
  // ones on disk after a WriteOut.
  std::vector<std::int32_t> WrittenRecords(int id) const;
  // The size of the attached file files[id] at the start of the change.
  std::int64_t StartSize(int id) const;
  // The bytes records `refs` of the attached file files[id] held at the start,
  // read back from the journal on disk into `out`, one after the other, each of
  // the record's length: zero bytes for one the change has not written to disk,
  // or appended. The journal is read in a few large reads, not one a record.
  void OldRecords(int id, const std::vector<std::int32_t>& refs, std::vector<std::uint8_t>& out) const;

  // For RecFile: `bytes` more wait in memory; a change that holds too many
  // writes them out early.
  void Waiting(std::size_t bytes);
  // For RecFile: `f` is closed (`closing`, and then committed by its close) or
  // destroyed while it takes part. Writes still waiting, or written and not
  // committed by a destroyed one, are lost with it, and the change can then
  // only be rolled back.
  void Detach(RecFile& f, bool closing);

 private:
  struct Part;
  Part* Find(const RecFile& f);
  const Part& PartOf(int id) const;
  void Note(int id);
  void Create();
  void JournalWaitingWrites(Part& part);
  void WriteWaiting(Part& part);
  void Spill();
  bool Changed(const Part& part) const;
  void CloseUnwritten(Part& part);

  Store& store_;
  JournalNames names_;
  std::uint8_t salt_[8] = {};
  UniqueFd fd_;                   // the journal, once created
  std::int64_t journal_size_ = 0;
  std::vector<std::uint8_t> queued_;  // entries not yet in the journal
  std::vector<Part*> parts_;
  std::vector<bool> noted_;       // by id
  std::size_t spill_bytes_;
  std::size_t waiting_bytes_ = 0;
  bool broken_ = false;           // a file went with writes waiting
  bool done_ = false;             // committed or rolled back
};

}  // namespace aero
