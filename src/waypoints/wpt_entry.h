// Finding, adding, changing and deleting one waypoint with both its index keys,
// shared by the waypoint screens and route entry. No screen: these run in tools
// and tests as they run under the program.
//
// An index entry is stale when its record is not in use (a crash between the
// record write and the index flush, or a delete whose index pages were lost) or
// when the record it names now holds another identifier (the freed record was
// reused after such a crash). A stale entry counts as absent everywhere.
//
// Store failures take the store's fatal path (store.h): a flow either completes
// with the data file and both indexes in step, or the program ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "waypoints/wpt_files.h"
#include "waypoints/wpt_record.h"

namespace aero {

// The index key of a text: its first kWptKeyLen characters.
std::string WptKey(std::string_view text);

// An identifier a waypoint can be stored under: 1 to kIdentLen characters, none
// of them a blank or a lower-case letter. A blank one would be listed with no
// identifier, and one with a blank in it is never found by the identifier typed
// without that blank.
bool IsWptIdent(std::string_view text);

// True when `rec`, read through an identifier entry with key `key`, is the record
// that entry is meant to name: in use and holding that identifier.
bool IsLiveIdEntry(const WaypointRec& rec, std::string_view key);

// Looks `id` up by identifier; a key whose record is not in use counts as absent.
// On success rec and ref hold the record and its number.
bool FindWaypoint(WaypointFiles& wpt, const std::string& id, WaypointRec& rec, std::int32_t& ref);

// Adds rec (Status set to 0) with both its keys; an identifier entry left pointing
// at a record no longer in use is deleted first, with any name entry left for that
// record. Returns false, storing nothing, when the identifier belongs to a
// waypoint in use.
bool AddWaypointRecord(WaypointFiles& wpt, const WaypointRec& rec);
// Same, giving the new record's number in `ref`.
bool AddWaypointRecord(WaypointFiles& wpt, const WaypointRec& rec, std::int32_t& ref);

// Writes the edited record `rec` (same identifier) as record `ref`; when the name
// key changed from that of `old_name`, the name index follows.
void ChangeWaypointRecord(WaypointFiles& wpt, std::int32_t ref, const std::string& old_name,
                          const WaypointRec& rec);

// Removes the waypoint `rec` stored as record `ref`: both keys, then the record.
void DeleteWaypointRecord(WaypointFiles& wpt, std::int32_t ref, const WaypointRec& rec);

}  // namespace aero
