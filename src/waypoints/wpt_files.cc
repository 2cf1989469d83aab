#include "waypoints/wpt_files.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "store/store.h"

namespace aero {

namespace {

// Moves a damaged index out of the way under a name not yet taken; the name
// used, or "" when it cannot be moved (opening it is then fatal, as before).
std::string KeepAside(const std::filesystem::path& path) {
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = path.string() + ".DAMAGED" + (n == 1 ? "" : "." + std::to_string(n));
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    // link + unlink, not rename: rename would replace a file made in between.
    if (::link(path.c_str(), aside.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    ::unlink(path.c_str());
    return aside.filename().string();
  }
  return {};
}

// Opens an index, or makes it empty when it does not exist or its header is
// damaged (kept aside first); true if made.
bool OpenOrMakeIndex(Store& store, KeyIndex& index, const std::filesystem::path& path, bool duplicates,
                     std::vector<std::string>* kept_aside) {
  if (ProbeIndexHeader(path, kWptKeyLen) == IndexHeader::kDamaged) {
    if (std::string aside = KeepAside(path); !aside.empty() && kept_aside != nullptr) kept_aside->push_back(aside);
  }
  OpenIndex(store, index, path, kWptKeyLen, duplicates);
  if (store.StoreOK) return false;
  MakeIndex(store, index, path, kWptKeyLen, duplicates);
  FlushIndex(index);
  return true;
}

}  // namespace

bool OpenWaypointFiles(Store& store, WaypointFiles& wpt, const std::filesystem::path& dir,
                       const std::function<void()>& creating_data_file, std::vector<std::string>* kept_aside) {
  const auto data_path = dir / kWptDataFileName;
  OpenFile(store, wpt.WptFile, data_path, kWaypointRecSize);
  if (!store.StoreOK) {
    if (creating_data_file) creating_data_file();
    MakeFile(store, wpt.WptFile, data_path, kWaypointRecSize);
    // Without its data file the program cannot run: say which file and why.
    if (!store.StoreOK) {
      StoreOperation op(store, "MakeFile");
      StoreFatalForErrno(store, store.StoreErrno, store.StoreError, data_path.string());
    }
    FlushFile(wpt.WptFile);
  }
  const bool id_made = OpenOrMakeIndex(store, wpt.WptIdIndex, dir / kWptIdFileName, kUniqueKeys, kept_aside);
  const bool name_made = OpenOrMakeIndex(store, wpt.WptNameIndex, dir / kWptNameFileName, kDuplicateKeys, kept_aside);
  ResetIndex(wpt.WptIdIndex);
  ResetIndex(wpt.WptNameIndex);
  return id_made || name_made;
}

bool WptIndexesReachEveryRecord(WaypointFiles& wpt) {
  const std::optional<std::int64_t> ids = CountIndexKeys(wpt.WptIdIndex);
  const std::optional<std::int64_t> names = CountIndexKeys(wpt.WptNameIndex);
  ResetIndex(wpt.WptIdIndex);
  ResetIndex(wpt.WptNameIndex);
  return ids.has_value() && names.has_value() && *names >= RecordsInUse(wpt.WptFile);
}

void FlushWptFiles(WaypointFiles& wpt) {
  FlushFile(wpt.WptFile);
  FlushIndex(wpt.WptIdIndex);
  FlushIndex(wpt.WptNameIndex);
}

void CloseWptFiles(WaypointFiles& wpt) {
  CloseFile(wpt.WptFile);
  CloseIndex(wpt.WptIdIndex);
  CloseIndex(wpt.WptNameIndex);
}

void GetWaypoint(RecFile& file, std::int32_t ref, WaypointRec& rec) {
  WaypointBytes bytes{};
  GetRec(file, ref, bytes);
  rec = DecodeWaypoint(bytes);
}

void PutWaypoint(RecFile& file, std::int32_t ref, const WaypointRec& rec) {
  const WaypointBytes bytes = EncodeWaypoint(rec);
  PutRec(file, ref, bytes);
}

void AddWaypoint(RecFile& file, std::int32_t& ref, const WaypointRec& rec) {
  const WaypointBytes bytes = EncodeWaypoint(rec);
  AddRec(file, ref, bytes);
}

}  // namespace aero
