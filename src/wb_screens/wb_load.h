// Reading ACWTBAL.ASB at start-up and saving it from the weight and balance
// module, with the boxes that tell the pilot when the file is missing, damaged or
// unwritable.
#pragma once

#include "console/session.h"
#include "weightbalance/wb_table.h"

namespace aero {

// Start-up loader: clears slots 1..20, sets FileMissing, shows the missing-file box
// or (with a key wait) what was wrong with a damaged file.
void LoadWbFile(Session& session, WbTable& wb);
// Saves slots 1..WbCount; clears DataChanged when the file was written. A failure
// is shown in a message box and DataChanged stays set. True on success.
bool SaveWbFile(Session& session, WbTable& wb);

}  // namespace aero
