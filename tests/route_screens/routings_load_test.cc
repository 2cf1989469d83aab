/*
 * Hands the oversized-file check a callback that loads FPDATA.ASB into a fresh table, so the count
 * returned comes from that load alone.
 */
#include "route_screens/routings_load.h"

#include <gtest/gtest.h>

#include "routes/routings_file.h"
#include "support/table_load.h"

namespace aero {
namespace {

TEST(LoadRoutingFile, AFileLargerThanAnyTableIsDamageLeftUntouched) {
  testing::ExpectAFileLargerThanAnyTableIsDamageLeftUntouched("FPDATA.ASB", [](Session& session) {
    StoredRoutings table;
    LoadRoutingFile(session, table);
    return table.StoredRoutingCount();
  });
}

}  // namespace
}  // namespace aero
