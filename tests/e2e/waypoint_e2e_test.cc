// The waypoint module in the real program and terminal, on the shipped sample
// database: waypoints typed in, listed, changed, deleted, the indexes rebuilt,
// and after a restart the two left are there with every sample waypoint intact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/tmux_session.h"
#include "store/recfile.h"
#include "store/store.h"
#include "support/data_dir.h"
#include "support/session.h"
#include "support/temp_dir.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"

namespace aero {
namespace {

using testing::TempDir;
using testing::TmuxSession;

constexpr int kSampleWaypoints = 11973;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each value typed and ended with Enter. A leading minus goes as its byte, so
// that tmux does not read it as an option.
void Fields(TmuxSession& tmux, std::initializer_list<const char*> values) {
  for (const char* value : values) {
    if (*value == '-') {
      tmux.Key("-H 2d");
      ++value;
    }
    if (*value != '\0') tmux.Type(value);
    tmux.Key("Enter");
  }
}

// The sample database and tables in a fresh data directory.
void CopySample(const std::filesystem::path& dir) {
  testing::PrepareDataDir(dir);
  const std::filesystem::path sample = std::filesystem::path(AERO_SOURCE_DIR) / "data" / "sample";
  for (const char* file : {"WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB", "ACFTDATA.ASB", "ACWTBAL.ASB"}) {
    std::filesystem::copy_file(sample / file, dir / file, std::filesystem::copy_options::overwrite_existing);
  }
}

// From the waypoint menu: the list from "ZZ", its first page on show.
void ListFromZz(TmuxSession& tmux) {
  tmux.Type("1");
  ASSERT_TRUE(tmux.WaitFor("Starting with:"));
  Fields(tmux, {"ZZ"});
  ASSERT_TRUE(tmux.WaitFor("Press any key for more..."));
}

void EscToMenu(TmuxSession& tmux) {
  tmux.Key("Escape");
  ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu"));
}

TEST(WaypointEndToEnd, AddListChangeDeleteRebuildSurviveARestart) {
  TempDir dir;
  CopySample(dir.path());
  {
    Store store(dir.path());
    WaypointFiles wpt;
    OpenWaypointFiles(store, wpt, dir.path());
    ASSERT_EQ(RecordsInUse(wpt.WptFile), kSampleWaypoints);
    WaypointRec rec;
    std::int32_t ref = 0;
    for (const char* id : {"ZZ1", "ZZ2", "ZZ3"}) ASSERT_FALSE(FindWaypoint(wpt, id, rec, ref)) << id;
    CloseWptFiles(wpt);
  }
  {
    TmuxSession tmux(dir.path());
    testing::ReachMainMenu(tmux);
    tmux.Type("3");
    ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu"));

    tmux.Type("2");
    ASSERT_TRUE(tmux.WaitFor("Enter waypoint identification... or press ENTER"));
    ASSERT_TRUE(tmux.WaitFor(std::to_string(kSampleWaypoints) + " Waypoints"));
    Fields(tmux, {"zz1", "Test One", "33", "30.0", "112", "1.5", "11.5", "1200", "2200", "u", "122.8"});
    Fields(tmux, {"zz2", "Test Two", "34", "0", "111", "59.9", "-2.5", "-200", "", "", ""});
    Fields(tmux, {"zz3", "Test Three", "35", "15.2", "110", "0", "10", "7000", "", "v", "113.9"});
    ASSERT_TRUE(tmux.WaitFor(std::to_string(kSampleWaypoints + 3) + " Waypoints"));
    Fields(tmux, {""});
    ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu"));

    ListFromZz(tmux);
    EXPECT_EQ(tmux.Row(5).substr(4, 71), "ZZ1    Test One       33  30.0  112   1.5   12   1200  2200   U   122.8");
    EXPECT_EQ(tmux.Row(6).substr(4), "ZZ2    Test Two       34   0.0  111  59.9   -3   -200");
    EXPECT_EQ(tmux.Row(7).substr(4, 71), "ZZ3    Test Three     35  15.2  110   0.0   10   7000         V   113.9");
    EXPECT_NE(tmux.Row(8).substr(4, 5), "ZZ1  ") << "the list wraps to the first identifier";
    EscToMenu(tmux);

    tmux.Type("3");
    ASSERT_TRUE(tmux.WaitFor("Change a Waypoint"));
    Fields(tmux, {"zz2"});
    ASSERT_TRUE(tmux.WaitFor("Change this waypoint (Y/N)?  N"));
    EXPECT_NE(tmux.Row(10).find(" -2.5"), std::string::npos) << tmux.Row(10);
    tmux.Type("y");
    ASSERT_TRUE(tmux.WaitFor("Enter waypoint name"));
    tmux.Key("C-x");
    Fields(tmux, {"Changed Two", "", "", "", "", "", "4500", "", "", ""});
    ASSERT_TRUE(tmux.WaitFor("Change another waypoint?  N"));
    tmux.Type("n");
    ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu"));

    tmux.Type("4");
    ASSERT_TRUE(tmux.WaitFor("Delete a Waypoint"));
    Fields(tmux, {"zz3"});
    ASSERT_TRUE(tmux.WaitFor("Delete this waypoint (Y/N)?  N"));
    tmux.Type("y");
    ASSERT_TRUE(tmux.WaitFor("Waypoint deleted"));
    tmux.Type("n");
    ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu"));

    tmux.Type("6");
    ASSERT_TRUE(tmux.WaitFor("Rebuild the index? N"));
    tmux.Type("y");
    ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu", 20000));
    tmux.Type("9");
    ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
    testing::QuitFromMainMenu(tmux);
  }
  for (const CheckFinding& finding : CheckWaypointDatabase(dir.path())) ADD_FAILURE() << FindingText(finding);

  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);
  tmux.Type("3");
  ASSERT_TRUE(tmux.WaitFor("Waypoint Update Menu"));
  ListFromZz(tmux);
  EXPECT_NE(tmux.Row(1).find(std::to_string(kSampleWaypoints + 2) + " Waypoints"), std::string::npos) << tmux.Row(1);
  EXPECT_EQ(tmux.Row(5).substr(4, 16), "ZZ1    Test One ");
  EXPECT_EQ(tmux.Row(6).substr(4), "ZZ2    Changed Two    34   0.0  111  59.9   -3   4500");
  EXPECT_EQ(tmux.Row(7).find("ZZ3"), std::string::npos) << tmux.Screen();
  EscToMenu(tmux);
  tmux.Type("9");
  ASSERT_TRUE(tmux.WaitFor("Aeroscribe Main Menu"));
  testing::QuitFromMainMenu(tmux);

  Store store(dir.path());
  WaypointFiles wpt;
  OpenWaypointFiles(store, wpt, dir.path());
  EXPECT_EQ(RecordsInUse(wpt.WptFile), kSampleWaypoints + 2);
  CloseWptFiles(wpt);
  // Every sample record still holds its bytes.
  const std::string before = FileBytes(std::filesystem::path(AERO_SOURCE_DIR) / "data" / "sample" / "WPTDATA.ASB");
  const std::string after = FileBytes(dir / "WPTDATA.ASB");
  ASSERT_GE(after.size(), before.size());
  int differing = 0;
  for (std::size_t at = 64; at < before.size(); at += 64) differing += before.compare(at, 64, after, at, 64) != 0;
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace aero
