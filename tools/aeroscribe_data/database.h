// The waypoint database of a data directory as the data tool changes it: the
// lock that keeps the program out, the records in use, the merge of imported
// records and the index rebuild. What one command changes (the waypoint files,
// the list of imported waypoints, the stored routings) is one change under the
// rollback journal of the waypoint files (waypoints/wpt_change.h), so that a
// command killed at any moment leaves all of it as it was or all of it done.
// The index rebuild builds into copies put in place through the install marker.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <memory>

#include "util/fd.h"
#include "waypoints/wpt_record.h"

namespace aero {
struct Store;
class RollbackJournal;
}  // namespace aero

namespace aero::tools {

// Called now and then with the work done and the work in all.
using ProgressFn = std::function<void(std::size_t done, std::size_t total)>;

// An exclusive lock on `dir` itself and on each waypoint file in it that exists,
// held until the object goes. The program holds the same locks while it runs, so
// this throws DataError, naming the directory or file, while the program has the
// directory open. With `files` false only the directory lock is kept (for a
// caller that opens the files through the store, which locks them itself).
class WaypointFilesLock {
 public:
  explicit WaypointFilesLock(const std::filesystem::path& dir, bool files = true);
  WaypointFilesLock(const WaypointFilesLock&) = delete;
  WaypointFilesLock& operator=(const WaypointFilesLock&) = delete;
  // Keeps the directory's lock only, for a caller about to open the files
  // through the store, which locks them itself.
  void KeepDirectoryOnly() { fds_.resize(1); }

