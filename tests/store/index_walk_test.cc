// The readers of an index tree as its pages lie on disk (the walk, the count and
// the descent of index_walk.h) and the walk along a free chain (free_chain.h).
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/free_chain.h"
#include "store/index_walk.h"
#include "store/journal.h"
#include "store_fixture.h"

namespace aero::testing {
namespace {

constexpr std::size_t kPage5 = 565;

std::string Key(int i) { return "K" + std::to_string(1000 + i); }

struct TreeOnDiskTest : StoreFixture {
  // An index of `keys` keys made by the store's insert in a scattered order, key
  // i for record 100 + i; a duplicates index holds each key for record 5000 + i
  // too. 2,000 keys make three levels.
  void Make(bool duplicates, int keys = 2000) {
    KeyIndex index;
    MakeIndex(store, index, Path("INDEX.ASB"), 5, duplicates);
    for (int n = 0; n < keys; ++n) {
      const int i = (n * 7919) % keys;
      for (std::int32_t ref : {100 + i, 5000 + i}) {
        std::string key = Key(i);
        ASSERT_TRUE(AddKey(index, ref, key));
        if (!duplicates) break;
      }
    }
    CloseIndex(index);
  }
  // The tree of the file's bytes, read as they lie.
  IndexTree RawTree(const Bytes& file, bool duplicates) const {
    return {Le32(file, 8), static_cast<std::int32_t>(file.size() / kPage5), 5, duplicates,
            [&file](std::int32_t p) { return file.data() + static_cast<std::size_t>(p) * kPage5; }};
  }
};

TEST_F(TreeOnDiskTest, EveryKeyReachesItsRecordAndNoOther) {
  for (const bool duplicates : {false, true}) {
    SCOPED_TRACE(duplicates ? "duplicates" : "unique keys");
    Make(duplicates);
    const IndexFileOnDisk disk(Path("INDEX.ASB"), 5, duplicates);
    const RawIndex raw = ReadRawIndex(Path("INDEX.ASB"), 5, duplicates);
    ASSERT_EQ(raw.depth, 3);
    EXPECT_EQ(CountTreeItems(disk.Tree()), duplicates ? 4000 : 2000);
    for (int i = 0; i < 2000; ++i) {
      EXPECT_TRUE(TreeReaches(disk.Tree(), Key(i), 100 + i)) << Key(i);
      EXPECT_EQ(TreeReaches(disk.Tree(), Key(i), 5000 + i), duplicates) << Key(i);
      // The key is there, for another record: a unique key that names another
      // record does not reach this one.
      EXPECT_FALSE(TreeReaches(disk.Tree(), Key(i), 101 + i)) << Key(i);
    }
    EXPECT_FALSE(TreeReaches(disk.Tree(), "K0999", 100));
    EXPECT_FALSE(TreeReaches(disk.Tree(), "K3000", 100));
  }
}

// The page checks of the store guard the reader on disk: a damaged root reaches
// nothing and counts as no tree.
TEST_F(TreeOnDiskTest, ADamagedPageReachesNothing) {
  Make(false, 100);
  const Bytes good = ReadBytes(Path("INDEX.ASB"));
  const std::size_t root = static_cast<std::size_t>(Le32(good, 8)) * kPage5;
  const struct {
    const char* why;
    std::size_t offset;  // into the root page
    std::uint8_t value;
  } damages[] = {{"item count", 0, 41}, {"left page beyond the file", 1, 0x7F}, {"keys out of order", 5 + 9, 0xFF}};
  for (const auto& d : damages) {
    Bytes bad = good;
    bad[root + d.offset] = d.value;
    WriteBytes(Path("INDEX.ASB"), bad);
    const IndexFileOnDisk disk(Path("INDEX.ASB"), 5, false);
    EXPECT_EQ(CountTreeItems(disk.Tree()), std::nullopt) << d.why;
    EXPECT_FALSE(TreeReaches(disk.Tree(), Key(50), 150)) << d.why;
  }
}

// What a change did to a tree of three levels, told from the pages it wrote
// alone (ItemsGainedByChange against the tree before it, TreeBefore): the keys it
// added, and the faults that a wrong write of a split or an insert could leave,
// each made on disk after the change's write-out.
TEST_F(TreeOnDiskTest, AChangeIsToldFromThePagesItWrote) {
  using Fault = std::function<bool(Bytes&, const std::vector<std::int32_t>&)>;  // false: no page to damage
  const auto page_of = [](Bytes& file, std::int32_t p) {
    return PageView(file.data() + static_cast<std::size_t>(p) * kPage5, 5);
  };
  const auto written_has = [](const std::vector<std::int32_t>& w, std::int32_t p) {
    return std::binary_search(w.begin(), w.end(), p);
  };
  const struct {
    const char* name;
    Fault fault;
    std::optional<std::int64_t> gained;
  } cases[] = {
      {"sound", {}, 300},
      {"an item gone from a written leaf",
       [&](Bytes& file, const std::vector<std::int32_t>& written) {
         for (const std::int32_t p : written) {
           if (p == 0 || !page_of(file, p).IsLeaf() || page_of(file, p).Count() < 2) continue;
           --file[static_cast<std::size_t>(p) * kPage5];
           return true;
         }
         return false;
       },
       299},
      {"a written inner page holding up another page in place of its first child",
       [&](Bytes& file, const std::vector<std::int32_t>& written) {
         for (const std::int32_t p : written) {
           const PageView page = page_of(file, p);
           if (p == 0 || page.IsLeaf() || written_has(written, page.Child(0)) || written_has(written, page.Child(1))) {
             continue;
           }
           const std::int32_t other = page.Child(1);
           std::memcpy(file.data() + static_cast<std::size_t>(p) * kPage5 + 1, &other, 4);
           return true;
         }
         return false;
       },
       std::nullopt},
      // A split that promoted an item but gave it the old page as its right
      // page: the items all there, once, and the page held up twice.
      {"a written leaf held up twice by a written inner page, its last item moved up beside it",
       [&](Bytes& file, const std::vector<std::int32_t>& written) {
         constexpr int kItem = ItemSize(5);
         for (const std::int32_t p : written) {
           const PageView page = page_of(file, p);
           if (p == 0 || page.IsLeaf() || page.Count() >= kPageItems) continue;
           for (int i = 0; i <= page.Count(); ++i) {
             const std::int32_t leaf = page.Child(i);
             if (!written_has(written, leaf) || !page_of(file, leaf).IsLeaf() || page_of(file, leaf).Count() < 2) continue;
             std::uint8_t* const up = file.data() + static_cast<std::size_t>(p) * kPage5;
             std::uint8_t* const down = file.data() + static_cast<std::size_t>(leaf) * kPage5;
             std::uint8_t* const slot = up + page_layout::kFirstItem + i * kItem;  // item i + 1
             std::memmove(slot + kItem, slot, static_cast<std::size_t>(page.Count() - i) * kItem);
             std::memcpy(slot, down + page_layout::kFirstItem + (down[0] - 1) * kItem, kItem);
             std::memcpy(slot + item_layout::kRightPage, &leaf, 4);
             ++up[0];
             --down[0];
             return true;
           }
         }
         return false;
       },
       std::nullopt},
      // Items in order within each page and counted right, one of them where no
      // descent reaches it.
      {"a written leaf's last item beyond the item after it in its written parent",
       [&](Bytes& file, const std::vector<std::int32_t>& written) {
         for (const std::int32_t p : written) {
           const PageView page = page_of(file, p);
           if (p == 0 || page.IsLeaf()) continue;
           for (int i = 0; i < page.Count(); ++i) {
             const std::int32_t leaf = page.Child(i);
             if (!written_has(written, leaf) || page_of(file, leaf).Count() < 2) continue;
             std::uint8_t* const last = file.data() + static_cast<std::size_t>(leaf) * kPage5 +
                                        page_layout::kFirstItem + (page_of(file, leaf).Count() - 1) * ItemSize(5);
             std::memcpy(last + item_layout::kKeyLength, page.Item(i + 1) + item_layout::kKeyLength, 6);
             return true;
           }
         }
         return false;
       },
       std::nullopt},
      {"a separator in a written page moved over the last item of the unwritten page left of it",
       [&](Bytes& file, const std::vector<std::int32_t>& written) {
         for (const std::int32_t p : written) {
           const PageView page = page_of(file, p);
           if (p == 0 || page.IsLeaf()) continue;
           for (int i = 1; i <= page.Count(); ++i) {
             const std::int32_t left = page.Child(i - 1);
             if (written_has(written, left) || page_of(file, left).Count() < 2) continue;
             const PageView under = page_of(file, left);
             std::uint8_t* const separator = file.data() + static_cast<std::size_t>(p) * kPage5 +
                                             page_layout::kFirstItem + (i - 1) * ItemSize(5);
             std::memcpy(separator + item_layout::kKeyLength, under.Item(under.Count()) + item_layout::kKeyLength, 6);
             return true;
           }
         }
         return false;
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("INDEX.ASB"));
    Make(false);
    KeyIndex index;
    OpenIndex(store, index, Path("INDEX.ASB"), 5, false);
    RollbackJournal journal(store, JournalNames{dir.path(), "INDEX.JOURNAL", {"INDEX.ASB"}, ""});
    journal.Attach(index, 0);
    for (int n = 0; n < 300; ++n) {
      const int i = 2000 + (n * 37) % 300;
      std::string key = Key(i);
      std::int32_t ref = 100 + i;
      ASSERT_TRUE(AddKey(index, ref, key));
    }
    journal.WriteOut();
    const std::vector<std::int32_t> written = journal.WrittenRecords(0);
    ASSERT_TRUE(std::is_sorted(written.begin(), written.end()));
    if (c.fault) {
      Bytes file = ReadBytes(Path("INDEX.ASB"));
      ASSERT_TRUE(c.fault(file, written));
      WriteBytes(Path("INDEX.ASB"), file);
    }
    const IndexFileOnDisk disk(Path("INDEX.ASB"), 5, false);
    const IndexTree before = disk.TreeBefore(journal, 0, written);
    EXPECT_EQ(CountTreeItems(before), 2000) << "the tree before the change, from the journal";
    if (!c.fault) {
      EXPECT_EQ(CountTreeItems(disk.Tree()), 2300);
    }
    EXPECT_EQ(ItemsGainedByChange(disk.Tree(), before, written), c.gained);
    EXPECT_LT(written.size(), 200u) << "only the pages the change touched, not the whole file";
  }
}

// A change that leaves the root an empty leaf (its last key deleted, none
// added) holds the tree as it was: no item to descend for, and still the root.
TEST_F(TreeOnDiskTest, AChangeToAnEmptyRootGainsNothing) {
  Bytes file(2 * kPage5, 0);
  file[8] = 1;  // the root: page 1, a leaf of no items
  const IndexTree tree = RawTree(file, false);
  EXPECT_EQ(ItemsGainedByChange(tree, tree, {0, 1}), 0);
  EXPECT_EQ(ItemsGainedByChange(tree, tree, {1}), 0);
}

// What a walk met: the items in the order given, and every link refused.
struct Seen : TreeVisitor {
  bool Refused(const PageLink& from, std::int32_t page, int depth, LinkProblem problem) override {
    static const char* const kProblem[] = {"outside", "twice", "too deep", "unreadable"};
    refused.push_back(std::to_string(from.page) + "/" + std::to_string(from.child) + " -> " + std::to_string(page) +
                      " at " + std::to_string(depth) + ": " + kProblem[static_cast<int>(problem)]);
    return true;
  }
  void Entered(std::int32_t, int, const PageView&) override { ++pages; }
  void Item(std::int32_t, int i, const PageView& page) override { keys.emplace_back(page.Key(i)); }
  std::vector<std::string> keys, refused;
  int pages = 0;
};

TEST_F(TreeOnDiskTest, AWalkGivesTheKeysInOrderAndEachPageOnce) {
  Make(false, 300);
  Bytes file = ReadBytes(Path("INDEX.ASB"));
  const RawIndex raw = ReadRawIndex(Path("INDEX.ASB"), 5, false);
  ASSERT_TRUE(raw.problems.empty());
  Seen sound;
  const std::vector<bool> reached = WalkTree(RawTree(file, false), sound);
  std::vector<std::string> expected;
  for (const auto& [key, ref] : raw.items) expected.push_back(key);
  EXPECT_EQ(sound.keys, expected);
  EXPECT_TRUE(sound.refused.empty());
  EXPECT_EQ(sound.pages, raw.pages) << "an index only added to has no free page";
  EXPECT_EQ(std::count(reached.begin(), reached.end(), true), raw.pages);

  // The root's first right page made its left page too: that subtree is walked
  // once, the second link to it refused, the page it named left out.
  const std::int32_t root = Le32(file, 8);
  const std::size_t at = static_cast<std::size_t>(root) * kPage5;
  const std::int32_t left = Le32(file, at + 1), right = Le32(file, at + 5 + 4);
  for (int b = 0; b < 4; ++b) file[at + 5 + 4 + b] = file[at + 1 + b];
  Seen twice;
  const std::vector<bool> reached_twice = WalkTree(RawTree(file, false), twice);
  EXPECT_EQ(twice.refused, std::vector<std::string>{std::to_string(root) + "/1 -> " + std::to_string(left) +
                                                    " at 2: twice"});
  EXPECT_FALSE(reached_twice[right]);
}

// Fourteen pages by hand, each the left page of the one before: the walk goes
// no deeper than twelve levels. A page the reader cannot give, and a root
// outside the file, are refused where the link names them.
TEST(TreeWalk, TooDeepUnreadableAndOutsideAreRefused) {
  constexpr int kChain = 14;
  Bytes file(kPage5 * (kChain + 1), 0);
  for (int p = 1; p <= kChain; ++p) {
    std::uint8_t* page = file.data() + p * kPage5;
    page[0] = 1;                              // one item
    if (p < kChain) PutI32(page + 1, p + 1);  // its left page: the next
    page[5 + 8] = 1;                          // a key of one character
    page[5 + 9] = static_cast<std::uint8_t>('A' + p);
  }
  const auto read = [&file](std::int32_t p) { return file.data() + static_cast<std::size_t>(p) * kPage5; };
  Seen deep;
  const std::vector<bool> reached = WalkTree({1, kChain + 1, 5, false, read}, deep);
  EXPECT_EQ(deep.refused, std::vector<std::string>{"12/0 -> 13 at 13: too deep"});
  EXPECT_EQ(deep.pages, 12);
  EXPECT_TRUE(reached[13]) << "a page the tree names counts as in it, read or not";
  EXPECT_FALSE(reached[14]);

  const auto fifth_unreadable = [&read](std::int32_t p) { return p == 5 ? nullptr : read(p); };
  Seen unreadable;
  WalkTree({1, kChain + 1, 5, false, fifth_unreadable}, unreadable);
  EXPECT_EQ(unreadable.refused, std::vector<std::string>{"4/0 -> 5 at 5: unreadable"});
  EXPECT_EQ(unreadable.pages, 4);

  Seen outside;
  WalkTree({kChain + 1, kChain + 1, 5, false, read}, outside);
  EXPECT_EQ(outside.refused, std::vector<std::string>{"0/0 -> 15 at 1: outside"});
  EXPECT_EQ(outside.pages, 0);
}

TEST(FreeChain, EndsAtItsEndOrWhereItGoesWrong) {
  // Records of 16 bytes: the header and records 1 to 4.
  const struct {
    const char* name;
    std::int32_t first;
    std::vector<std::int32_t> links;  // of records 1 to 4
    ChainEnd end;
    std::int32_t from, to, length;
  } cases[] = {
      {"sound", 3, {-1, 0, 1, 0}, ChainEnd::kEnd, 1, 0, 2},
      {"empty", -1, {0, 0, 0, 0}, ChainEnd::kEnd, 0, 0, 0},
      {"the header names no record", 9, {0, 0, 0, 0}, ChainEnd::kOutsideFile, 0, 9, 0},
      {"a link to the header", 3, {-1, 0, 0, 0}, ChainEnd::kOutsideFile, 3, 0, 1},
      {"a link beyond the file", 3, {-1, 0, 7, 0}, ChainEnd::kOutsideFile, 3, 7, 1},
      {"a loop", 3, {3, 0, 1, 0}, ChainEnd::kLoop, 1, 3, 2},
      {"a record that names itself", 4, {0, 0, 0, 4}, ChainEnd::kLoop, 4, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = HeaderRecord(16, c.first, 0, 0);
    for (const std::int32_t link : c.links) {
      AppendLe32(file, link);
      file.resize(file.size() + 12, 0);
    }
    const FreeChainWalk walk = WalkFreeChain(file, 16);
    EXPECT_EQ(walk.end, c.end);
    EXPECT_EQ(walk.from, c.from);
    if (c.end != ChainEnd::kEnd) {
      EXPECT_EQ(walk.to, c.to);
    }
    EXPECT_EQ(walk.length, c.length);
    EXPECT_EQ(std::count(walk.free.begin(), walk.free.end(), true), c.length);
  }
  // Through a reader: a record known to be in use ends it, as does a link that
  // cannot be read.
  const auto link = [](std::int32_t p) -> std::optional<std::int32_t> {
    if (p == 2) return std::nullopt;
    return p == 4 ? 1 : 2;  // 4 -> 1 -> 2
  };
  const FreeChainWalk taken = WalkFreeChain(4, 5, link, [](std::int32_t p) { return p == 1; });
  EXPECT_EQ(taken.end, ChainEnd::kTaken);
  EXPECT_EQ(taken.from, 4);
  EXPECT_EQ(taken.to, 1);
  EXPECT_EQ(taken.length, 1);
  const FreeChainWalk unreadable = WalkFreeChain(4, 5, link);
  EXPECT_EQ(unreadable.end, ChainEnd::kUnreadable);
  EXPECT_EQ(unreadable.from, 2);
  EXPECT_EQ(unreadable.length, 3);
  EXPECT_TRUE(unreadable.free[2]);
}

}  // namespace
}  // namespace aero::testing
