/*
 * Loads ACWTBAL.ASB into the aircraft table in three states of the disk: no file, a well-formed
 * file, and a file larger than a table can be. The first two tests script no keys, so the absence
 * of an exception also shows that the load did not stop to wait for one.
 */
#include "wb_screens/wb_load.h"

#include <gtest/gtest.h>

#include <fstream>

#include "console/scripted_terminal.h"
#include "fixtures/wb_records.h"
#include "support/table_load.h"
#include "support/temp_dir.h"
#include "wb_screens/wb_run.h"
#include "weightbalance/wb_file.h"

namespace aero {
namespace {

TEST(LoadWbFile, ClearsTheTableAndReportsAMissingFile) {
  testing::TempDir dir;
  ScriptedTerminal term;  // no keys: a key wait would throw
  testing::WbRun run(term, dir.path());
  // An old entry beyond the count shows whether the load wipes the records themselves, not just
  // WbCount.
  run.wb[7].Registration = "OLD";
  LoadWbFile(run, run.wb);
  EXPECT_TRUE(run.FileMissing);
  EXPECT_EQ(run.wb.WbCount, 0);
  EXPECT_EQ(run.wb[7].Registration, "");
  EXPECT_EQ(run.con.TextAt(26, 10, 29), "   Cannot find ACWTBAL.ASB...");
  EXPECT_EQ(run.con.AttrAt(29, 10), 13);
}

TEST(LoadWbFile, ReadsAGoodFileWithoutAnyMessage) {
  testing::TempDir dir;
  WbTable good;
  good[1] = fixtures::SkyhawkSheet();
  good.WbCount = 1;
  std::ofstream(dir / "ACWTBAL.ASB", std::ios::binary) << FormatWbFile(good);
  ScriptedTerminal term;  // a message would wait for a key and throw
  testing::WbRun run(term, dir.path());
  // Set beforehand, so only a load that clears the flag itself passes.
  run.FileMissing = true;
  LoadWbFile(run, run.wb);
  EXPECT_FALSE(run.FileMissing);
  EXPECT_EQ(run.wb.WbCount, 1);
}

TEST(LoadWbFile, AFileLargerThanAnyTableIsDamageLeftUntouched) {
  testing::ExpectAFileLargerThanAnyTableIsDamageLeftUntouched("ACWTBAL.ASB", [](Session& session) {
    WbTable table;
    LoadWbFile(session, table);
    return table.WbCount;
  });
}

}  // namespace
}  // namespace aero
