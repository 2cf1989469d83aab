#include "waypoints/wpt_entry.h"

#include <utility>
#include <vector>

#include "store/store.h"

namespace aero {

namespace {

Store& StoreOf(WaypointFiles& wpt) { return *wpt.WptFile.OwningStore(); }

// An index that refuses a change it must take is damaged: that is the store's
// fatal path, never a half-stored waypoint.
[[noreturn]] void IndexRefused(WaypointFiles& wpt, KeyIndex& index, const char* operation,
                               std::int32_t ref) {
  Store& store = StoreOf(wpt);
  StoreOperation op(store, operation);
  StoreFatal(store, store_error::kIndexDamaged, index.Name(), ref);
}

// Name entries that name record `ref` under a key other than that of the
// record's name (or while it is not in use) are left from a waypoint that record
// held before: they go, so that a reuse of the record is not listed by a name it
// no longer has. A full walk of the name index, taken only after a stale
// identifier entry was found.
void DeleteStaleNameEntries(WaypointFiles& wpt, std::int32_t ref) {
  WaypointRec rec;
  GetWaypoint(wpt, ref, rec);
  const std::string live_key = rec.Status == 0 ? WptKey(rec.Name) : std::string();
  const bool in_use = rec.Status == 0;
  std::vector<std::string> stale;
  ResetIndex(wpt.WptNameIndex);
  std::int32_t r = 0;
  std::string key;
  while (NextKey(wpt.WptNameIndex, r, key)) {
    if (r == ref && (!in_use || key != live_key)) stale.push_back(key);
  }
  for (std::string& k : stale) {
    std::int32_t r2 = ref;
    if (!DeleteKey(wpt.WptNameIndex, r2, k)) IndexRefused(wpt, wpt.WptNameIndex, "DeleteKey", ref);
  }
}

}  // namespace

std::string WptKey(std::string_view text) {
  return std::string(text.substr(0, static_cast<std::size_t>(kWptKeyLen)));
}

bool IsWptIdent(std::string_view text) {
  if (text.empty() || text.size() > kIdentLen) return false;
  for (char c : text) {
    if (c == ' ' || (c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

bool IsLiveIdEntry(const WaypointRec& rec, std::string_view key) {
  return rec.Status == 0 && WptKey(rec.Ident) == key;
}

bool FindWaypoint(WaypointFiles& wpt, const std::string& id, WaypointRec& rec, std::int32_t& ref) {
  std::string key = id;
  std::int32_t found = 0;
  if (!FindKey(wpt.WptIdIndex, found, key)) return false;
  WaypointRec candidate;
  GetWaypoint(wpt, found, candidate);
  if (!IsLiveIdEntry(candidate, key)) return false;
  rec = std::move(candidate);
  ref = found;
  return true;
}

bool AddWaypointRecord(WaypointFiles& wpt, const WaypointRec& rec) {
  std::int32_t ref = 0;
  return AddWaypointRecord(wpt, rec, ref);
}

bool AddWaypointRecord(WaypointFiles& wpt, const WaypointRec& rec, std::int32_t& ref) {
  std::string key = rec.Ident;
  std::int32_t old = 0;
  if (FindKey(wpt.WptIdIndex, old, key)) {
    WaypointRec there;
    GetWaypoint(wpt, old, there);
    if (IsLiveIdEntry(there, key)) return false;
    std::string stale = key;
    if (!DeleteKey(wpt.WptIdIndex, old, stale)) IndexRefused(wpt, wpt.WptIdIndex, "DeleteKey", old);
    DeleteStaleNameEntries(wpt, old);
  }

  WaypointRec stored = rec;
  stored.Status = 0;
  // The record first, then the keys: a crash in between leaves a record that the
  // rebuild indexes, never a key naming a record that was not written.
  AddWaypoint(wpt.WptFile, ref, stored);
  std::string id_key = stored.Ident;
  std::int32_t id_ref = ref;
  if (!AddKey(wpt.WptIdIndex, id_ref, id_key)) IndexRefused(wpt, wpt.WptIdIndex, "AddKey", ref);
  std::string name_key = stored.Name;
  std::int32_t name_ref = ref;
  // Refused only when this very entry (key and record) is there already, left by
  // the waypoint that held the record before: the index then says what it must.
  AddKey(wpt.WptNameIndex, name_ref, name_key);
  return true;
}

void ChangeWaypointRecord(WaypointFiles& wpt, std::int32_t ref, const std::string& old_name,
                          const WaypointRec& rec) {
  WaypointRec stored = rec;
  stored.Status = 0;
  PutWaypoint(wpt.WptFile, ref, stored);
  if (WptKey(old_name) == WptKey(stored.Name)) return;
  std::string old_key = old_name;
  std::int32_t old_ref = ref;
  // A name entry already missing (lost in a crash) is what the delete wants.
  DeleteKey(wpt.WptNameIndex, old_ref, old_key);
  std::string new_key = stored.Name;
  std::int32_t new_ref = ref;
  AddKey(wpt.WptNameIndex, new_ref, new_key);  // refused only when present already
}

void DeleteWaypointRecord(WaypointFiles& wpt, std::int32_t ref, const WaypointRec& rec) {
  std::string id_key = rec.Ident;
  std::int32_t id_ref = ref;
  if (!DeleteKey(wpt.WptIdIndex, id_ref, id_key)) IndexRefused(wpt, wpt.WptIdIndex, "DeleteKey", ref);
  std::string name_key = rec.Name;
  std::int32_t name_ref = ref;
  DeleteKey(wpt.WptNameIndex, name_ref, name_key);  // missing already: nothing to remove
  DeleteRec(wpt.WptFile, ref);
}

}  // namespace aero
