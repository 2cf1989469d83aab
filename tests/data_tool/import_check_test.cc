// The check of what an import in place wrote, on its failing side: each fault
// that a wrong write (or a wrong insert of the store) could leave is named, so
// that the import rolls back instead of committing it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/store_fixture.h"
#include "tools/aeroscribe_data/database.h"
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

// A database of HOME and two waypoints an import has just added, NEW1 and NEW2,
// made through the store; `incoming` gets the two as the import wrote them.
Refs MakeImported(const fs::path& dir, std::vector<WaypointBytes>& incoming) {
  Store store(dir);
  WaypointFiles f;
  OpenWaypointFiles(store, f, dir);
  Refs refs;
  const struct {
    const char* ident;
    const char* name;
    std::int32_t* ref;
  } added[] = {{"HOME", "Home strip", &refs.home}, {"NEW1", "New one", &refs.first}, {"NEW2", "Newton", &refs.second}};
  for (const auto& a : added) {
    WaypointRec rec;
    rec.Ident = a.ident;
    rec.Name = a.name;
    rec.LatDeg = 34;
    rec.LonDeg = 112;
    EXPECT_TRUE(AddWaypointRecord(f, rec, *a.ref));
  }
  for (const std::int32_t ref : {refs.first, refs.second}) {
    WaypointBytes bytes{};
    GetRec(f.WptFile, ref, bytes);
    incoming.push_back(bytes);
  }
  CloseWptFiles(f);
  return refs;
}

// Changes the database through the store.
void WithFiles(const fs::path& dir, const std::function<void(WaypointFiles&)>& change) {
  Store store(dir);
  WaypointFiles f;
  OpenWaypointFiles(store, f, dir);
  change(f);
  CloseWptFiles(f);
}

void Unkey(KeyIndex& index, std::int32_t ref, std::string key) { ASSERT_TRUE(DeleteKey(index, ref, key)); }
void Key(KeyIndex& index, std::int32_t ref, std::string key) { ASSERT_TRUE(AddKey(index, ref, key)); }

TEST(ImportCheck, EachFaultOfAChangeIsNamed) {
  const struct {
    const char* name;
    std::function<void(const fs::path&, const Refs&)> fault;
    std::string said;  // with R1 and R2 for the numbers of NEW1 and NEW2
  } cases[] = {
      {"sound", [](const fs::path&, const Refs&) {}, ""},
      {"the identifier names another record",
       [](const fs::path& dir, const Refs& r) {
         WithFiles(dir, [&r](WaypointFiles& f) {
           Unkey(f.WptIdIndex, r.first, "NEW1");
           Key(f.WptIdIndex, r.home, "NEW1");
         });
       },
       "WPTID.ASB: NEW1 does not reach record R1"},
      {"no identifier entry",
       [](const fs::path& dir, const Refs& r) {
         WithFiles(dir, [&r](WaypointFiles& f) { Unkey(f.WptIdIndex, r.second, "NEW2"); });
       },
       "WPTID.ASB: NEW2 does not reach record R2"},
      {"the name names another record",
       [](const fs::path& dir, const Refs& r) {
         WithFiles(dir, [&r](WaypointFiles& f) {
           Unkey(f.WptNameIndex, r.second, "Newton");
           Key(f.WptNameIndex, r.home, "Newton");
         });
       },
       "WPTNAME.ASB: the name of NEW2 does not reach record R2"},
      {"a name entry fewer than the records in use",
       [](const fs::path& dir, const Refs& r) {
         WithFiles(dir, [&r](WaypointFiles& f) { Unkey(f.WptNameIndex, r.home, "Home strip"); });
       },
       "WPTNAME.ASB: holds 2 entries for 3 waypoints"},
      {"a record other than written",
       [](const fs::path& dir, const Refs& r) {
         WithFiles(dir, [&r](WaypointFiles& f) {
           WaypointBytes bytes{};
           GetRec(f.WptFile, r.first, bytes);
           bytes[wpt_offset::kName + 1] = 'X';
           PutRec(f.WptFile, r.first, bytes);
         });
       },
       "WPTDATA.ASB, record R1: not the waypoint NEW1 written"},
      {"a damaged page of the name index",
       [](const fs::path& dir, const Refs&) {
         Bytes names = ReadBytes(dir / kWptNameFileName);
         names[static_cast<std::size_t>(Le32(names, file_header::kIndexRoot)) * PageLength(kWptKeyLen)] = 41;
         WriteBytes(dir / kWptNameFileName, names);
       },
       "WPTNAME.ASB: its pages do not form a tree"},
      {"a header",
       [](const fs::path& dir, const Refs&) {
         Bytes ids = ReadBytes(dir / kWptIdFileName);
         ids[file_header::kIndexRoot] = 0x7F;
         WriteBytes(dir / kWptIdFileName, ids);
       },
       "WPTID.ASB, header: root page outside the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<WaypointBytes> incoming;
    const Refs refs = MakeImported(dir.path(), incoming);
    c.fault(dir.path(), refs);
    std::string said = c.said;
    for (const auto& [mark, ref] : {std::pair{"R1", refs.first}, std::pair{"R2", refs.second}}) {
      if (const auto at = said.find(mark); at != std::string::npos) said.replace(at, 2, std::to_string(ref));
    }
    EXPECT_EQ(ChangedFilesProblem(dir.path(), {{refs.first, 0}, {refs.second, 1}}, incoming), said);
  }
}

}  // namespace
}  // namespace aero::tools