 private:
  std::vector<UniqueFd> fds_;
};

// Completes an install of new waypoint files that was stopped half-way (see
// waypoints/wpt_install.h); true when there was one. The caller holds the
// directory's lock. Throws DataError when it cannot be completed.
bool FinishInstall(const std::filesystem::path& dir);

// Which of the three waypoint files exist in `dir`.
struct WaypointFilesPresent {
  bool data = false, id = false, name = false;
  bool All() const { return data && id && name; }
  bool None() const { return !data && !id && !name; }
};
WaypointFilesPresent FindWaypointFiles(const std::filesystem::path& dir);

// The records in use of WPTDATA.ASB by record number, read from its bytes.
struct StoredWaypoints {
  std::vector<std::pair<std::int32_t, WaypointRec>> records;  // in record order
  std::unordered_map<std::string, std::size_t> by_ident;        // index into records
};
StoredWaypoints ReadStoredWaypoints(const std::filesystem::path& dir);

// The number of records in use of WPTDATA.ASB in `dir` (off the free chain,
// Status 0), without decoding them.
std::size_t CountWaypointsInUse(const std::filesystem::path& dir);

// Calls `each` with the number and bytes of every record in use of a data
// file's bytes (off the free chain, Status 0), in record order.
void ForEachWaypointInUse(const std::vector<std::uint8_t>& data_file,
                          const std::function<void(std::int32_t, const std::uint8_t*)>& each);

// WPTDATA.ASB of `dir` as it lies on disk; empty when there is none.
std::vector<std::uint8_t> ReadDataFileBytes(const std::filesystem::path& dir);

struct MergePlan {
  std::vector<std::size_t> add;                               // positions in the incoming records
  std::vector<std::pair<std::int32_t, std::size_t>> replace;  // record number, position in the incoming
  std::vector<std::string> replaced;                          // the identifiers of `replace`
  std::vector<std::string> present;  // identifiers in the database, left alone
  std::size_t unchanged = 0;         // with --replace: records that are the same already
  bool Changes() const { return !add.empty() || !replace.empty(); }
};
// The incoming records (encoded, Status 0) against the records in use of the
// data file's bytes. A waypoint of the database is replaced only when `replace`
// is true; of two records with one identifier the lower is the one it names.
MergePlan PlanMerge(const std::vector<std::uint8_t>& data_file, const std::vector<WaypointBytes>& incoming,
                    bool replace);

// One command's change of the data directory `dir`, under the journal of the
// waypoint files. The store's fatal path becomes a DataError; a change that is
// not committed is rolled back, and a DataError on the way says whether the
// files are as they were. The signals that end a command (Ctrl-C, kill, the
// terminal closing) wait while the change lives: the long steps look for one
// now and then (StopIfEnding) and roll the change back, and it then ends the
// command as it would have.
class DatabaseChange {
 public:
  explicit DatabaseChange(const std::filesystem::path& dir);
  ~DatabaseChange();
  DatabaseChange(const DatabaseChange&) = delete;
  DatabaseChange& operator=(const DatabaseChange&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  Store& store() { return *store_; }
  RollbackJournal& journal() { return *journal_; }
  // Runs `body`; a failure in it (a DataError, the store's fatal path) rolls
  // the change back and is thrown again as a DataError that says so.
  void Run(const std::function<void()>& body);
  // The file of the journal's list `id` (waypoints/wpt_change.h) takes part:
  // see RollbackJournal::KeepFile.
  void Keep(int id, off_t from = 0);
  // All written so far on disk, the journal first; the commit makes it count.
  void WriteOut();
  // The commit, then the mark of a clean close when the waypoint files are known
  // whole (the caller has closed them by then).
  void Commit();
  // The waypoint files this change leaves were checked whole (new files built and
  // checked). Otherwise they are known whole only if the mark of a clean close
  // held when the change began (waypoints/wpt_clean_mark.h).
  void KnownWhole() { known_whole_ = true; }
  // Marks the waypoint files closed cleanly when they are known whole; for a
  // change committed through journal() itself, once the files are closed.
  void MarkWhenWhole() const;
  // Throws DataError when an ending signal waits, so that the change is rolled back.
  static void StopIfEnding();

 private:
  struct SignalsHeld;
  std::filesystem::path dir_;
  // Before the store and the journal: taken as the change begins.
  bool whole_before_;  // the mark of a clean close held
  bool known_whole_;   // ... or the files the change leaves were checked whole
  std::unique_ptr<SignalsHeld> held_;  // released after the change is rolled back or done
  std::unique_ptr<Store> store_;
  std::unique_ptr<RollbackJournal> journal_;
};

// Plays back the journal of a change that was cut short in `dir` (the caller
// holds the directory); true when there was one, and the files are as before
// that change. Throws DataError, leaving everything as it is, when it cannot.
bool UndoCutShortChange(const std::filesystem::path& dir);

// Writes the plan into `dir` as part of `change`: the new data file (the old
// one's bytes with the records replaced and added by the store's AddRec) and
// both indexes built anew from it into copies that are checked and then renamed
// over the files, whose old contents the journal keeps (they are empty or new:
// see HoldsWaypoints). Takes the data file's bytes, so that they do not outlive
// their use. A plan that changes nothing writes nothing. Throws DataError on any
// failure. `records_written` is called once `incoming` is in the new data file,
// before the indexes are built: neither `incoming` nor `plan` is used after it,
// so the caller may give them up then.
void ApplyMerge(DatabaseChange& change, std::vector<std::uint8_t>&& data_file, const MergePlan& plan,
                const std::vector<WaypointBytes>& incoming, const ProgressFn& progress = {},
                const std::function<void()>& records_written = {});
// The same as a change of its own, committed.
void ApplyMerge(const std::filesystem::path& dir, std::vector<std::uint8_t>&& data_file, const MergePlan& plan,
                const std::vector<WaypointBytes>& incoming, const ProgressFn& progress = {});

// Whether `dir` holds a waypoint database to import into in place (all three
// files there, waypoints in the data file); an empty or new one is built whole.
bool HoldsWaypoints(const std::filesystem::path& dir);

// The check before an import in place, of what the import relies on and can
// afford at any size: each file a whole number of records of its length, its
// record length, an index's root inside it, a free chain's head and count
// within the file. Empty when sound, else the first problem. The pages are
// checked by the store as the import reads them, and what the import changed
// is checked after it (MergeInPlace).
std::string ImportHeaderProblem(const std::filesystem::path& dir);

// A record that an import changed: its number and its position in the incoming.
using ChangedRecord = std::pair<std::int32_t, std::size_t>;

// The entries an import in place gained in each index, as the store's key
// operations said they went: the check on disk holds the pages to them.
struct KeysGained {
  std::int64_t ids = 0, names = 0;
};

// The check of what an import in place wrote, made on the files as they lie on
// disk in `dir` while `journal` (written out, not yet committed) holds what they
// held before, at the cost of what was written: the headers
// (ImportHeaderProblem); the index pages written, which together with the pages
// not written form each tree as before, and hold `gained` more entries than
// before (RollbackJournal's old pages against the new: ItemsGainedByChange);
// no record of the data file written but the header and the changed ones; each
// changed record as it was meant to be and reached by its identifier and by its
// name. Empty when sound, else the first problem.
std::string ChangedFilesProblem(const std::filesystem::path& dir, const RollbackJournal& journal,
                                const std::vector<ChangedRecord>& changed, const std::vector<WaypointBytes>& incoming,
                                const KeysGained& gained);

// Imports `incoming` into the waypoint files of `change.dir()` in place, as part
// of the change: each identifier looked up in the identifier index, the new
// records added to the data file by AddRec (a free record first, as the store
// places them) and their keys put into both indexes by the store's own B-tree
// insert; with `replace` a waypoint of the database with an incoming identifier
// is put over and its name key moved. When anything changed, it is written out
// (WriteOut) and checked on disk where the import changed it (every new and
// replaced record reached by its identifier and its name, the written index
// pages forming the trees with the others and holding the entries the store
// said it added) and by the headers.
// Gives the plan it carried out. Throws DataError on any failure.
MergePlan MergeInPlace(DatabaseChange& change, const std::vector<WaypointBytes>& incoming, bool replace,
                       const ProgressFn& progress = {});

struct RebuildSummary {
  std::int32_t indexed = 0;
  std::int32_t duplicate_idents = 0;
  bool change_undone = false;  // a change cut short was played back first
};
// Both indexes made anew from WPTDATA.ASB, into copies put in place when done.
RebuildSummary RebuildDatabase(const std::filesystem::path& dir, const ProgressFn& progress = {});

// Frees record `ref` of WPTDATA.ASB (which must be in use) with its entries, in
// place and all or nothing: its name entry goes, and its identifier entry when
// the identifier reaches it, passing to the lowest-numbered other record in use
// of that identifier (`stored`'s), if there is one, as a rebuild would. The
// caller holds the lock.
void DeleteStoredRecord(const std::filesystem::path& dir, std::int32_t ref, const StoredWaypoints& stored);

}  // namespace aero::tools
