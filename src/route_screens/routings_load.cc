/*
 * Moves the table of stored routings between memory and its data file, leaving the format to
 * ParseRoutingFile and FormatRoutingFile and the file handling to shared helpers. What is added
 * here is the screen output and two session flags: FileMissing after a load, DataChanged after a
 * successful save.
 */
#include "route_screens/routings_load.h"

#include <string>

#include "console/colors.h"
#include "console/message_box.h"
#include "console/save_dialogs.h"
#include "util/atomic_save.h"

namespace aero {

namespace {

void ShowMissingRoutingFile(Console& con) {
  ShowMissingFileBox(con, 61, kLightMagenta, "   Cannot find FPDATA.ASB...",
                     {"If the file is not on the disk,", "a new file  may  be  created by",
                      "storing a  flightplan  when  in", "   flight plan options menu."});
}

}  // namespace

void LoadRoutingFile(Session& session, StoredRoutings& table) {
  // Emptied first, so that a missing file leaves no routings of an earlier load behind.
  table = StoredRoutings{};
  static constexpr TableNames kNames{kRoutingFileName, "stored routing", "stored routings", "the stored routings"};
  session.FileMissing = !LoadTableFile(session, kNames, [&table](std::string content) {
    return ParseRoutingFile(std::move(content), table);
  });
  if (session.FileMissing) ShowMissingRoutingFile(session.con);
}

bool SaveRoutingFile(Session& session, const StoredRoutings& table) {
  Console& con = session.con;
  con.SetForeground(kCyan);
  con.ShowTitle("Save Routing Data");
  con.SetForeground(kWhite);
  con.MoveCursor(24, 12);
  con.ConsoleWrite("One moment, please.... storing data");
  // Puts the message on the screen before the write starts, not after it.
  con.Present();
  const SaveResult result = SaveFileAtomically(session.DataFile(kRoutingFileName), FormatRoutingFile(table));
  con.MoveCursor(1, 12);
  con.ClearToLineEnd();
  if (!result.ok) {
    ShowMessageBox(con, "The stored routings could not be saved...", SaveFailureLines(result.reason));
    return false;
  }
  session.DataChanged = false;
  return true;
}

}  // namespace aero
