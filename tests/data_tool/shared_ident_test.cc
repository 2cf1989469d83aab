// Two records in use with one identifier, which no rebuild can make both
// reachable by it: check and rebuild name them by number, delete --record frees
// the one the pilot does not want. And a damaged key never reaches the terminal
// as its raw bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "store/store.h"
#include "store/store_fixture.h"
#include "tools/aeroscribe_data/commands.h"
#include "data_tool/tool_run.h"
#include "waypoints/wpt_db_fixture.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {
namespace {

namespace fs = std::filesystem;
using aero::testing::Bytes;
using aero::testing::ReadBytes;
using aero::testing::TempDir;
using aero::testing::WriteBytes;

ToolRun ToolOn(std::vector<std::string> args, const fs::path& dir) {
  args.push_back("--data-dir");
  args.push_back(dir.string());
  return Tool(args);
}

// Record 1 KPHX, record 2 HOME, record 3 KPHX again, written past the
// identifier index as another program would: reachable by its name only.
void MakeSharedIdent(const fs::path& dir) {
  Store store(dir);
  WaypointFiles f;
  MakeFile(store, f.WptFile, dir / kWptDataFileName, kWaypointRecSize);
  MakeIndex(store, f.WptIdIndex, dir / kWptIdFileName, kWptKeyLen, 0);
  MakeIndex(store, f.WptNameIndex, dir / kWptNameFileName, kWptKeyLen, 1);
  ASSERT_TRUE(AddWaypointRecord(f, testing::MakeWpt("KPHX", "Phoenix Sky")));
  ASSERT_TRUE(AddWaypointRecord(f, testing::MakeWpt("HOME", "Home strip")));
  std::int32_t ref = 0;
  AddWaypoint(f.WptFile, ref, testing::MakeWpt("KPHX", "Old Phoenix"));
  std::string name = "Old Phoenix";
  AddKey(f.WptNameIndex, ref, name);
  CloseFile(f.WptFile);
  CloseIndex(f.WptIdIndex);
  CloseIndex(f.WptNameIndex);
}

// The name of the waypoint the identifier reaches, as the program finds it.
std::string NameOf(const fs::path& dir, const std::string& ident) {
  Store store(dir);
  WaypointFiles f;
  OpenWaypointFiles(store, f, dir);
  WaypointRec rec;
  std::int32_t ref = 0;
  const std::string name = FindWaypoint(f, ident, rec, ref) ? rec.Name : "";
  CloseWptFiles(f);
  return name;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DataToolSharedIdent, CheckAndRebuildNameTheRecordsAndAdviseDeletingOne) {
  TempDir dir;
  MakeSharedIdent(dir.path());
  for (const char* command : {"check", "rebuild", "check"}) {
    SCOPED_TRACE(command);
    const ToolRun run = ToolOn({command}, dir.path());
    EXPECT_EQ(run.code, std::string(command) == "check" ? 1 : 0) << run.all();
    EXPECT_TRUE(Has(run.all(), "records 1 and 3 share the identifier \"KPHX\"")) << run.all();
    EXPECT_TRUE(Has(run.all(), "record 1  KPHX   Phoenix Sky    33  25.5  112   0.5")) << run.all();
    EXPECT_TRUE(Has(run.all(), "record 3  KPHX   Old Phoenix")) << run.all();
    EXPECT_TRUE(Has(run.all(), "'aeroscribe-data delete --record N'")) << run.all();
    EXPECT_FALSE(Has(run.all(), "rebuild' makes both waypoint indexes anew")) << "a rebuild does not mend it";
    EXPECT_FALSE(Has(run.all(), "waypoint menu")) << "whose change and delete reach record 1 only";
  }
}

// Whichever of the two the pilot keeps is reached by the identifier afterwards,
// and the database is sound; a dry run writes nothing.
TEST(DataToolSharedIdent, DeleteByNumberKeepsTheOtherReachable) {
  const struct {
    std::int32_t record;
    const char* kept;
    const char* told;
  } cases[] = {
      {1, "Old Phoenix", "\"KPHX\" reaches record 3"},
      {3, "Phoenix Sky", "deleted record 3  KPHX   Old Phoenix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    TempDir dir;
    MakeSharedIdent(dir.path());
    const Bytes data = ReadBytes(dir / kWptDataFileName), id = ReadBytes(dir / kWptIdFileName);
    const std::string number = std::to_string(c.record);
    ToolRun run = ToolOn({"delete", "--record", number, "--dry-run"}, dir.path());
    EXPECT_EQ(run.code, 0) << run.all();
    EXPECT_TRUE(Has(run.all(), "dry run: nothing written): would delete record " + number + "  KPHX")) << run.all();
    EXPECT_EQ(ReadBytes(dir / kWptDataFileName), data);
    EXPECT_EQ(ReadBytes(dir / kWptIdFileName), id);

    run = ToolOn({"delete", "--record", number}, dir.path());
    ASSERT_EQ(run.code, 0) << run.all();
    EXPECT_TRUE(Has(run.all(), c.told)) << run.all();
    const ToolRun check = ToolOn({"check"}, dir.path());
    EXPECT_EQ(check.code, 0) << check.all();
    EXPECT_EQ(NameOf(dir.path(), "KPHX"), c.kept);
    EXPECT_EQ(NameOf(dir.path(), "HOME"), "Home strip");
  }
}

TEST(DataToolSharedIdent, DeleteOfWhatIsNoWaypointChangesNothing) {
  TempDir dir;
  MakeSharedIdent(dir.path());
  ASSERT_EQ(ToolOn({"delete", "--record", "2"}, dir.path()).code, 0);
  const Bytes data = ReadBytes(dir / kWptDataFileName);
  const struct {
    std::vector<std::string> args;
    int code;
    const char* said;
  } cases[] = {
      {{"delete", "--record", "2"}, 1, "record 2 of WPTDATA.ASB is not a waypoint in use; nothing was deleted"},
      {{"delete", "--record", "9"}, 1, "is not a waypoint in use (the file holds records 1 to 3)"},
      {{"delete", "--record", "0"}, 1, "(the file holds records 1 to 3)"},
      {{"delete", "--record", "-4", "--dry-run"}, 1, "(the file holds records 1 to 3)"},
      {{"delete", "--record", "x"}, 2, "--record"},
      {{"delete"}, 2, "--record is required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ToolRun run = ToolOn(c.args, dir.path());
    EXPECT_EQ(run.code, c.code) << run.all();
    EXPECT_TRUE(Has(run.all(), c.said)) << run.all();
    EXPECT_EQ(ReadBytes(dir / kWptDataFileName), data);
  }

  Store store(dir.path());
  RecFile held;
  OpenFile(store, held, dir / kWptDataFileName, kWaypointRecSize);  // as the program holds it
  const ToolRun run = ToolOn({"delete", "--record", "3"}, dir.path());
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Has(run.all(), "is in use")) << run.all();
  CloseFile(held);
  EXPECT_EQ(ReadBytes(dir / kWptDataFileName), data);
}

// A key whose bytes were damaged to an escape, a bell, 255 and a PC letter:
// the terminal gets the escapes and the letter in UTF-8, never the raw bytes.
TEST(DataToolCheck, ADamagedKeyReachesTheTerminalEscaped) {
  TempDir dir;
  MakeSharedIdent(dir.path());
  Bytes index = ReadBytes(dir / kWptIdFileName);
  const std::string home = "HOME";
  auto at = std::search(index.begin(), index.end(), home.begin(), home.end());
  ASSERT_NE(at, index.end());
  at[1] = 0x1B;
  at[2] = 0x07;
  at[3] = 0xFF;
  WriteBytes(dir / kWptIdFileName, index);
  const ToolRun run = ToolOn({"check"}, dir.path());
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Has(run.all(), "key \"H\\x1B\\x07\\xFF\"")) << run.all();
  for (unsigned char c : run.all()) {
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && c != 0xFF)) << "raw byte " << static_cast<int>(c);
  }

  at[1] = 0x81;  // the PC's u-umlaut
  WriteBytes(dir / kWptIdFileName, index);
  EXPECT_TRUE(Has(ToolOn({"check"}, dir.path()).all(), "key \"H\u00FC\\x07\\xFF\""));
}

}  // namespace
}  // namespace aero::tools
