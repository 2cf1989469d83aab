// The waypoint database of a data directory as the data tool changes it: the
// lock that keeps the program out, the records in use, the merge of imported
// records and the index rebuild. Every change is written into copies of the
// files, checked, and only then put in place, the old files kept as NAME.BAK,
// so that a killed command leaves the database as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/fd.h"
#include "waypoints/wpt_record.h"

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

// Writes the plan into `dir`: the new data file (the old one's bytes with the
// records replaced and added as AddRec places them) and both indexes built anew
// from it go into copies that are checked and then put in place. Takes the data
// file's bytes, so that they do not outlive their use. Throws DataError,
// leaving the files as they were, on any failure.
void ApplyMerge(const std::filesystem::path& dir, std::vector<std::uint8_t>&& data_file, const MergePlan& plan,
                const std::vector<WaypointBytes>& incoming, const ProgressFn& progress = {});

// Whether `dir` holds a waypoint database to import into by copies (all three
// files there, waypoints in the data file); an empty or new one is built whole.
bool HoldsWaypoints(const std::filesystem::path& dir);

// The check before an import into copies, of what the import relies on and can
// afford at any size: each file a whole number of records of its length, its
// record length, an index's root inside it, a free chain's head and count
// within the file. Empty when sound, else the first problem. The pages are
// checked by the store as the import reads them, and what the import changed
// is checked after it (MergeIntoCopies).
std::string ImportHeaderProblem(const std::filesystem::path& dir);

// The records an import brings (encoded, Status 0), read by the caller.
using IncomingFn = std::function<const std::vector<WaypointBytes>&()>;
// Imports the records that `read_incoming` gives (it runs while the three files
// are copied, each on a thread) into a database that holds waypoints: each
// identifier looked up in the copy of the identifier index, the new records added to the copy of the data file by
// AddRec (a free record first, as the store places them) and their keys put
// into the copies of both indexes by the store's own B-tree insert; with
// `replace` a waypoint of the database with an incoming identifier is put over
// and its name key moved. The copies are then checked where the import changed
// them (every new and replaced record reached by its identifier and its name
// from the files on disk) and as a whole by their headers and by the name
// index holding an entry for every record in use, and installed through the
// marker. Gives the plan it carried out; nullopt, with nothing written, when
// the records are more than an eighth of the waypoints the database holds,
// which the whole build (ApplyMerge) imports in less time. Throws DataError,
// leaving the files as they were, on any failure.
inline constexpr std::size_t kCopiesTakeAtMostOneIn = 8;
std::optional<MergePlan> MergeIntoCopies(const std::filesystem::path& dir, const IncomingFn& read_incoming, bool replace,
                          const ProgressFn& progress = {});

struct RebuildSummary {
  std::int32_t indexed = 0;
  std::int32_t duplicate_idents = 0;
};
// Both indexes made anew from WPTDATA.ASB, into copies put in place when done.
RebuildSummary RebuildDatabase(const std::filesystem::path& dir, const ProgressFn& progress = {});

// Frees record `ref` of WPTDATA.ASB (which must be in use) and makes both indexes
// anew, into copies checked and put in place as an import's are. Records that
// share an identifier elsewhere in the file do not stop it. The caller holds
// the lock.
void DeleteStoredRecord(const std::filesystem::path& dir, std::int32_t ref);

}  // namespace aero::tools
