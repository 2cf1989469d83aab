#include "waypoints/wpt_rebuild.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/coding.h"
#include "store/index_build.h"
#include "store/store.h"
#include "util/atomic_save.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_install.h"
#include "waypoints/wpt_record.h"

namespace aero {

namespace {

// The rebuild reads of a record only its Status and the identifier and name as
// they lie in the 64 bytes, so that no other field need be decoded.
std::string_view StoredText(const WaypointBytes& bytes, std::size_t at, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(bytes[at], capacity);  // a damaged length: the capacity
  return {reinterpret_cast<const char*>(&bytes[at + 1]), length};
}

bool InUse(const WaypointBytes& bytes) { return GetI32(&bytes[wpt_offset::kStatus]) == 0; }

// Adds the keys of every record in use to the two empty indexes.
WptRebuildCounts FillWptIndexes(WaypointFiles& wpt, const std::function<void(std::int32_t)>& progress) {
  WptRebuildCounts counts;
  const std::int32_t records = RecordCount(wpt.WptFile);
  std::vector<IndexPair> ids, names;
  ids.reserve(static_cast<std::size_t>(records));
  names.reserve(static_cast<std::size_t>(records));
  WaypointBytes bytes{};
  for (std::int32_t n = 1; n < records; ++n) {
    GetRec(wpt.WptFile, n, bytes);
    if (!InUse(bytes)) continue;
    ids.push_back(MakeIndexPair(StoredText(bytes, wpt_offset::kIdent, kIdentLen), n));
    names.push_back(MakeIndexPair(StoredText(bytes, wpt_offset::kName, kWptNameLen), n));
    ++counts.indexed;
    counts.last_record = n;
    if (progress) progress(n);
  }
  counts.duplicate_idents = static_cast<std::int32_t>(BuildIndex(wpt.WptIdIndex, ids));
  std::vector<IndexPair>().swap(ids);  // not held beside the name index's build
  BuildIndex(wpt.WptNameIndex, names);
  return counts;
}

}  // namespace

WptRebuildCounts RebuildWptIndexes(WaypointFiles& wpt, const std::function<void(std::int32_t)>& progress) {
  const WptRebuildCounts counts = BuildWptIndexes(wpt, progress);
  FlushWptFiles(wpt);
  wpt.indexes_known_whole = counts.indexed >= RecordsInUse(wpt.WptFile);
  return counts;
}

WptRebuildCounts BuildWptIndexes(WaypointFiles& wpt, const std::function<void(std::int32_t)>& progress) {
  Store& store = *wpt.WptFile.OwningStore();
  const std::string id_path = wpt.WptIdIndex.Name();
  const std::string name_path = wpt.WptNameIndex.Name();
  CloseIndex(wpt.WptIdIndex);
  CloseIndex(wpt.WptNameIndex);
  MakeIndex(store, wpt.WptIdIndex, id_path, kWptKeyLen, kUniqueKeys);
  MakeIndex(store, wpt.WptNameIndex, name_path, kWptKeyLen, kDuplicateKeys);
  return FillWptIndexes(wpt, progress);
}

WptRebuildCounts ReplaceWptIndexes(WaypointFiles& wpt, const std::function<void(std::int32_t)>& progress,
                                   const std::function<void(std::size_t)>& after_install_step) {
  Store& store = *wpt.WptFile.OwningStore();
  struct Replaced {
    KeyIndex& index;
    bool duplicates;
    std::filesystem::path name;    // as the program opened it
    std::filesystem::path target;  // the file that name leads to
    std::filesystem::path copy;
  };
  Replaced replaced[] = {{wpt.WptIdIndex, kUniqueKeys, {}, {}, {}}, {wpt.WptNameIndex, kDuplicateKeys, {}, {}, {}}};
  std::vector<WptInstallStep> steps;
  for (Replaced& r : replaced) {
    r.name = r.index.Name();
    if (!FollowLinks(r.name, r.target)) r.target = r.name;  // a loop of links: replace the name itself
    r.copy = r.target.string() + ".new";
    steps.push_back({r.copy, r.target, true});
  }
  // The old files stay as they are until the install puts both copies in place
  // behind its marker: a stop between the two renames is completed at the next
  // start, so the indexes are never one old and one new.
  for (Replaced& r : replaced) CloseIndex(r.index);
  for (Replaced& r : replaced) MakeIndex(store, r.index, r.copy, kWptKeyLen, r.duplicates);
  const WptRebuildCounts counts = FillWptIndexes(wpt, progress);
  FlushFile(wpt.WptFile);
  for (Replaced& r : replaced) CloseIndex(r.index);  // commits each copy
  const std::filesystem::path dir = std::filesystem::path(wpt.WptFile.Name()).parent_path();
  // A mark of a clean close goes before the first rename: it stands for the old files only.
  RemoveWptCleanMark(dir.empty() ? "." : dir);
  const WptInstallResult installed = InstallWptFiles(dir.empty() ? "." : dir, steps, after_install_step);
  if (!installed.problem.empty()) {
    StoreFatal(store, store_error::kDiskWrite, replaced[0].name.string(), 0, installed.problem);
  }
  for (Replaced& r : replaced) OpenIndex(store, r.index, r.name, kWptKeyLen, r.duplicates);
  // Each record indexed has its name entry: what the start-up walk compares.
  wpt.indexes_known_whole = counts.indexed >= RecordsInUse(wpt.WptFile);
  return counts;
}

}  // namespace aero
