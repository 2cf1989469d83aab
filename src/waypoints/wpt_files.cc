#include "waypoints/wpt_files.h"

#include "store/store.h"

namespace aero {

namespace {

// Opens an index, or makes it empty when it does not exist; true if made.
bool OpenOrMakeIndex(Store& store, KeyIndex& index, const std::filesystem::path& path, int dup) {
  OpenIndex(store, index, path, kWptKeyLen, dup);
  if (store.StoreOK) return false;
  MakeIndex(store, index, path, kWptKeyLen, dup);
  FlushIndex(index);
  return true;
}

}  // namespace

bool OpenWaypointFiles(Store& store, WaypointFiles& wpt, const std::filesystem::path& dir,
                       const std::function<void()>& creating_data_file) {
  const auto data_path = dir / kWptDataFileName;
  OpenFile(store, wpt.WptFile, data_path, kWaypointRecSize);
  if (!store.StoreOK) {
    if (creating_data_file) creating_data_file();
    MakeFile(store, wpt.WptFile, data_path, kWaypointRecSize);
    // Without its data file the program cannot run: say which file and why.
    if (!store.StoreOK) {
      StoreOperation op(store, "MakeFile");
      StoreFatal(store, store.StoreError, data_path.string());
    }
    FlushFile(wpt.WptFile);
  }
  const bool id_made = OpenOrMakeIndex(store, wpt.WptIdIndex, dir / kWptIdFileName, 0);
  const bool name_made = OpenOrMakeIndex(store, wpt.WptNameIndex, dir / kWptNameFileName, 1);
  ResetIndex(wpt.WptIdIndex);
  ResetIndex(wpt.WptNameIndex);
  return id_made || name_made;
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
