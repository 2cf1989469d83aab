/*
 * Ties the open waypoint files to one rollback journal in the data file's directory, with the same
 * name list for changes and recovery.
 */
#include "waypoints/wpt_change.h"

#include "store/store.h"
#include "waypoints/wpt_clean_mark.h"

namespace aero {

namespace {

std::filesystem::path DirectoryOf(const WaypointFiles& wpt) {
  const std::filesystem::path dir = std::filesystem::path(wpt.WptFile.Name()).parent_path();
  // A bare name such as WPTDATA.ASB has an empty parent path, so it gives ".".
  return dir.empty() ? std::filesystem::path(".") : dir;
}

}  // namespace

JournalNames WptJournalNames(const std::filesystem::path& dir) {
  return {dir,
          kWptJournalName,
          {kWptDataFileName, kWptIdFileName, kWptNameFileName, kJournalImportedFileName, kJournalRoutingsFileName},
          kWptCleanMarkName};
}

JournalRecovery RecoverWptJournal(const std::filesystem::path& dir) { return RecoverJournal(WptJournalNames(dir)); }

WptChange::WptChange(WaypointFiles& wpt) : journal_(*wpt.WptFile.OwningStore(), WptJournalNames(DirectoryOf(wpt))) {
  // Each id is the file's place in the WptJournalNames list, counted from 0: the name index is 2.
  journal_.Attach(wpt.WptFile, kJournalWptData);
  journal_.Attach(wpt.WptIdIndex, kJournalWptId);
  journal_.Attach(wpt.WptNameIndex, kJournalWptName);
}

}  // namespace aero
