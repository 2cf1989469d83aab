// The index rebuild without a screen: what it indexes, what it passes over, and
// that the files it leaves are sound whatever state the old indexes were in.
#include <gtest/gtest.h>

#include "waypoints/wpt_db_fixture.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_rebuild.h"

namespace aero::testing {
namespace {

using Items = std::vector<std::pair<std::string, std::int32_t>>;

struct WptRebuildTest : WptDbFixture {
  std::vector<std::int32_t> Rebuild() {
    std::vector<std::int32_t> shown;
    counts = RebuildWptIndexes(wpt, [&shown](std::int32_t n) { shown.push_back(n); });
    return shown;
  }
  WptRebuildCounts counts;
};

TEST_F(WptRebuildTest, FreeRecordsArePassedOver) {
  for (const char* id : {"AAA", "BBB", "CCC", "DDD", "EEE"}) AddWaypointRecord(wpt, MakeWpt(id, std::string(id) + " Field"));
  // Freed with their keys left behind, as a crash before the index flush leaves them.
  DeleteRec(wpt.WptFile, 2);
  DeleteRec(wpt.WptFile, 4);
  EXPECT_EQ(Rebuild(), (std::vector<std::int32_t>{1, 3, 5}));
  EXPECT_EQ(counts.indexed, 3);
  EXPECT_EQ(counts.last_record, 5);
  EXPECT_EQ(IndexItems(kWptIdFileName, false), (Items{{"AAA", 1}, {"CCC", 3}, {"EEE", 5}}));
  EXPECT_EQ(IndexItems(kWptNameFileName, true), (Items{{"AAA F", 1}, {"CCC F", 3}, {"EEE F", 5}}));
  for (const char* file : {kWptIdFileName, kWptNameFileName}) EXPECT_EQ(Le32(ReadBytes(dir / file), 0), -1) << file;
  ExpectSound();
}

TEST_F(WptRebuildTest, EmptyDataFileGivesEmptyIndexes) {
  AddWaypointRecord(wpt, MakeWpt("AAA", "Gone"));
  DeleteRec(wpt.WptFile, 1);
  EXPECT_TRUE(Rebuild().empty());
  EXPECT_EQ(counts.last_record, 0);
  const RawIndex ids = ReadRawIndex(dir / kWptIdFileName, kWptKeyLen, false);
  EXPECT_EQ(ids.root, 0);
  EXPECT_EQ(ids.pages, 0);
  EXPECT_TRUE(IndexItems(kWptNameFileName, true).empty());
}

TEST_F(WptRebuildTest, SameIdentifierTwiceOnlyTheLowerByIdentifier) {
  std::int32_t a = 0, b = 0;
  AddWaypointRecord(wpt, MakeWpt("KABC", "Phoenix Sky"), a);
  // A second record with the same identifier, written past the index (by another
  // program, or a crash between the record and its key).
  AddWaypoint(wpt.WptFile, b, MakeWpt("KABC", "Phoenix"));
  Rebuild();
  EXPECT_EQ(counts.duplicate_idents, 1);
  EXPECT_EQ(IndexItems(kWptIdFileName, false), (Items{{"KABC", a}}));
  EXPECT_EQ(IndexItems(kWptNameFileName, true), (Items{{"Phoen", a}, {"Phoen", b}}));
  // The check names the record as sharing the identifier, which no rebuild mends.
  const auto findings = CheckWaypointDatabase(dir.path());
  EXPECT_EQ(FindingTexts(findings),
            std::vector<std::string>{"WPTDATA.ASB, record 2: has the identifier \"KABC\" of record 1 too; an identifier "
                                     "reaches one record only"});
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].shares_ident_with, a);
}

TEST_F(WptRebuildTest, IndexFilesLostOrDamagedAreMadeWhole) {
  for (int i = 0; i < 300; ++i) AddWaypointRecord(wpt, MakeWpt("W" + std::to_string(i), "Name " + std::to_string(i % 7)));
  CloseWptFiles(wpt);
  std::filesystem::remove(dir / kWptIdFileName);
  // The name index keeps its size but its pages are overwritten with rubbish.
  Bytes names = ReadBytes(dir / kWptNameFileName);
  for (std::size_t i = 565; i < names.size(); ++i) names[i] = static_cast<std::uint8_t>(i * 37);
  WriteBytes(dir / kWptNameFileName, names);
  EXPECT_TRUE(OpenWaypointFiles(store, wpt, dir.path()));  // the identifier index was made empty
  Rebuild();
  EXPECT_EQ(counts.indexed, 300);
  ExpectSound();
  Reopen();
  WaypointRec rec;
  std::int32_t ref = 0;
  EXPECT_TRUE(FindWaypoint(wpt, "W299", rec, ref));
  EXPECT_EQ(ref, 300);
}

}  // namespace
}  // namespace aero::testing
