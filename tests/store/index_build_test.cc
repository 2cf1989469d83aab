// The bottom-up index build: the tree it writes is sound by the raw reader, holds
// what adding the keys one by one would hold, and the ordinary key operations go
// on working on it.
#include <gtest/gtest.h>

#include <random>

#include "store/index_build.h"
#include "store/store_fixture.h"

namespace aero::testing {
namespace {

using Items = std::vector<std::pair<std::string, std::int32_t>>;

// Keys of one to five letters from a small alphabet, so that prefixes and equal
// keys are common.
std::string RandomKey(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(1, 5), letter(0, 3);
  std::string key(static_cast<std::size_t>(length(rng)), 'A');
  for (char& c : key) c = static_cast<char>('A' + letter(rng));
  return key;
}

struct IndexBuildTest : StoreFixture {
  Items Raw(const char* name, bool dups) {
    RawIndex raw = ReadRawIndex(Path(name), 5, dups);
    EXPECT_TRUE(raw.problems.empty()) << name << ": " << ::testing::PrintToString(raw.problems);
    return raw.items;
  }
  void Made(KeyIndex& x, const char* name, bool dups) { MakeIndex(store, x, Path(name), 5, dups ? 1 : 0); }
};

TEST_F(IndexBuildTest, SameTreeContentsAsKeyByKeyAtEveryShape) {
  // 40 fill one root; 41 need two leaves; 1271 and 1301 the fewest and most
  // leaves whose separators need two pages above them; 100,000 with duplicates
  // four levels, the fewer distinct keys without them three of fuller pages.
  for (const int n : {0, 1, 40, 41, 61, 62, 1271, 1301, 100000}) {
    for (const bool dups : {false, true}) {
      SCOPED_TRACE(::testing::Message() << n << " keys, duplicates " << dups);
      std::mt19937 rng(static_cast<unsigned>(n));
      std::vector<std::pair<std::string, std::int32_t>> input;
      // Distinct keys among the random ones, so that a large set makes a deep tree.
      for (int i = 1; i <= n; ++i) {
        std::string key = i % 3 == 0 ? RandomKey(rng) : std::to_string(i);
        input.emplace_back(key, i);
      }
      KeyIndex one_by_one, built;
      Made(one_by_one, "ADDED.ASB", dups);
      Made(built, "BUILT.ASB", dups);
      std::vector<IndexPair> pairs;
      std::size_t refused = 0;
      for (auto [key, ref] : input) {
        pairs.push_back(MakeIndexPair(key, ref));
        if (!AddKey(one_by_one, ref, key)) ++refused;
      }
      std::shuffle(pairs.begin(), pairs.end(), rng);  // the build sorts
      EXPECT_EQ(BuildIndex(built, pairs), refused);
      CloseIndex(one_by_one);
      CloseIndex(built);
      const Items expected = Raw("ADDED.ASB", dups);
      EXPECT_EQ(Raw("BUILT.ASB", dups), expected);
      if (n == 100000) {
        EXPECT_EQ(ReadRawIndex(Path("BUILT.ASB"), 5, dups).depth, expected.size() <= 68920 ? 3 : 4);
      }
      EXPECT_EQ(expected.size(), static_cast<std::size_t>(n) - refused);
    }
  }
}

// Three levels are all a reader of the format follows: up to the 68,920 keys that
// full pages hold in three, the build fills its pages as far as it must to stay
// there, and leaves room in them where it can.
TEST_F(IndexBuildTest, FillsPagesFullerOnlyToStayAtThreeLevels) {
  struct Case {
    int keys;
    int depth;
    int fill;
  } const cases[] = {
      {39400, 3, 30},  // the most three levels of pages filled to 30 take
      {39401, 3, 31},  // one more needs fuller pages
      {68920, 3, 40},  // full pages: 40 + 41 * 40 + 41 * 41 * 40
      {68921, 4, 30},  // four levels whatever the fill: room again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(BuildPageFill(static_cast<std::size_t>(c.keys)), c.fill);
    KeyIndex built;
    Made(built, "BUILT.ASB", false);
    std::vector<IndexPair> pairs;
    for (int i = 1; i <= c.keys; ++i) pairs.push_back(MakeIndexPair(std::to_string(i), i));
    BuildIndex(built, pairs);
    CloseIndex(built);
    RawIndex raw = ReadRawIndex(Path("BUILT.ASB"), 5, false);
    EXPECT_TRUE(raw.problems.empty()) << ::testing::PrintToString(raw.problems);
    EXPECT_EQ(raw.depth, c.depth);
    EXPECT_EQ(raw.items.size(), static_cast<std::size_t>(c.keys));
    std::filesystem::remove(Path("BUILT.ASB"));
  }
}

TEST_F(IndexBuildTest, KeysCutToTheKeyLengthAndPrefixesFirst) {
  KeyIndex x;
  MakeIndex(store, x, Path("X.ASB"), 3, 1);
  std::vector<IndexPair> pairs{MakeIndexPair("ABCDE", 4), MakeIndexPair("AB", 7), MakeIndexPair("ABC", 2),
                               MakeIndexPair("A", 9), MakeIndexPair("B", 1), MakeIndexPair("AB\xC8", 3)};
  BuildIndex(x, pairs);
  CloseIndex(x);
  RawIndex raw = ReadRawIndex(Path("X.ASB"), 3, true);
  EXPECT_TRUE(raw.problems.empty());
  EXPECT_EQ(raw.items, (Items{{"A", 9}, {"AB", 7}, {"ABC", 2}, {"ABC", 4}, {"AB\xC8", 3}, {"B", 1}}));
}

TEST_F(IndexBuildTest, BuiltTreeTakesLookupsWalksAddsAndDeletes) {
  KeyIndex x;
  Made(x, "X.ASB", false);
  std::vector<IndexPair> pairs;
  std::map<std::string, std::int32_t> model;
  for (int i = 0; i < 5000; ++i) {
    char key[6];
    std::snprintf(key, sizeof key, "K%04d", i * 2);
    pairs.push_back(MakeIndexPair(key, i + 1));
    model[key] = i + 1;
  }
  BuildIndex(x, pairs);
  FlushIndex(x);
  CloseIndex(x);
  OpenIndex(store, x, Path("X.ASB"), 5, 0);  // the root read back from the header
  std::int32_t ref = 0;
  std::string key = "K4000";
  ASSERT_TRUE(FindKey(x, ref, key));
  EXPECT_EQ(ref, 2001);
  key = "K4001";
  ASSERT_TRUE(SearchKey(x, ref, key));
  EXPECT_EQ(key, "K4002");

  // Fill the gaps and empty half of it again: splits and merges on built pages.
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    char k[6];
    std::snprintf(k, sizeof k, "K%04d", i * 2 + 1);
    std::string s = k;
    std::int32_t r = 10000 + i;
    ASSERT_TRUE(AddKey(x, r, s));
    model[k] = r;
  }
  std::vector<std::string> keys;
  for (const auto& [k, r] : model) keys.push_back(k);
  std::shuffle(keys.begin(), keys.end(), rng);
  for (std::size_t i = 0; i < keys.size() / 2; ++i) {
    std::string s = keys[i];
    std::int32_t r = model[s];
    ASSERT_TRUE(DeleteKey(x, r, s));
    model.erase(keys[i]);
  }
  Items walked;
  ResetIndex(x);
  while (NextKey(x, ref, key)) walked.emplace_back(key, ref);
  CloseIndex(x);
  EXPECT_EQ(walked, Items(model.begin(), model.end()));
  EXPECT_EQ(Raw("X.ASB", false), walked);
}

TEST_F(IndexBuildTest, RefusesAnIndexThatHoldsKeys) {
  KeyIndex x;
  Made(x, "X.ASB", false);
  std::int32_t ref = 1;
  std::string key = "A";
  AddKey(x, ref, key);
  std::vector<IndexPair> pairs{MakeIndexPair("B", 2)};
  EXPECT_THROW(BuildIndex(x, pairs), std::logic_error);
  CloseIndex(x);
}

}  // namespace
}  // namespace aero::testing
