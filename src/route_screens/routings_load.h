// Reading FPDATA.ASB at start-up and writing it from the routings menu, with the
// boxes that tell the pilot when the file is missing, damaged or unwritable.
#pragma once

#include "console/session.h"
#include "routes/routings_file.h"

namespace aero {

// Start-up loader. Empties the table, then fills it from FPDATA.ASB. A missing
// file sets FileMissing and shows the "Cannot find FPDATA.ASB..." box (no key
// awaited); a damaged one loads what is valid and shows the damaged-file box
// (with a key wait). The file itself is never touched. Always returns normally.
void LoadRoutingFile(Session& session, StoredRoutings& table);

// Writes the whole table atomically ("Save Routing Data", "One moment, please....
// storing data"). On success DataChanged is cleared and true is returned. On a
// failure a message box names the file and the reason, the old file (if any)
// stays as it was, the table in memory is untouched and DataChanged stays set.
bool SaveRoutingFile(Session& session, const StoredRoutings& table);

}  // namespace aero
