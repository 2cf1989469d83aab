#include "waypoints/wpt_files.h"

#include "app/program.h"
#include "store/store.h"

namespace aero {

namespace {

// Opens an index, or makes it empty when it does not exist; true if made.
bool OpenOrMakeIndex(Program& prog, KeyIndex& index, const char* file_name, int dup) {
  OpenIndex(prog.store, index, prog.DataFile(file_name), kWptKeyLen, dup);
  if (prog.store.StoreOK) return false;
  MakeIndex(prog.store, index, prog.DataFile(file_name), kWptKeyLen, dup);
  FlushIndex(index);
  return true;
}

void ShowIndexesCreatedNotice(Console& con) {
  con.ClearWindow();
  con.ShowTitle("PLEASE NOTE");
  con.MoveCursor(10, 10);
  con.ConsoleWrite("New index files have been created and will have to be rebuilt.");
  con.MoveCursor(10, 11);
  con.ConsoleWrite("Run the program and select the waypoint update menu.  Press the");
  con.MoveCursor(10, 12);
  con.ConsoleWrite("letter \"i\" (without the parenthesis) to start the rebuilding sequence.");
  con.WaitKey();
}

}  // namespace

void OpenWptFiles(Program& prog) {
  Store& store = prog.store;
  WaypointFiles& wpt = prog.wpt;
  const auto data_path = prog.DataFile(kWptDataFileName);
  OpenFile(store, wpt.WptFile, data_path, kWaypointRecSize);
  if (!store.StoreOK) {
    prog.con.MoveCursor(27, 23);
    prog.con.ConsoleWriteLn("Creating new WPTDATA.ASB file");
    MakeFile(store, wpt.WptFile, data_path, kWaypointRecSize);
    // Without its data file the program cannot run: say which file and why.
    if (!store.StoreOK) {
      StoreOperation op(store, "MakeFile");
      StoreFatal(store, store.StoreError, data_path.string());
    }
    FlushFile(wpt.WptFile);
  }
  const bool id_made = OpenOrMakeIndex(prog, wpt.WptIdIndex, kWptIdFileName, 0);
  const bool name_made = OpenOrMakeIndex(prog, wpt.WptNameIndex, kWptNameFileName, 1);
  ResetIndex(wpt.WptIdIndex);
  ResetIndex(wpt.WptNameIndex);
  if (id_made || name_made) ShowIndexesCreatedNotice(prog.con);
}

void FlushWptFiles(Program& prog) {
  FlushFile(prog.wpt.WptFile);
  FlushIndex(prog.wpt.WptIdIndex);
  FlushIndex(prog.wpt.WptNameIndex);
}

void CloseWptFiles(Program& prog) {
  CloseFile(prog.wpt.WptFile);
  CloseIndex(prog.wpt.WptIdIndex);
  CloseIndex(prog.wpt.WptNameIndex);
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
