// The waypoint database: the data file WPTDATA.ASB and its two indexes, open from
// start-up to the end of the run.
//
//   WptIdIndex    WPTID.ASB    Ident, unique           -> record number
//   WptNameIndex  WPTNAME.ASB  first 5 of Name, dups   -> record number
//
// Keys compare byte by byte (case counts); equal name keys are in record order.
// Every writer keeps the three in step: add = AddRec, then both AddKey (the key
// operations cut the variable passed, so pass copies); change = PutRec, and when
// the name changed DeleteKey then AddKey on the name index; delete = both
// DeleteKey, then DeleteRec. A found key whose record's Status is not 0 is stale
// and means "not in database".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/keyindex.h"
#include "store/recfile.h"
#include "waypoints/wpt_record.h"

namespace aero {

inline constexpr const char* kWptDataFileName = "WPTDATA.ASB";
inline constexpr const char* kWptIdFileName = "WPTID.ASB";
inline constexpr const char* kWptNameFileName = "WPTNAME.ASB";
inline constexpr int kWptKeyLen = 5;

struct WaypointFiles {
  RecFile WptFile;
  KeyIndex WptIdIndex;
  KeyIndex WptNameIndex;
  // Told of every damaged record that GetWaypoint meets (its number and what is
  // wrong), so that the program can tell the pilot; the record itself is never
  // shown or used.
  std::function<void(std::int32_t ref, const std::string& problem)> damaged_record;
  // The indexes are known to reach every record in use: when the files were
  // opened the mark of a clean close held or the walk found so, or they have been
  // rebuilt since. Changes, all or nothing, keep it so; only then may a clean
  // close mark the files (waypoints/wpt_clean_mark.h).
  bool indexes_known_whole = false;
};

// Opens WPTDATA.ASB, WPTID.ASB and WPTNAME.ASB in `dir`, creating those that do
// not exist; `creating_data_file` runs just before a new data file is made. A data
// file that cannot be made is fatal. An index whose header is damaged (or made for
// another key or page size) is kept aside as NAME.DAMAGED (NAME.DAMAGED.2, ... when
// that name is taken) and made anew, as a missing one is; its name as kept goes
// to `kept_aside`. The data file is never set aside: a damaged one is fatal.
// Returns true when an index had to be made (it is empty and must be rebuilt from
// the data file).
bool OpenWaypointFiles(Store& store, WaypointFiles& wpt, const std::filesystem::path& dir,
                       const std::function<void()>& creating_data_file = {},
                       std::vector<std::string>* kept_aside = nullptr);
// Whether every record in use of the data file is reachable through the indexes,
// judged at a start where the mark of a clean close does not hold: the name
// index, which holds one entry for every record in use (duplicates allowed),
// must hold at least as many entries as the data file's header and size give
// records in use, and neither index may have a damaged page. Changes are all or
// nothing (wpt_change.h), but files written by another program, or a crash
// outside a change, can leave a record without its name entry on disk, which
// this notices. The identifier index is not counted: two records of one
// identifier are reachable by name only, and a rebuild cannot change that.
bool WptIndexesReachEveryRecord(WaypointFiles& wpt);

// Writes headers and changed index pages and commits the three files to disk.
void FlushWptFiles(WaypointFiles& wpt);
// Closes WptFile, WptIdIndex and WptNameIndex, in that order; files not open
// (never opened, or closed already) are passed over.
void CloseWptFiles(WaypointFiles& wpt);

// The record `ref` of the data file, decoded. A record that fails
// WaypointRecordProblem, or a number outside the file (an index entry left by a
// file cut short), is damage: `damaged_record` is told, `rec` becomes a free
// record (Status -1, so that every caller passes it over as "not in database")
// and the result is false.
bool GetWaypoint(WaypointFiles& wpt, std::int32_t ref, WaypointRec& rec);
// What is wrong with the data file as a whole, judged from its size and header
// without reading its records: a size that is not a whole number of records, a
// header of another record length, or a free count or free chain head that the
// file cannot hold. Empty when sound or when there is no such file.
std::string WaypointDataFileProblem(const std::filesystem::path& data_file);
// Encoded on the way.
void PutWaypoint(RecFile& file, std::int32_t ref, const WaypointRec& rec);
void AddWaypoint(RecFile& file, std::int32_t& ref, const WaypointRec& rec);

}  // namespace aero
