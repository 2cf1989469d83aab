// The index against a std::multimap model: random adds, deletes, finds, searches
// and walks through splits, redistributions, merges and root collapses, with the
// file's invariants checked by the raw reader after every batch and the index
// closed and reopened along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>

#include "store_fixture.h"

namespace aero::testing {
namespace {

using Model = std::multimap<std::string, std::int32_t>;

// Equal keys are ordered by reference in the index; the model keeps them so.
Model::iterator ModelFind(Model& m, const std::string& key, std::int32_t ref) {
  auto [lo, hi] = m.equal_range(key);
  for (auto it = lo; it != hi; ++it) {
    if (it->second == ref) return it;
  }
  return m.end();
}

void ModelInsert(Model& m, const std::string& key, std::int32_t ref) {
  auto [lo, hi] = m.equal_range(key);
  auto at = std::find_if(lo, hi, [ref](const auto& item) { return item.second > ref; });
  m.insert(at, {key, ref});
}

struct ModelRun {
  StoreFixture& fx;
  KeyIndex& index;
  Model model;
  std::mt19937 rng;
  std::string alphabet;
  int max_len;
  bool dup;
  std::string name;

  std::string RandomKey(int max_length) {
    std::uniform_int_distribution<int> len(1, max_length);
    std::uniform_int_distribution<std::size_t> ch(0, alphabet.size() - 1);
    std::string key(len(rng), ' ');
    for (char& c : key) c = alphabet[ch(rng)];
    return key;
  }
  std::int32_t RandomRef() { return std::uniform_int_distribution<std::int32_t>(1, 200000)(rng); }
  std::string Cut(std::string key) const { return key.substr(0, 5); }

  // An existing item half of the time, otherwise anything.
  std::pair<std::string, std::int32_t> PickItem() {
    if (!model.empty() && rng() % 2) {
      auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
      return *it;
    }
    return {RandomKey(max_len), RandomRef()};
  }

  void Add() {
    std::string key = RandomKey(max_len);
    std::int32_t ref = RandomRef();
    const std::string cut = Cut(key);
    const bool expected = dup ? ModelFind(model, cut, ref) == model.end() : model.count(cut) == 0;
    ASSERT_EQ(AddKey(index, ref, key), expected) << "AddKey " << cut;
    ASSERT_EQ(key, cut) << "key variable cut in place";
    if (expected) ModelInsert(model, cut, ref);
  }

  void Delete() {
    auto [key, ref] = PickItem();
    auto it = dup ? ModelFind(model, key, ref) : model.find(key);
    const bool expected = it != model.end();
    // In a unique index the key alone names the item.
    if (!dup && expected) ref = it->second;
    ASSERT_EQ(DeleteKey(index, ref, key), expected) << "DeleteKey " << key;
    if (expected) model.erase(it);
  }

  void ExpectNext(Model::iterator it) {
    std::int32_t ref = -7;
    std::string key;
    if (it == model.end()) {
      ASSERT_FALSE(NextKey(index, ref, key)) << "NextKey beyond the last gave " << key;
    } else {
      ASSERT_TRUE(NextKey(index, ref, key));
      ASSERT_EQ(key, it->first);
      ASSERT_EQ(ref, it->second);
    }
  }

  void Find() {
    std::string key = model.empty() || rng() % 2 ? RandomKey(max_len) : PickItem().first;
    std::int32_t ref = -1;
    const std::string cut = Cut(key);
    auto it = model.lower_bound(cut);
    const bool expected = it != model.end() && it->first == cut;
    ASSERT_EQ(FindKey(index, ref, key), expected) << "FindKey " << cut;
    if (expected) {
      ASSERT_EQ(ref, it->second) << "lowest reference of " << cut;
      ExpectNext(std::next(it));
    } else if (dup) {
      // Left at the first greater item: the next one follows it.
      ExpectNext(it == model.end() ? it : std::next(it));
    } else {
      ExpectNext(it);  // just before where the key would be
    }
  }

  void Search() {
    std::string key = RandomKey(max_len);
    std::int32_t ref = -1;
    auto it = model.lower_bound(Cut(key));
    const bool expected = it != model.end();
    ASSERT_EQ(SearchKey(index, ref, key), expected);
    if (!expected) return ExpectNext(model.begin());  // position reset
    ASSERT_EQ(key, it->first);
    ASSERT_EQ(ref, it->second);
    // PrevKey then NextKey shows the found item again, as the lists rely on.
    std::int32_t prev_ref = 0;
    std::string prev_key;
    ASSERT_EQ(PrevKey(index, prev_ref, prev_key), it != model.begin());
    ExpectNext(it);
  }

  // A walk of a few steps either way from a reset position, compared item by item.
  void Walk() {
    ResetIndex(index);
    const bool forward = rng() % 2;
    const int steps = static_cast<int>(rng() % 60);
    auto fwd = model.begin();
    auto back = model.rbegin();
    for (int i = 0; i < steps; ++i) {
      std::int32_t ref = 0;
      std::string key;
      const bool got = forward ? NextKey(index, ref, key) : PrevKey(index, ref, key);
      const bool more = forward ? fwd != model.end() : back != model.rend();
      ASSERT_EQ(got, more);
      if (!more) return;
      const auto& item = forward ? *fwd++ : *back++;
      ASSERT_EQ(key, item.first);
      ASSERT_EQ(ref, item.second);
    }
  }

