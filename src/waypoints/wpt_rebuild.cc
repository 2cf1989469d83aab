#include "waypoints/wpt_rebuild.h"

#include <string>
#include <vector>

#include "store/index_build.h"
#include "store/store.h"
#include "waypoints/wpt_record.h"

namespace aero {

WptRebuildCounts RebuildWptIndexes(WaypointFiles& wpt, const std::function<void(std::int32_t)>& progress) {
  const WptRebuildCounts counts = BuildWptIndexes(wpt, progress);
  FlushWptFiles(wpt);
  return counts;
}

WptRebuildCounts BuildWptIndexes(WaypointFiles& wpt, const std::function<void(std::int32_t)>& progress) {
  Store& store = *wpt.WptFile.OwningStore();
  const std::string id_path = wpt.WptIdIndex.Name();
  const std::string name_path = wpt.WptNameIndex.Name();
  CloseIndex(wpt.WptIdIndex);
  CloseIndex(wpt.WptNameIndex);
  MakeIndex(store, wpt.WptIdIndex, id_path, kWptKeyLen, 0);
  MakeIndex(store, wpt.WptNameIndex, name_path, kWptKeyLen, 1);

  WptRebuildCounts counts;
  const std::int32_t records = RecordCount(wpt.WptFile);
  std::vector<IndexPair> ids, names;
  ids.reserve(static_cast<std::size_t>(records));
  names.reserve(static_cast<std::size_t>(records));
  WaypointBytes bytes{};
  for (std::int32_t n = 1; n < records; ++n) {
    GetRec(wpt.WptFile, n, bytes);
    const WaypointRec rec = DecodeWaypoint(bytes);
    if (rec.Status != 0) continue;
    ids.push_back(MakeIndexPair(rec.Ident, n));
    names.push_back(MakeIndexPair(rec.Name, n));
    ++counts.indexed;
    counts.last_record = n;
    if (progress) progress(n);
  }
  counts.duplicate_idents = static_cast<std::int32_t>(BuildIndex(wpt.WptIdIndex, ids));
  BuildIndex(wpt.WptNameIndex, names);
  return counts;
}

}  // namespace aero
