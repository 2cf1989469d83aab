/*
 * Connects the weight and balance table to its file: the shared table-file helpers do the reading,
 * saving and error boxes, while ParseWbFile and FormatWbFile convert between text and table. The
 * outcome is left in the session's FileMissing and DataChanged flags.
 */
#include "wb_screens/wb_load.h"

#include <string>

#include "console/colors.h"
#include "console/message_box.h"
#include "console/save_dialogs.h"
#include "weightbalance/wb_file.h"

namespace aero {

namespace {

void ShowMissingWbFile(Console& con) {
  ShowMissingFileBox(con, 62, kLightMagenta, "   Cannot find ACWTBAL.ASB...",
                     {"If the  file is not on the disk,", "a new file may be created by se-",
                      "lecting the calculate weight and", "balance option in the main menu."});
}

}  // namespace

void LoadWbFile(Session& session, WbTable& wb) {
  // Slots count from 1. They are cleared before the load, so a missing file leaves no old records
  // behind.
  for (int k = 1; k <= kMaxWbRecords; ++k) wb[k] = WbRecord{};
  static constexpr TableNames kNames{kWbFileName, "weight and balance record", "weight and balance records",
                                     "the weight and balance data"};
  session.FileMissing = !LoadTableFile(session, kNames, [&wb](std::string content) {
    return ParseWbFile(std::move(content), wb);
  });
  if (session.FileMissing) ShowMissingWbFile(session.con);
}

bool SaveWbFile(Session& session, WbTable& wb) {
  if (!SaveTableFile(session.con, "Save Aircraft Weight and Balance Data", session.DataFile(kWbFileName),
                     FormatWbFile(wb), "The weight and balance data could not be saved...")) {
    // Returns before DataChanged is touched, so the unsaved changes still count as such.
    return false;
  }
  session.DataChanged = false;
  return true;
}

}  // namespace aero
