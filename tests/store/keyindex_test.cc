// Index files: the page layout on disk, files written from the format, and the
// positions and results that the waypoint screens rely on.
#include "store_fixture.h"

#include <filesystem>
#include <optional>

#include "fuzz/index_file_exercise.h"

namespace aero::testing {
namespace {

constexpr int kPage5 = 565;

struct IndexTest : StoreFixture {
  void Make(int dup, int K = 5) { MakeIndex(store, index, Path("INDEX.ASB"), K, dup); }
  bool Add(std::string key, std::int32_t ref) { return AddKey(index, ref, key); }
  // Every item from a reset position, "KEY:ref" each.
  std::vector<std::string> Walk() {
    std::vector<std::string> out;
    std::int32_t ref = 0;
    std::string key;
    ResetIndex(index);
    while (NextKey(index, ref, key)) out.push_back(key + ":" + std::to_string(ref));
    return out;
  }
  KeyIndex index;
};

std::string Key3(int n) { return {static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26), '0'}; }

TEST_F(IndexTest, NewIndexIsAnEmptyHeaderAndFindsNothing) {
  Make(0);
  EXPECT_EQ(ReadBytes(Path("INDEX.ASB")), HeaderRecord(kPage5, -1, 0, 0));
  std::int32_t ref = 0;
  std::string key = "A";
  EXPECT_FALSE(NextKey(index, ref, key));
  EXPECT_FALSE(PrevKey(index, ref, key));
  EXPECT_FALSE(SearchKey(index, ref, key));
  EXPECT_FALSE(FindKey(index, ref, key));
}

TEST_F(IndexTest, FortyOneAscendingKeysMakeARootOverTwoLeaves) {
  Make(0);
  for (int i = 0; i < 41; ++i) ASSERT_TRUE(Add("K" + std::to_string(100 + i), 1000 + i));
  FlushIndex(index);
  const Bytes file = ReadBytes(Path("INDEX.ASB"));
  ASSERT_EQ(file.size(), 4u * kPage5) << "the header and three pages";
  // The first leaf is page 1, the split made page 2, the new root page 3.
  EXPECT_EQ(Le32(file, 8), 3) << "root in the header";
  const std::size_t root = 3 * kPage5;
  EXPECT_EQ(file[root], 1);
  EXPECT_EQ(Le32(file, root + 1), 1) << "left page";
  EXPECT_EQ(Le32(file, root + 5), 1020) << "item 21 moved up";
  EXPECT_EQ(Le32(file, root + 9), 2) << "its right page";
  EXPECT_EQ(file[root + 13], 4);
  EXPECT_EQ(std::string(file.begin() + root + 14, file.begin() + root + 18), "K120");
  for (std::size_t leaf : {1, 2}) {
    const std::size_t at = leaf * kPage5;
    EXPECT_EQ(file[at], 20);
    EXPECT_EQ(Le32(file, at + 1), 0) << "a leaf";
  }
  // Item 20 of the right leaf, byte by byte: ref, right page, key.
  const std::size_t last = 2 * kPage5 + 5 + 19 * 14;
  EXPECT_EQ(Le32(file, last), 1040);
  EXPECT_EQ(Le32(file, last + 4), 0);
  EXPECT_EQ(file[last + 8], 4);
  EXPECT_EQ(std::string(file.begin() + last + 9, file.begin() + last + 13), "K140");
}

// A tree written by hand from the format, with key length 3: root page 3 over
// leaves 1 and 2, page 4 free; junk after each key's length must not matter.
Bytes HandMadeIndex() {
  const int L = (3 + 9) * 40 + 5;
  Bytes file = HeaderRecord(L, 4, 1, 3);
  auto page = [L](std::int32_t left, std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> items) {
    Bytes p(L, 0xEE);
    p[0] = static_cast<std::uint8_t>(items.size());
    Bytes head;
    AppendLe32(head, left);
    std::copy(head.begin(), head.end(), p.begin() + 1);
    std::size_t at = 5;
    for (const auto& [ref, right, key] : items) {
      Bytes item;
      AppendLe32(item, ref);
      AppendLe32(item, right);
      item.push_back(static_cast<std::uint8_t>(key.size()));
      std::copy(item.begin(), item.end(), p.begin() + at);
      std::copy(key.begin(), key.end(), p.begin() + at + 9);
      at += 12;
    }
    return p;
  };
  for (const Bytes& p : {page(0, {{1, 0, "A"}, {3, 0, "CAT"}}), page(0, {{24, 0, "X"}, {26, 0, "ZZ"}}),
                         page(1, {{13, 2, "M"}})}) {
    file.insert(file.end(), p.begin(), p.end());
  }
  Bytes free_page(L, 0xEE);
  for (int i = 0; i < 4; ++i) free_page[i] = 0xFF;
  file.insert(file.end(), free_page.begin(), free_page.end());
  return file;
}

TEST_F(IndexTest, ReadsATreeWrittenFromTheFormat) {
  WriteBytes(Path("HAND.ASB"), HandMadeIndex());
  OpenIndex(store, index, Path("HAND.ASB"), 3, 0);
  ASSERT_TRUE(store.StoreOK);
  EXPECT_EQ(Walk(), (std::vector<std::string>{"A:1", "CAT:3", "M:13", "X:24", "ZZ:26"}));
  std::int32_t ref = 0;
  std::string key = "XYZW";
  EXPECT_FALSE(FindKey(index, ref, key));
  key = "X";
  ASSERT_TRUE(FindKey(index, ref, key));
  EXPECT_EQ(ref, 24);
  key = "N";
  ASSERT_TRUE(SearchKey(index, ref, key));
  EXPECT_EQ(key, "X");
  ASSERT_TRUE(PrevKey(index, ref, key));
  EXPECT_EQ(key, "M") << "the inner item before";
  // Enough keys to split leaf 1: the free page of the file is the new one.
  for (int i = 10; i < 50; ++i) ASSERT_TRUE(Add("B" + std::to_string(i), 100 + i));
  CloseIndex(index);
  const Bytes file = ReadBytes(Path("HAND.ASB"));
  EXPECT_EQ(file.size(), 5u * 485) << "no page appended while page 4 was free";
  EXPECT_EQ(Le32(file, 0), -1);
}

// A duplicates index as another program may leave it: pages in no particular
// order in the file, leaves of 20 to 40 items, a run of equal keys crossing the
// root's separator, junk after every key, and a free chain 1 -> 5 that is not in
// the order our own deletes would have made.
struct OtherToolTree {
  using Item = std::pair<std::string, std::int32_t>;
  static constexpr int L = 565;
  std::vector<Item> items;  // every item, in order
  Bytes file;

