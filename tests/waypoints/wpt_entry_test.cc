// Finding, adding, changing and deleting one waypoint with its two keys,
// including the entries a crash leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_db_fixture.h"

namespace aero::testing {
namespace {

using Items = std::vector<std::pair<std::string, std::int32_t>>;

struct WptEntryTest : WptDbFixture {
  // A crash after the record was freed but before the index pages reached the
  // disk: both keys still name the record.
  std::int32_t AddThenFreeRecordOnly(const std::string& id, const std::string& name) {
    std::int32_t ref = 0;
    EXPECT_TRUE(AddWaypointRecord(wpt, MakeWpt(id, name), ref));
    DeleteRec(wpt.WptFile, ref);
    return ref;
  }
};

TEST_F(WptEntryTest, AddFindAndRefuseLiveDuplicate) {
  std::int32_t ref = 0;
  ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("KPHX", "Phoenix Sky H", 12.5), ref));
  EXPECT_EQ(ref, 1);
  WaypointRec rec;
  std::int32_t found = 0;
  ASSERT_TRUE(FindWaypoint(wpt, "KPHX", rec, found));
  EXPECT_EQ(found, 1);
  EXPECT_EQ(rec, MakeWpt("KPHX", "Phoenix Sky H", 12.5));
  EXPECT_FALSE(FindWaypoint(wpt, "KPH", rec, found));

  EXPECT_FALSE(AddWaypointRecord(wpt, MakeWpt("KPHX", "Other")));
  EXPECT_EQ(RecordsInUse(wpt.WptFile), 1);
  EXPECT_EQ(IndexItems(kWptNameFileName, true), (Items{{"Phoen", 1}}));
  ExpectSound();
}

TEST_F(WptEntryTest, StaleIdentifierIsAbsentAndFreeToAdd) {
  const std::int32_t stale = AddThenFreeRecordOnly("ABC", "Old Name");
  WaypointRec rec;
  std::int32_t ref = 0;
  EXPECT_FALSE(FindWaypoint(wpt, "ABC", rec, ref));

  ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("ABC", "New Name"), ref));
  EXPECT_EQ(ref, stale);  // the freed record is taken again
  ASSERT_TRUE(FindWaypoint(wpt, "ABC", rec, ref));
  EXPECT_EQ(rec.Name, "New Name");
  // The old name entry went with the stale identifier entry.
  EXPECT_EQ(IndexItems(kWptIdFileName, false), (Items{{"ABC", ref}}));
  EXPECT_EQ(IndexItems(kWptNameFileName, true), (Items{{"New N", ref}}));
  ExpectSound();
}

TEST_F(WptEntryTest, IdentifierEntryNamingAReusedRecordIsStale) {
  const std::int32_t stale = AddThenFreeRecordOnly("ABC", "Old Name");
  // After the crash the freed record went to another waypoint.
  std::int32_t ref = 0;
  ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("DEF", "Other"), ref));
  ASSERT_EQ(ref, stale);
  WaypointRec rec;
  EXPECT_FALSE(FindWaypoint(wpt, "ABC", rec, ref));
  ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("ABC", "Again"), ref));
  EXPECT_EQ(IndexItems(kWptIdFileName, false), (Items{{"ABC", ref}, {"DEF", stale}}));
  EXPECT_EQ(IndexItems(kWptNameFileName, true), (Items{{"Again", ref}, {"Other", stale}}));
  ExpectSound();
}

TEST_F(WptEntryTest, ChangeMovesTheNameKeyOnlyWhenItChanged) {
  std::int32_t ref = 0;
  AddWaypointRecord(wpt, MakeWpt("A1", "Alpha Field"), ref);
  AddWaypointRecord(wpt, MakeWpt("B1", "Alpha Other"));
  WaypointRec rec = MakeWpt("A1", "Alpha Fld", -3.5);  // same key "Alpha"
  ChangeWaypointRecord(wpt, ref, "Alpha Field", rec);
  EXPECT_EQ(IndexItems(kWptNameFileName, true), (Items{{"Alpha", 1}, {"Alpha", 2}}));
  rec.Name = "Bravo";
  ChangeWaypointRecord(wpt, ref, "Alpha Fld", rec);
  EXPECT_EQ(IndexItems(kWptNameFileName, true), (Items{{"Alpha", 2}, {"Bravo", 1}}));
  WaypointRec back;
  ASSERT_TRUE(FindWaypoint(wpt, "A1", back, ref));
  EXPECT_EQ(back, rec);
  ExpectSound();
}

TEST_F(WptEntryTest, DeleteThenAddAgainAtOnce) {
  std::int32_t ref = 0;
  AddWaypointRecord(wpt, MakeWpt("KSDL", "Scottsdale"), ref);
  AddWaypointRecord(wpt, MakeWpt("KDVT", "Deer Valley"));
  WaypointRec rec;
  ASSERT_TRUE(FindWaypoint(wpt, "KSDL", rec, ref));
  DeleteWaypointRecord(wpt, ref, rec);
  EXPECT_FALSE(FindWaypoint(wpt, "KSDL", rec, ref));
  ExpectSound();
  std::int32_t again = 0;
  ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("KSDL", "Scottsdale"), again));
  EXPECT_EQ(again, 1);  // the freed record is reused
  ExpectSound();
  Reopen();
  EXPECT_TRUE(FindWaypoint(wpt, "KSDL", rec, ref));
}

TEST_F(WptEntryTest, AnEntryBeyondTheDataFileIsDamageReportedAndReplacedByTheAdd) {
  std::int32_t ref = 0;
  AddWaypointRecord(wpt, MakeWpt("ABC", "First"), ref);
  // An identifier entry for a record past the end of the data file (a file cut
  // short): the pilot is told, and the add puts its own entry in its place.
  std::vector<std::int32_t> told;
  wpt.damaged_record = [&told](std::int32_t damaged, const std::string&) { told.push_back(damaged); };
  std::int32_t bogus = 99;
  std::string key = "ZZZ";
  AddKey(wpt.WptIdIndex, bogus, key);
  std::int32_t added = 0;
  ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("ZZZ", "Second"), added));
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(std::count(told.begin(), told.end(), 99), static_cast<long>(told.size())) << "only record 99 is damage";
  EXPECT_EQ(RecordsInUse(wpt.WptFile), 2);
  WaypointRec rec;
  ASSERT_TRUE(FindWaypoint(wpt, "ZZZ", rec, ref));
  EXPECT_EQ(ref, added);
  ExpectSound();
}

}  // namespace
}  // namespace aero::testing