  void CheckFile() {
    FlushIndex(index);
    RawIndex raw = ReadRawIndex(fx.Path(name), 5, dup);
    ASSERT_TRUE(raw.problems.empty()) << raw.problems.front();
    ASSERT_EQ(raw.items.size(), model.size());
    ASSERT_TRUE(std::equal(raw.items.begin(), raw.items.end(), model.begin(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
  }

  void Reopen() {
    CloseIndex(index);
    OpenIndex(fx.store, index, fx.Path(name), 5, dup ? 1 : 0);
    ASSERT_TRUE(fx.store.StoreOK);
  }

  void Mixed(int operations, int batch, int add_weight, int delete_weight) {
    const int total = add_weight + delete_weight + 4;
    for (int op = 1; op <= operations; ++op) {
      const int pick = static_cast<int>(rng() % total);
      if (pick < add_weight) Add();
      else if (pick < add_weight + delete_weight) Delete();
      else if (pick == total - 4) Find();
      else if (pick == total - 3) Search();
      else Walk();
      if (::testing::Test::HasFatalFailure()) return;
      if (op % batch == 0) {
        CheckFile();
        if (op % (batch * 7) == 0) Reopen();
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
};

struct ModelTest : StoreFixture {
  void Run(bool dup, const std::string& alphabet, int max_len, unsigned seed) {
    const std::string name = dup ? "DUP.ASB" : "UNIQUE.ASB";
    MakeIndex(store, index, Path(name), 5, dup ? 1 : 0);
    ModelRun run{*this, index, {}, std::mt19937(seed), alphabet, max_len, dup, name};
    // Grow, churn around a steady size, then shrink to nothing (merges, root collapse).
    run.Mixed(12000, 500, 6, 2);
    run.Mixed(12000, 500, 3, 3);
    run.Mixed(16000, 500, 1, 6);
    ASSERT_FALSE(HasFatalFailure());
    while (!run.model.empty()) {
      std::string key = run.model.begin()->first;
      std::int32_t ref = run.model.begin()->second;
      ASSERT_TRUE(DeleteKey(index, ref, key));
      run.model.erase(run.model.begin());
    }
    run.CheckFile();
    EXPECT_EQ(index.Root(), 0);
  }
  KeyIndex index;
};

TEST_F(ModelTest, UniqueKeysThroughSplitsMergesAndCollapse) {
  // Keys of 1 to 6 letters: prefixes, and keys cut to 5.
  Run(false, "ABCDEFGHIJKLMNOP", 6, 1);
}

TEST_F(ModelTest, DuplicateKeysOrderedByReference) {
  // Few distinct keys, so runs of equal keys span many pages.
  Run(true, "ABC", 3, 2);
}

TEST_F(ModelTest, HundredThousandKeysMakeADeepTree) {
  MakeIndex(store, index, Path("BIG.ASB"), 5, 0);
  std::mt19937 rng(3);
  std::vector<std::int32_t> numbers(100000);
  for (std::int32_t i = 0; i < 100000; ++i) numbers[i] = i;
  std::shuffle(numbers.begin(), numbers.end(), rng);
  auto key_of = [](std::int32_t n) {
    std::string key(5, 'A');
    for (int i = 4; i >= 0; --i, n /= 26) key[i] = static_cast<char>('A' + n % 26);
    return key;
  };
  for (std::int32_t n : numbers) {
    std::string key = key_of(n);
    std::int32_t ref = n + 1;
    ASSERT_TRUE(AddKey(index, ref, key));
  }
  CloseIndex(index);
  RawIndex raw = ReadRawIndex(Path("BIG.ASB"), 5, false);
  ASSERT_TRUE(raw.problems.empty()) << raw.problems.front();
  ASSERT_EQ(raw.items.size(), 100000u);
  EXPECT_GE(raw.depth, 4) << "a tree deeper than three levels";

  OpenIndex(store, index, Path("BIG.ASB"), 5, 0);
  std::int32_t expected = 0, ref = 0;
  std::string key;
  while (NextKey(index, ref, key)) {
    ASSERT_EQ(key, key_of(expected));
    ASSERT_EQ(ref, ++expected);
  }
  EXPECT_EQ(expected, 100000);
  for (std::int32_t n : {0, 4242, 99999}) {
    key = key_of(n);
    ASSERT_TRUE(FindKey(index, ref, key));
    EXPECT_EQ(ref, n + 1);
  }
  // Delete every other key, then check the file again.
  for (std::int32_t n = 0; n < 100000; n += 2) {
    key = key_of(n);
    ref = n + 1;
    ASSERT_TRUE(DeleteKey(index, ref, key));
  }
  FlushIndex(index);
  raw = ReadRawIndex(Path("BIG.ASB"), 5, false);
  ASSERT_TRUE(raw.problems.empty()) << raw.problems.front();
  ASSERT_EQ(raw.items.size(), 50000u);
  EXPECT_EQ(raw.items.front().first, key_of(1));
}

}  // namespace
}  // namespace aero::testing
