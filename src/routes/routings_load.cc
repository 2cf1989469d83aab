/*
 * Moves the stored routings between the table in memory and their file. Loading passes the file's
 * text to ParseRoutingFile, which fills the table; saving formats the table and writes it with
 * SaveFileAtomically. Both report failures in a box and record the outcome in the Session's flags.
 */
#include "routes/routings_load.h"

#include <string>

#include "app/program.h"
#include "console/colors.h"
#include "console/message_box.h"
#include "util/atomic_save.h"

namespace aero {

namespace {

void ShowMissingRoutingFile(Console& con) {
  ShowMissingFileBox(con, 61, kLightMagenta, "   Cannot find FPDATA.ASB...",
                     {"If the file is not on the disk,", "a new file  may  be created by",
                      "storing a  flightplan  when  in", "   flight plan options menu."});
}

}  // namespace

void LoadRoutingFile(Session& session, StoredRoutings& table) {
  // Emptied first, so a missing file leaves no routings and no old entry outlives a shorter file.
  table = StoredRoutings{};
  std::string content;
  session.FileMissing = !ReadWholeFile(session.DataFile(kRoutingFileName), content);
  if (session.FileMissing) {
    ShowMissingRoutingFile(session.con);
    return;
  }
  TableReadReport report = ParseRoutingFile(std::move(content), table);
  // Problems do not undo the load: with one of five routings damaged, the other four stay and
  // records is 4.
  if (!report.problems.empty()) {
    ShowDamagedFileBox(session.con, kRoutingFileName, report.problems, report.records, "stored routing",
                       "stored routings", "the stored routings");
  }
}

void LoadRoutingFile(Program& prog) { LoadRoutingFile(prog, prog.routings); }

bool SaveRoutingFile(Session& session, const StoredRoutings& table) {
  Console& con = session.con;
  con.SetForeground(kCyan);
  con.ShowTitle("Save Routing Data");
  con.SetForeground(kWhite);
  con.MoveCursor(24, 12);
  con.ConsoleWrite("One moment, please.... storing data");
  con.Present();
  const SaveResult result = SaveFileAtomically(session.DataFile(kRoutingFileName), FormatRoutingFile(table));
  con.MoveCursor(1, 12);
  con.ClearToLineEnd();
  if (!result.ok) {
    ShowMessageBox(con, "The stored routings could not be saved...", SaveFailureLines(result.reason));
    return false;
  }
  // Reached only after a successful write; a failed save leaves DataChanged as it was.
  session.DataChanged = false;
  return true;
}

}  // namespace aero
