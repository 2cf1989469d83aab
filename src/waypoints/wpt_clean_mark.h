// The mark of a clean close of the waypoint files: WPTFILES.CLEAN beside them,
// so that a start after a clean close knows the indexes reach every record
// without walking every page of them (the walk costs time that grows with the
// database). The formats of the three files leave no room for such a flag.
//
// The mark names what each of WPTDATA.ASB, WPTID.ASB and WPTNAME.ASB was when
// it was written: the device and inode of the file its name leads to, its size,
// and its times of last modification and last change in nanoseconds. Any write
// to a file, a copy, a rename over it, a cut or a restore of its times gives
// another inode or another change time (which no program can set back), so the
// mark holds only for the very files it was written for, unchanged since. Our
// own writers lean on no time: a change removes the mark before its first byte
// (with the directory commit of its journal, wpt_change.h), the rebuilds before
// their first rename, and a store failure at once, so that a mark never stands
// beside other files of ours where a filesystem keeps coarse times. Where the
// change times are coarse (whole seconds or hundredths: another program's write
// within the tick would not show) no mark is written or trusted at all. A
// mark that is damaged, cut short, not a regular file of the directory itself
// (a link is not followed) or of another directory simply does not hold.
//
// It is written, last, only by a program that knows the indexes reach every
// record (it found the mark holding or walked them when it opened them, or it
// built the indexes itself) and that changed the files only all or nothing
// since: the program at its clean close, the data tool after a complete change.
// The writer holds the data directory's lock, as for every data file. The mark
// never counts while a journal of a change (WPTFILES.JOURNAL) or an install
// (WPTFILES.INSTALL) is there.
//
// The file, lines ended by CR LF:
//   Aeroscribe waypoint files closed cleanly, mark 1
//   WPTDATA.ASB device D inode I size S modified M changed C
//   WPTID.ASB ...
//   WPTNAME.ASB ...
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace aero {

inline constexpr const char* kWptCleanMarkName = "WPTFILES.CLEAN";

// The mark's text for the files of `dir` as they are now; nullopt when one of
// them cannot be looked at, is not a regular file or has a coarse change time.
// With `commit`, each file's data is committed to disk first, so that the mark
// never outlives what it vouches for in a power failure.
std::optional<std::string> WptCleanMarkText(const std::filesystem::path& dir, bool commit = false);

// Whether the mark in `dir` holds for the files as they are: no journal and no
// install under way, and the mark exactly what the files give now.
bool WptFilesClosedCleanly(const std::filesystem::path& dir);

// Writes the mark for the files as they are (a new file under a temporary name,
// committed, then renamed over the mark, the directory committed). False when it
// cannot be written; no mark is then left.
bool MarkWptFilesClosedCleanly(const std::filesystem::path& dir);

// Removes the mark, committed to disk: after a failure that may have left the
// files damaged, the next start walks the indexes.
void RemoveWptCleanMark(const std::filesystem::path& dir);

}  // namespace aero
