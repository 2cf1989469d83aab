// Every change of the waypoint database is all or nothing, through a rollback
// journal beside the files (store/journal.h): WPTFILES.JOURNAL in the data
// directory. What one command changes is one change: besides the three waypoint
// files, the data tool's list of imported waypoints and the stored routings of
// a route import take part.
//
// The files a journal names, by their ids in it (no name is read from a journal):
//   0 WPTDATA.ASB   1 WPTID.ASB   2 WPTNAME.ASB   3 IMPORTED.CSV   4 FPDATA.ASB
#pragma once

#include <filesystem>

#include "store/journal.h"
#include "waypoints/wpt_files.h"

namespace aero {

inline constexpr const char* kWptJournalName = "WPTFILES.JOURNAL";
// The data tool's list of the waypoints it imported (tools/aeroscribe_data/origins.h).
inline constexpr const char* kJournalImportedFileName = "IMPORTED.CSV";
// The stored routings (routes/routings_file.h), which a route import changes.
inline constexpr const char* kJournalRoutingsFileName = "FPDATA.ASB";

enum WptJournalFile : int {
  kJournalWptData = 0,
  kJournalWptId = 1,
  kJournalWptName = 2,
  kJournalImportedList = 3,
  kJournalRoutings = 4,
};

JournalNames WptJournalNames(const std::filesystem::path& dir);

// Plays back a journal left in `dir` by a change cut short (a kill, a power
// failure): each program runs it on its data directory, holding it, before it
// reads the files the journal may name.
JournalRecovery RecoverWptJournal(const std::filesystem::path& dir);

// One change of the open waypoint files: begun by the constructor, made by
// Commit (which writes and flushes what the change did to all three, as
// FlushWptFiles does), rolled back when it goes uncommitted (an exception, the
// store's fatal path). The files stay open and usable after a commit, and
// after a change that wrote nothing.
class WptChange {
 public:
  explicit WptChange(WaypointFiles& wpt);
  void Commit() { journal_.Commit(); }
  // For the data tool, whose commands change other files in the same change.
  RollbackJournal& Journal() { return journal_; }

 private:
  RollbackJournal journal_;
};

}  // namespace aero
