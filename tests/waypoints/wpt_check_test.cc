#include "waypoints/wpt_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "store/store_fixture.h"
#include "waypoints/wpt_files.h"

namespace aero::testing {
namespace {

constexpr std::size_t kPage = 565;
constexpr std::size_t kRec = 64;

std::string Findings(const std::vector<CheckFinding>& findings) {
  std::string text;
  for (const CheckFinding& f : findings) text += FindingText(f) + "\n";
  return text;
}

// A database of 150 waypoints made with the store: identifiers W000..W149, names
// in groups of three with equal keys ("N07 f"), three records deleted as the
// program deletes them, so that both free chains and an inner index level exist.
class WptCheckTest : public ::testing::Test {
 protected:
  WptCheckTest() {
    Store store(dir.path());
    WaypointFiles f;
    MakeFile(store, f.WptFile, dir / kWptDataFileName, kWaypointRecSize);
    MakeIndex(store, f.WptIdIndex, dir / kWptIdFileName, 5, 0);
    MakeIndex(store, f.WptNameIndex, dir / kWptNameFileName, 5, 1);
    for (int i = 0; i < 150; ++i) {
      WaypointRec rec;
      char id[8], name[16];
      std::snprintf(id, sizeof id, "W%03d", i);
      std::snprintf(name, sizeof name, "N%02d field", i % 50);
      rec.Ident = id;
      rec.Name = name;
      std::int32_t ref = 0;
      AddWaypoint(f.WptFile, ref, rec);
      std::string k1 = rec.Ident, k2 = rec.Name;
      AddKey(f.WptIdIndex, ref, k1);
      AddKey(f.WptNameIndex, ref, k2);
    }
    for (std::int32_t ref : {10, 70, 130}) {
      WaypointRec rec;
      GetWaypoint(f, ref, rec);
      std::string k1 = rec.Ident, k2 = rec.Name;
      DeleteKey(f.WptIdIndex, ref, k1);
      DeleteKey(f.WptNameIndex, ref, k2);
      DeleteRec(f.WptFile, ref);
    }
    CloseFile(f.WptFile);
    CloseIndex(f.WptIdIndex);
    CloseIndex(f.WptNameIndex);
  }

  // Changes the bytes of one file in place.
  void Edit(const char* file, const std::function<void(Bytes&)>& change) {
    Bytes bytes = ReadBytes(dir / file);
    change(bytes);
    WriteBytes(dir / file, bytes);
  }

