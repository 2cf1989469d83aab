// The check of what an import in place wrote, on its failing side: each fault
// that a wrong write (or a wrong insert of the store) could leave is named, so
// that the import rolls back instead of committing it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/store_fixture.h"
#include "tools/aeroscribe_data/database.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {
namespace {

namespace fs = std::filesystem;
using aero::testing::Bytes;
using aero::testing::Le32;
using aero::testing::ReadBytes;
using aero::testing::TempDir;
using aero::testing::WriteBytes;

// The numbers of the records in the database below.
struct Refs {
  std::int32_t home = 0, first = 0, second = 0;
};

WaypointRec Waypoint(const char* ident, const char* name) {
  WaypointRec rec;
  rec.Ident = ident;
  rec.Name = name;
  rec.LatDeg = 34;
  rec.LonDeg = 112;
  return rec;
}

// A database of HOME, made through the store.
std::int32_t MakeHome(const fs::path& dir) {
  Store store(dir);
  WaypointFiles f;
  OpenWaypointFiles(store, f, dir);
  std::int32_t home = 0;
  EXPECT_TRUE(AddWaypointRecord(f, Waypoint("HOME", "Home strip"), home));
  CloseWptFiles(f);
  return home;
}

// Within the change of `f`, the two waypoints an import adds, NEW1 and NEW2;
// `incoming` gets the two as the import wrote them.
void AddTwo(WaypointFiles& f, Refs& refs, std::vector<WaypointBytes>& incoming) {
  EXPECT_TRUE(AddWaypointRecord(f, Waypoint("NEW1", "New one"), refs.first));
  EXPECT_TRUE(AddWaypointRecord(f, Waypoint("NEW2", "Newton"), refs.second));
  for (const std::int32_t ref : {refs.first, refs.second}) {
    WaypointBytes bytes{};
    GetRec(f.WptFile, ref, bytes);
    incoming.push_back(bytes);
  }
}

void Unkey(KeyIndex& index, std::int32_t ref, std::string key) { ASSERT_TRUE(DeleteKey(index, ref, key)); }
void Key(KeyIndex& index, std::int32_t ref, std::string key) { ASSERT_TRUE(AddKey(index, ref, key)); }

// Each fault is made within the change (through the store, as a wrong step of
// it would) or on disk after its write-out (as a wrong write would), and the
// check is made before the commit, as the import makes it.
TEST(ImportCheck, EachFaultOfAChangeIsNamed) {
  using InChange = std::function<void(WaypointFiles&, const Refs&)>;
  using OnDisk = std::function<void(const fs::path&)>;
  const struct {
    const char* name;
    InChange in_change;
    OnDisk on_disk;
    std::string said;  // with R1, R2 and RH for the numbers of NEW1, NEW2 and HOME
  } cases[] = {
      {"sound", {}, {}, ""},
      {"the identifier names another record",
       [](WaypointFiles& f, const Refs& r) {
         Unkey(f.WptIdIndex, r.first, "NEW1");
         Key(f.WptIdIndex, r.home, "NEW1");
       },
       {}, "WPTID.ASB: NEW1 does not reach record R1"},
      {"no identifier entry", [](WaypointFiles& f, const Refs& r) { Unkey(f.WptIdIndex, r.second, "NEW2"); }, {},
       "WPTID.ASB: gained 1 entries where 2 were added"},
      {"the name names another record",
       [](WaypointFiles& f, const Refs& r) {
         Unkey(f.WptNameIndex, r.second, "Newton");
         Key(f.WptNameIndex, r.home, "Newton");
       },
       {}, "WPTNAME.ASB: the name of NEW2 does not reach record R2"},
      {"an entry the change did not add, gone",
       [](WaypointFiles& f, const Refs& r) { Unkey(f.WptNameIndex, r.home, "Home strip"); }, {},
       "WPTNAME.ASB: gained 1 entries where 2 were added"},
      {"a record other than written",
       [](WaypointFiles& f, const Refs& r) {
         WaypointBytes bytes{};
         GetRec(f.WptFile, r.first, bytes);
         bytes[wpt_offset::kName + 1] = 'X';
         PutRec(f.WptFile, r.first, bytes);
       },
       {}, "WPTDATA.ASB, record R1: not the waypoint NEW1 written"},
      {"a waypoint the change did not add or put over, written",
       [](WaypointFiles& f, const Refs& r) {
         WaypointBytes bytes{};
         GetRec(f.WptFile, r.home, bytes);
         bytes[wpt_offset::kName + 1] = 'X';
         PutRec(f.WptFile, r.home, bytes);
       },
       {}, "WPTDATA.ASB, record RH: written, though the import changed no waypoint there"},
      {"a damaged page of the name index", {},
       [](const fs::path& dir) {
         Bytes names = ReadBytes(dir / kWptNameFileName);
         names[static_cast<std::size_t>(Le32(names, file_header::kIndexRoot)) * PageLength(kWptKeyLen)] = 41;
         WriteBytes(dir / kWptNameFileName, names);
       },
       "WPTNAME.ASB: the pages the import wrote do not form a tree with the others"},
      {"a header", {},
       [](const fs::path& dir) {
         Bytes ids = ReadBytes(dir / kWptIdFileName);
         ids[file_header::kIndexRoot] = 0x7F;
         WriteBytes(dir / kWptIdFileName, ids);
       },
       "WPTID.ASB, header: root page outside the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Refs refs;
    refs.home = MakeHome(dir.path());
    std::vector<WaypointBytes> incoming;
    Store store(dir.path());
    WaypointFiles f;
    OpenWaypointFiles(store, f, dir.path());
    WptChange change(f);
    AddTwo(f, refs, incoming);
    if (c.in_change) c.in_change(f, refs);
    change.Journal().WriteOut();
    if (c.on_disk) c.on_disk(dir.path());
    std::string said = c.said;
    for (const auto& [mark, ref] :
         {std::pair{"R1", refs.first}, std::pair{"R2", refs.second}, std::pair{"RH", refs.home}}) {
      if (const auto at = said.find(mark); at != std::string::npos) said.replace(at, 2, std::to_string(ref));
    }
    EXPECT_EQ(ChangedFilesProblem(dir.path(), change.Journal(), {{refs.first, 0}, {refs.second, 1}}, incoming, {2, 2}),
              said);
  }
}

}  // namespace
}  // namespace aero::tools