  OtherToolTree() {
    std::vector<Item> leaves[3];
    for (int i = 0; i < 15; ++i) leaves[0].push_back({"AB" + std::to_string(10 + i), 100 + i});
    for (int r = 10; r <= 14; ++r) leaves[0].push_back({"SAME", r});
    const Item first_separator{"SAME", 15};
    for (int r = 16; r <= 20; ++r) leaves[1].push_back({"SAME", r});
    for (int i = 0; i < 35; ++i) leaves[1].push_back({"T" + std::to_string(10 + i), 200 + i});
    const Item second_separator{"U", 300};
    for (int i = 0; i < 30; ++i) leaves[2].push_back({"V" + std::to_string(10 + i), 400 + i});
    for (const auto& leaf : {leaves[0], std::vector<Item>{first_separator}, leaves[1],
                             std::vector<Item>{second_separator}, leaves[2]}) {
      items.insert(items.end(), leaf.begin(), leaf.end());
    }
    // Pages: 1 free, 2 root, 3 middle leaf, 4 last leaf, 5 free, 6 first leaf.
    file = HeaderRecord(L, 1, 2, 2);
    Bytes free1 = Junk(), free5 = Junk();
    PutLe32(free1, 0, 5);
    PutLe32(free5, 0, -1);
    for (const Bytes& page : {free1, Page(6, {{first_separator, 3}, {second_separator, 4}}), Page(0, leaves[1]),
                              Page(0, leaves[2]), free5, Page(0, leaves[0])}) {
      file.insert(file.end(), page.begin(), page.end());
    }
  }
  static Bytes Junk() { return Bytes(L, 0xA5); }
  static void PutLe32(Bytes& b, std::size_t at, std::int32_t v) {
    Bytes le;
    AppendLe32(le, v);
    std::copy(le.begin(), le.end(), b.begin() + static_cast<long>(at));
  }
  static Bytes Page(std::int32_t left, const std::vector<Item>& leaf) {
    std::vector<std::pair<Item, std::int32_t>> with_right;
    for (const Item& item : leaf) with_right.push_back({item, 0});
    return Page(left, with_right);
  }
  static Bytes Page(std::int32_t left, const std::vector<std::pair<Item, std::int32_t>>& entries) {
    Bytes p = Junk();
    p[0] = static_cast<std::uint8_t>(entries.size());
    PutLe32(p, 1, left);
    std::size_t at = 5;
    for (const auto& [item, right] : entries) {
      PutLe32(p, at, item.second);
      PutLe32(p, at + 4, right);
      p[at + 8] = static_cast<std::uint8_t>(item.first.size());
      std::copy(item.first.begin(), item.first.end(), p.begin() + static_cast<long>(at) + 9);
      at += 14;
    }
    return p;
  }
};

TEST_F(IndexTest, DuplicatesTreeOfAnotherProgramReadsAndChangesAlike) {
  OtherToolTree tree;
  WriteBytes(Path("OTHER.ASB"), tree.file);
  OpenIndex(store, index, Path("OTHER.ASB"), 5, 1);
  ASSERT_TRUE(store.StoreOK);
  auto expected = [&tree] {
    std::vector<std::string> out;
    for (const auto& [key, ref] : tree.items) out.push_back(key + ":" + std::to_string(ref));
    return out;
  };
  EXPECT_EQ(Walk(), expected());

  std::string key = "SAME";
  std::int32_t ref = 0;
  ASSERT_TRUE(FindKey(index, ref, key));
  EXPECT_EQ(ref, 10) << "the lowest reference, in the leaf before the separator";
  ASSERT_TRUE(PrevKey(index, ref, key));
  EXPECT_EQ(key, "AB24");
  key = "SAMD";
  ASSERT_TRUE(SearchKey(index, ref, key));
  EXPECT_EQ(key + ":" + std::to_string(ref), "SAME:10");
  key = "U";
  ASSERT_TRUE(FindKey(index, ref, key));
  ASSERT_TRUE(NextKey(index, ref, key));
  EXPECT_EQ(key, "V10") << "from the root's item into the last leaf";
  ResetIndex(index);
  ASSERT_TRUE(PrevKey(index, ref, key));
  EXPECT_EQ(key, "V39");

  // The separator goes: the first leaf gives up its last item, falls short and
  // borrows from the full middle leaf.
  key = "SAME";
  ref = 15;
  ASSERT_TRUE(DeleteKey(index, ref, key));
  tree.items.erase(std::find(tree.items.begin(), tree.items.end(), OtherToolTree::Item{"SAME", 15}));
  // The first leaf, now 29 items, takes twelve more and splits: the new page is
  // the chain's head.
  for (int r = 21; r <= 32; ++r) {
    key = "SAME";
    ref = r;
    ASSERT_TRUE(AddKey(index, ref, key));
    tree.items.insert(std::find(tree.items.begin(), tree.items.end(), OtherToolTree::Item{"T10", 200}),
                      {"SAME", r});
  }
  CloseIndex(index);
  RawIndex raw = ReadRawIndex(Path("OTHER.ASB"), 5, true);
  EXPECT_TRUE(raw.problems.empty()) << raw.problems.front();
  EXPECT_EQ(raw.pages, 6) << "a free page was used before the file grew";
  EXPECT_EQ(Le32(ReadBytes(Path("OTHER.ASB")), 0), 5) << "page 1 taken, page 5 left on the chain";
  OpenIndex(store, index, Path("OTHER.ASB"), 5, 1);
  EXPECT_EQ(Walk(), expected());
}

TEST_F(IndexTest, SearchGivesTheFirstKeyNotLess) {
  Make(0);
  Add("ABC", 1);
  Add("ABE", 2);
  const struct {
    const char* probe;
    bool found;
    const char* key;
  } cases[] = {{"ABD", true, "ABE"}, {"AB", true, "ABC"}, {"ABC", true, "ABC"}, {"ZZZ", false, "ZZZ"}};
  for (const auto& c : cases) {
    std::string key = c.probe;
    std::int32_t ref = 0;
    EXPECT_EQ(SearchKey(index, ref, key), c.found) << c.probe;
    EXPECT_EQ(key, c.key) << c.probe;
  }
  std::int32_t ref = 0;
  std::string key;
  EXPECT_TRUE(NextKey(index, ref, key)) << "a failed search resets the position";
  EXPECT_EQ(key, "ABC");
}

TEST_F(IndexTest, SixCharacterKeyIsCutInTheCallersVariable) {
  Make(0);
  Add("ABCDE", 7);
  std::string key = "ABCDEF";
  std::int32_t ref = 0;
  ASSERT_TRUE(FindKey(index, ref, key));
  EXPECT_EQ(ref, 7);
  EXPECT_EQ(key, "ABCDE");
  std::string again = "ABCDEX";
  ref = 8;
  EXPECT_FALSE(AddKey(index, ref, again)) << "the same key once cut";
  EXPECT_EQ(again, "ABCDE");
}

TEST_F(IndexTest, NextAfterTheLastFailsThenStartsAgain) {
  Make(0);
  for (const char* k : {"B", "A", "C"}) Add(k, 1);
  std::int32_t ref = 0;
  std::string key = "C";
  ASSERT_TRUE(FindKey(index, ref, key));
  EXPECT_FALSE(NextKey(index, ref, key));
  ASSERT_TRUE(NextKey(index, ref, key));
  EXPECT_EQ(key, "A");
  ResetIndex(index);
  ASSERT_TRUE(PrevKey(index, ref, key));
  EXPECT_EQ(key, "C");
}

TEST_F(IndexTest, UniqueIndexRefusesAnExistingKey) {
  Make(0);
  ASSERT_TRUE(Add("KPHX", 1));
  EXPECT_FALSE(Add("KPHX", 2));
  EXPECT_FALSE(store.StoreOK);
  EXPECT_EQ(Walk(), std::vector<std::string>{"KPHX:1"});
  std::string key = "KPHY";
  std::int32_t ref = 1;
  EXPECT_FALSE(DeleteKey(index, ref, key));
}

TEST_F(IndexTest, DuplicateKeysAreListedByReference) {
  Make(1);
  ASSERT_TRUE(Add("PHOEN", 20));
  ASSERT_TRUE(Add("PHOEN", 30));
  ASSERT_TRUE(Add("PHOEN", 10));
  EXPECT_FALSE(Add("PHOEN", 20)) << "same key and reference";
  EXPECT_EQ(Walk(), (std::vector<std::string>{"PHOEN:10", "PHOEN:20", "PHOEN:30"}));
  std::string key = "PHOEN";
  std::int32_t ref = 0;
  ASSERT_TRUE(FindKey(index, ref, key));
  EXPECT_EQ(ref, 10) << "the lowest reference";
  ref = 20;
  ASSERT_TRUE(DeleteKey(index, ref, key));
  EXPECT_EQ(Walk(), (std::vector<std::string>{"PHOEN:10", "PHOEN:30"}));
}

TEST_F(IndexTest, DeletingEveryKeyFreesEveryPage) {
  Make(0);
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(Add(Key3(i), i));
  FlushIndex(index);
  ASSERT_GE(ReadRawIndex(Path("INDEX.ASB"), 5, false).depth, 2);
  for (int i = 0; i < 500; ++i) {
    std::string key = Key3((i * 7) % 500);
    std::int32_t ref = 0;
    ASSERT_TRUE(DeleteKey(index, ref, key)) << key;
  }
  EXPECT_EQ(index.Root(), 0);
  FlushIndex(index);
  RawIndex raw = ReadRawIndex(Path("INDEX.ASB"), 5, false);
  EXPECT_TRUE(raw.problems.empty()) << raw.problems.front();  // includes: every page on the free chain
  EXPECT_EQ(raw.root, 0);
  EXPECT_TRUE(raw.items.empty());
  EXPECT_GT(raw.pages, 1);
}

TEST_F(IndexTest, ChangedPagesReachTheDiskOnlyWhenWrittenBack) {
  Make(0);
  Add("AAA", 1);
  EXPECT_EQ(ReadBytes(Path("INDEX.ASB")).size(), 1u * kPage5) << "the new page is still in the cache";
  FlushIndex(index);
  const Bytes file = ReadBytes(Path("INDEX.ASB"));
  ASSERT_EQ(file.size(), 2u * kPage5);
  EXPECT_EQ(file[kPage5], 1);
  EXPECT_EQ(Le32(file, 8), 1);
}

TEST_F(IndexTest, ReopenedIndexKeepsItsKeys) {
  Make(1);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(Add(Key3(i % 50), i));
  CloseIndex(index);
  OpenIndex(store, index, Path("INDEX.ASB"), 5, 1);
  ASSERT_TRUE(store.StoreOK);
  const std::vector<std::string> items = Walk();
  ASSERT_EQ(items.size(), 300u);
  EXPECT_EQ(items.front(), Key3(0) + ":0");
  EXPECT_EQ(items[1], Key3(0) + ":50");
}

TEST_F(IndexTest, WrongKeyLengthOrPageSizeIsFatal) {
  Make(0);
  CloseIndex(index);
  const struct {
    int K;
    int code;
  } cases[] = {{4, 1004}, {6, 1002}};
  for (const auto& c : cases) {
    KeyIndex other;
    EXPECT_EQ(ExpectFatal([&] { OpenIndex(store, other, Path("INDEX.ASB"), c.K, 0); }), 1);
    EXPECT_EQ(store.StoreError, c.code) << c.K;
  }
}

TEST_F(IndexTest, DamagedPageIsFatalNotACrash) {
  Make(0);
  for (int i = 0; i < 100; ++i) Add(Key3(i), i);
  CloseIndex(index);
  const Bytes good = ReadBytes(Path("INDEX.ASB"));
  const std::int32_t root = Le32(good, 8);
  // Each damages the root, an inner page of several items.
  const struct {
    std::size_t offset;
    std::uint8_t value;
    const char* why;
  } damages[] = {
      {0, 41, "item count"},
      {1, 0x7F, "left page beyond the file"},
      {5 + 8, 9, "key length"},
      {0, 0, "an inner page with no item"},
      {1, static_cast<std::uint8_t>(root), "a left page that is the page itself"},
      {5 + 4, 0, "an inner page with a leaf's missing child"},
      {5 + 9, 0xFF, "keys out of order"},
  };
  ASSERT_LT(root, 256);
  for (const auto& d : damages) {
    Bytes bad = good;
    bad[root * kPage5 + d.offset] = d.value;
    WriteBytes(Path("INDEX.ASB"), bad);
    OpenIndex(store, index, Path("INDEX.ASB"), 5, 0);
    ASSERT_TRUE(store.StoreOK) << "a damaged index still opens, so that it can be rebuilt";
    EXPECT_EQ(CountIndexKeys(index), std::nullopt) << d.why;
    std::string key = "AAA";
    std::int32_t ref = 0;
    EXPECT_EQ(ExpectFatal([&] { FindKey(index, ref, key); }), 1) << d.why;
    EXPECT_EQ(store.StoreError, 1006) << d.why;
    CloseIndex(index);
  }
  WriteBytes(Path("INDEX.ASB"), good);
  OpenIndex(store, index, Path("INDEX.ASB"), 5, 0);
  EXPECT_EQ(CountIndexKeys(index), 100);
}

// A deletion whose leaf falls short reads the neighbour it would take items from;
// a damaged neighbour must end the deletion before the leaf is changed, so that
// the fatal path (whose handler closes the index) writes nothing.
TEST_F(IndexTest, DeletionMeetingADamagedNeighbourChangesNothing) {
  Make(0);
  for (int i = 0; i < 100; ++i) Add(Key3(i), i);
  CloseIndex(index);
  Bytes bad = ReadBytes(Path("INDEX.ASB"));
  const std::size_t root = static_cast<std::size_t>(Le32(bad, 8)) * kPage5;
  const std::size_t first_leaf = static_cast<std::size_t>(Le32(bad, root + 1)) * kPage5;
  const std::size_t neighbour = static_cast<std::size_t>(Le32(bad, root + 5 + 4)) * kPage5;
  ASSERT_EQ(bad[first_leaf], 20) << "ascending adds leave the first leaf at the minimum";
  bad[neighbour] = 41;
  WriteBytes(Path("INDEX.ASB"), bad);
  OpenIndex(store, index, Path("INDEX.ASB"), 5, 0);
  std::string key = Key3(0);
  std::int32_t ref = 0;
  EXPECT_EQ(ExpectFatal([&] { DeleteKey(index, ref, key); }), 1);
  EXPECT_EQ(store.StoreError, 1006);
  CloseIndex(index);
  EXPECT_EQ(ReadBytes(Path("INDEX.ASB")), bad);
}

// The inputs the index fuzzer found past the page checks, replayed as it runs
// them: each ends in the fatal path as damage found when the damaged page is
// first read (the one kept got as far as a deletion that rebalanced through an
// inner page of no item and read outside the page: the sanitizer run of the
// tests sees such a read).
TEST_F(IndexTest, FuzzerFindingsEndAsDamage) {
  const std::filesystem::path kept = std::filesystem::path(AERO_SOURCE_DIR) / "fuzz/corpus/index_file_fuzz";
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kept)) {
    const Bytes input = ReadBytes(entry.path());
    ASSERT_FALSE(input.empty());
    WriteBytes(Path("INDEX.ASB"), Bytes(input.begin() + 1, input.end()));
    Store fresh(dir.path(), kMinPageCacheSlots);
    EXPECT_EQ(ExpectFatal([&] { fuzzing::ExerciseIndexFile(fresh, Path("INDEX.ASB"), input[0] & 1); }), 1)
        << entry.path().filename();
    EXPECT_EQ(fresh.StoreError, 1006) << entry.path().filename();
    // Found as the walk reads the page, before any key is added or deleted.
    const std::string report = Report();
    EXPECT_EQ(report.find("AddKey"), std::string::npos) << report;
    EXPECT_EQ(report.find("DeleteKey"), std::string::npos) << report;
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace aero::testing