  TempDir dir;
};

TEST_F(WptCheckTest, SoundDatabaseAndTheShippedSampleHaveNoFindings) {
  EXPECT_EQ(Findings(CheckWaypointDatabase(dir.path())), "");
  EXPECT_EQ(Findings(CheckWaypointDatabase(std::filesystem::path(AERO_SOURCE_DIR) / "data" / "sample")), "");
}

// Offsets inside a page: count at 0, left page at 1, item i at 5 + (i-1)*14 with
// its reference at +0, right page at +4, key length at +8.
std::size_t Item(std::size_t page, int i) { return page * kPage + 5 + static_cast<std::size_t>(i - 1) * 14; }
std::size_t Root(const Bytes& b) { return static_cast<std::size_t>(Le32(b, 8)); }
std::size_t FirstLeaf(const Bytes& b) { return static_cast<std::size_t>(Le32(b, Root(b) * kPage + 1)); }
void Put32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

TEST_F(WptCheckTest, EachDamageIsFoundWithFileAndPosition) {
  const struct {
    const char* name;
    const char* file;
    std::function<void(Bytes&)> damage;
    const char* expected;  // part of one finding's text
  } cases[] = {
      {"page with no items", kWptIdFileName, [](Bytes& b) { b[FirstLeaf(b) * kPage] = 0; }, "holds 0 items"},
      {"key out of order", kWptIdFileName,
       [](Bytes& b) { std::swap(b[Item(FirstLeaf(b), 2) + 12], b[Item(FirstLeaf(b), 5) + 12]); }, "out of order"},
      {"equal names out of record order", kWptNameFileName,
       [](Bytes& b) {
         // Items 1 and 2 of the first leaf: "N00 f" of records 1 and 51.
         Bytes first(b.begin() + Item(FirstLeaf(b), 1), b.begin() + Item(FirstLeaf(b), 1) + 4);
         std::copy(b.begin() + Item(FirstLeaf(b), 2), b.begin() + Item(FirstLeaf(b), 2) + 4,
                   b.begin() + Item(FirstLeaf(b), 1));
         std::copy(first.begin(), first.end(), b.begin() + Item(FirstLeaf(b), 2));
       },
       "not in record order"},
      {"dangling entry", kWptIdFileName, [](Bytes& b) { Put32(b, Item(FirstLeaf(b), 3), 9999); },
       "names record 9999, outside WPTDATA.ASB"},
      {"page used twice", kWptIdFileName,
       [](Bytes& b) { Put32(b, Item(Root(b), 1) + 4, Le32(b, Root(b) * kPage + 1)); }, "already in the tree"},
      {"key length beyond the key", kWptIdFileName, [](Bytes& b) { b[Item(FirstLeaf(b), 1) + 8] = 9; },
       "key length byte 9"},
      {"data free-chain loop", kWptDataFileName, [](Bytes& b) { Put32(b, 10 * kRec, 130); }, "loops"},
      {"free count wrong", kWptDataFileName, [](Bytes& b) { Put32(b, 4, 7); }, "free count 7"},
      {"record length in the header", kWptDataFileName, [](Bytes& b) { b[12] = 60; }, "record length 60"},
      {"index free-chain loop", kWptNameFileName,
       [](Bytes& b) {
         // Make a page free and let it name itself.
         const std::size_t extra = b.size() / kPage;
         b.resize(b.size() + kPage, 0);
         Put32(b, extra * kPage, static_cast<std::int32_t>(extra));
         Put32(b, 0, static_cast<std::int32_t>(extra));
       },
       "loops"},
      {"orphan page", kWptIdFileName, [](Bytes& b) { b.resize(b.size() + kPage, 0); }, "neither in the tree nor"},
      {"truncated", kWptNameFileName, [](Bytes& b) { b.resize(b.size() - 100); }, "not a whole number"},
      {"record text length", kWptDataFileName, [](Bytes& b) { b[5 * kRec + 34] = 200; }, "name length byte 200"},
  };
  const Bytes data = ReadBytes(dir / kWptDataFileName), id = ReadBytes(dir / kWptIdFileName),
              name = ReadBytes(dir / kWptNameFileName);
  for (const auto& c : cases) {
    WriteBytes(dir / kWptDataFileName, data);
    WriteBytes(dir / kWptIdFileName, id);
    WriteBytes(dir / kWptNameFileName, name);
    Edit(c.file, c.damage);
    const auto findings = CheckWaypointDatabase(dir.path());
    bool found = false;
    for (const CheckFinding& f : findings) {
      if (f.file == c.file && FindingText(f).find(c.expected) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << c.name << ":\n" << Findings(findings);
  }
}

// What a crash between the store operations of one change leaves behind.
TEST_F(WptCheckTest, RecordsAndEntriesOutOfStepAreNamed) {
  Store store(dir.path());
  WaypointFiles f;
  OpenFile(store, f.WptFile, dir / kWptDataFileName, kWaypointRecSize);
  OpenIndex(store, f.WptIdIndex, dir / kWptIdFileName, 5, 0);
  OpenIndex(store, f.WptNameIndex, dir / kWptNameFileName, 5, 1);
  DeleteRec(f.WptFile, 20);  // keys kept: both entries now name a free record
  std::int32_t ref = 30;
  std::string key = "W029";
  ASSERT_TRUE(DeleteKey(f.WptIdIndex, ref, key));  // record 30 kept: unreachable by identifier
  CloseFile(f.WptFile);
  CloseIndex(f.WptIdIndex);
  CloseIndex(f.WptNameIndex);

  const std::string text = Findings(CheckWaypointDatabase(dir.path()));
  EXPECT_NE(text.find("WPTID.ASB, page"), std::string::npos) << text;
  EXPECT_NE(text.find("\"W019\" names record 20, which is not in use"), std::string::npos) << text;
  EXPECT_NE(text.find("\"N19 f\" names record 20, which is not in use"), std::string::npos) << text;
  EXPECT_NE(text.find("WPTDATA.ASB, record 30: not reachable by its identifier \"W029\" in WPTID.ASB"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("record 30: not reachable by its name"), std::string::npos) << text;
}

TEST_F(WptCheckTest, EntryWhoseKeyIsNotItsRecordsIsNamed) {
  Edit(kWptIdFileName, [](Bytes& b) { b[Item(FirstLeaf(b), 1) + 9 + 1] = 'X'; });  // W000 -> WX00
  const std::string text = Findings(CheckWaypointDatabase(dir.path()));
  EXPECT_NE(text.find("key \"WX00\" names record 1, whose identifier key is \"W000\""), std::string::npos) << text;
  EXPECT_NE(text.find("record 1: not reachable by its identifier"), std::string::npos) << text;
}

// Record 5 given the identifier W003 of record 4: the one the identifier index
// does not reach is named once as sharing it; only when it reaches neither are
// both unreachable (which a rebuild mends).
TEST_F(WptCheckTest, SharedIdentifierIsNamedOnceWhicheverRecordIsReached) {
  const struct {
    const char* reached;
    std::int32_t entry;  // the record the W003 entry names, 0 for none
    const char* shared;
    std::int32_t with;
    bool unreachable;
  } cases[] = {
      {"the lower", 4, "record 5: has the identifier \"W003\" of record 4 too", 4, false},
      {"the higher", 5, "record 4: has the identifier \"W003\" of record 5 too", 5, false},
      {"neither", 0, "record 5: has the identifier \"W003\" of record 4 too", 4, true},
  };
  const Bytes data = ReadBytes(dir / kWptDataFileName), id = ReadBytes(dir / kWptIdFileName);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reached);
    WriteBytes(dir / kWptDataFileName, data);
    WriteBytes(dir / kWptIdFileName, id);
    {
      Store store(dir.path());
      WaypointFiles f;
      OpenFile(store, f.WptFile, dir / kWptDataFileName, kWaypointRecSize);
      OpenIndex(store, f.WptIdIndex, dir / kWptIdFileName, 5, 0);
      WaypointRec rec;
      GetWaypoint(f, 5, rec);
      rec.Ident = "W003";
      PutWaypoint(f.WptFile, 5, rec);
      std::int32_t ref = 5;
      std::string key = "W004";
      ASSERT_TRUE(DeleteKey(f.WptIdIndex, ref, key));
      ref = 4;
      key = "W003";
      ASSERT_TRUE(DeleteKey(f.WptIdIndex, ref, key));
      if (c.entry != 0) {
        ref = c.entry;
        key = "W003";
        ASSERT_TRUE(AddKey(f.WptIdIndex, ref, key));
      }
      CloseFile(f.WptFile);
      CloseIndex(f.WptIdIndex);
    }
    const auto findings = CheckWaypointDatabase(dir.path());
    const std::string text = Findings(findings);
    EXPECT_NE(text.find("WPTDATA.ASB, " + std::string(c.shared)), std::string::npos) << text;
    int shared = 0;
    for (const CheckFinding& f : findings) {
      if (f.shares_ident_with != 0) {
        EXPECT_EQ(f.shares_ident_with, c.with);
        ++shared;
      }
    }
    EXPECT_EQ(shared, 1) << text;
    EXPECT_EQ(text.find("record 4: not reachable by its identifier") != std::string::npos, c.unreachable) << text;
    EXPECT_EQ(text.find("record 5: not reachable by its identifier") != std::string::npos, c.unreachable) << text;
    EXPECT_EQ(findings.size(), c.unreachable ? 3u : 1u) << text;
  }
}

TEST_F(WptCheckTest, MissingFilesAndShortHeadersAreFindingsNotCrashes) {
  std::filesystem::remove(dir / kWptNameFileName);
  Edit(kWptIdFileName, [](Bytes& b) { b.resize(20); });
  const auto findings = CheckWaypointDatabase(dir.path());
  const std::string text = Findings(findings);
  EXPECT_NE(text.find("WPTNAME.ASB, file: missing"), std::string::npos) << text;
  EXPECT_NE(text.find("WPTID.ASB, header: the file of 20 bytes is shorter"), std::string::npos) << text;
  EXPECT_EQ(findings.size(), 2u) << text;
}

// A data file of zeros after its header (a hole of a sparse file) holds
// hundreds of thousands of records in use without an identifier: the check
// keeps the first 100,000 problems it finds and counts the rest in one last
// finding, so that its memory does not grow with the damage.
TEST_F(WptCheckTest, AFileDamagedThroughoutKeepsItsFindingsBounded) {
  constexpr std::uintmax_t kRecords = 300000;
  Edit(kWptDataFileName, [](Bytes& b) {
    b.resize(kRec);
    Put32(b, 0, -1);  // no free record
    Put32(b, 4, 0);
  });
  std::filesystem::resize_file(dir / kWptDataFileName, kRecords * kRec);
  const auto findings = CheckWaypointDatabase(dir.path());
  ASSERT_EQ(findings.size(), 100001u);
  EXPECT_EQ(FindingText(findings[0]), "WPTDATA.ASB, record 1: in use without an identifier");
  // Every record gives three (no identifier, reached by neither index), and
  // the old entries of the indexes name records of other keys now.
  const std::string last = FindingText(findings.back());
  EXPECT_EQ(last.rfind("WPTDATA.ASB, check: ", 0), 0u) << last;
  EXPECT_GT(std::stol(last.substr(20)), 3 * static_cast<long>(kRecords) - 100000 - 10) << last;
  EXPECT_NE(last.find(" more problems are not listed (the check keeps the first 100000)"), std::string::npos) << last;
}

}  // namespace
}  // namespace aero::testing
