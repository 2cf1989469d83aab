// The waypoint module reached through the whole program: what start-up found in
// the waypoint files decides what the module's rebuild and delete meet.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/store.h"
#include "store/store_fixture.h"
#include "support/data_dir.h"
#include "support/session.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_db_fixture.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"

namespace aero::testing {
namespace {

// The whole program: index files lost, the start-up notice, then the rebuild
// from the main menu's item 3.
TEST(WptModuleProgram, RebuildAfterBothIndexFilesWereDeleted) {
  ProgramSession run;
  PrepareDataDir(run.dir.path());
  {
    Store store(run.dir.path());
    WaypointFiles wpt;
    OpenWaypointFiles(store, wpt, run.dir.path());
    for (int i = 0; i < 100; ++i) AddWaypointRecord(wpt, MakeWpt("W" + std::to_string(i), "Name " + std::to_string(i)));
    CloseWptFiles(wpt);
  }
  std::filesystem::remove(run.dir / kWptIdFileName);
  std::filesystem::remove(run.dir / kWptNameFileName);
  bool notice = false;
  run.term.on_key_wait = [&notice](const ScreenBuffer& s) { notice = notice || s.TextAt(34, 1, 11) == "PLEASE NOTE"; };
  run.term.Feed("x" + std::string(kToMainMenu) + "3" "6" "y" "9" "9yx");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(notice);
  EXPECT_EQ(FindingTexts(CheckWaypointDatabase(run.dir.path())), std::vector<std::string>{});
  EXPECT_EQ(ReadRawIndex(run.dir / kWptIdFileName, kWptKeyLen, false).items.size(), 100u);
}

// The sample database with a damaged identifier index: the inner page 388 says it
// holds no item, and the leaf under it (page 1, which holds 00AZ) says it holds 20,
// so that deleting 00AZ would rebalance through the empty page. The damage is
// found when the page is read: start-up says the indexes must be rebuilt, and the
// delete ends in the store's fatal path with all three files as they were, never
// with "Waypoint deleted" over a file written with whatever lay beside the page.
TEST(WptModuleProgram, DeleteThroughADamagedInnerPageChangesNoFile) {
  ProgramSession run;
  PrepareDataDir(run.dir.path());
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    std::filesystem::copy_file(std::filesystem::path(AERO_SOURCE_DIR) / "data/sample" / name, run.dir / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  constexpr std::size_t kPage = 565;
  Bytes id_index = ReadBytes(run.dir / kWptIdFileName);
  ASSERT_EQ(Le32(id_index, 388 * kPage + 1), 1) << "page 388 is the parent of page 1";
  id_index[388 * kPage] = 0;
  id_index[1 * kPage] = 20;  // the item count of page 1, at offset L of the file
  WriteBytes(run.dir / kWptIdFileName, id_index);
  std::map<std::string, Bytes> before;
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) before[name] = ReadBytes(run.dir / name);

  bool notice = false, deleted = false;
  run.term.on_key_wait = [&](const ScreenBuffer& s) {
    notice = notice || s.TextAt(10, 10, 67) == "The index files do not reach every waypoint and have to be rebuilt.";
    deleted = deleted || s.RowText(10).find("Waypoint deleted") != std::string::npos;
  };
  // The title, the notice, then on as usual to the main menu.
  run.term.Feed("x" + std::string(kToMainMenu) + "3" "4" "00AZ\r" "y" + std::string(10, 'x'));
  EXPECT_EQ(run.Run(), 1);
  EXPECT_TRUE(notice);
  EXPECT_FALSE(deleted);
  EXPECT_NE(ReadBytes(run.dir / kStoreReportFile).size(), 0u);
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadBytes(run.dir / name), bytes) << name;
}

}  // namespace
}  // namespace aero::testing
