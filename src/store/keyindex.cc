#include "store/keyindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "store/coding.h"
#include "store/index_page.h"
#include "store/index_walk.h"
#include "store/store.h"

namespace aero {

static_assert(kSlotBytes >= static_cast<std::size_t>(PageLength(kMaxKeyLen)), "a cache slot holds the largest page");

namespace {

// ---------------------------------------------------------------------------
// Page and item layout
// ---------------------------------------------------------------------------

// The page view with the tree's changes to it.
class Page : public PageView {
 public:
  Page(std::uint8_t* data, int key_length) : PageView(data, key_length), w_(data) {}
  std::uint8_t* Item(int i) const { return w_ + page_layout::kFirstItem + (i - 1) * ItemSize(); }
  void SetCount(int n) { w_[page_layout::kItemCount] = static_cast<std::uint8_t>(n); }
  void SetChild(int i, std::int32_t page) {
    PutI32(i == 0 ? w_ + page_layout::kLeftPage : Item(i) + item_layout::kRightPage, page);
  }
  // Gives item i the reference and key of `other` (keeping its right page).
  void TakeEntryOf(int i, const std::uint8_t* other) {
    std::memcpy(Item(i) + item_layout::kDataRef, other + item_layout::kDataRef, kI32Bytes);
    std::memcpy(Item(i) + item_layout::kKeyLength, other + item_layout::kKeyLength,
                static_cast<std::size_t>(ItemSize() - item_layout::kKeyLength));
  }

  void Insert(int at, const std::uint8_t* item) {  // becomes item `at`
    std::memmove(Item(at + 1), Item(at), static_cast<std::size_t>(Count() - at + 1) * ItemSize());
    std::memcpy(Item(at), item, ItemSize());
    SetCount(Count() + 1);
  }
  void Remove(int at) {
    std::memmove(Item(at), Item(at + 1), static_cast<std::size_t>(Count() - at) * ItemSize());
    SetCount(Count() - 1);
  }

 private:
  std::uint8_t* w_;
};

std::int32_t RightPageOf(const std::uint8_t* item) { return GetI32(item + item_layout::kRightPage); }
void SetRightPageOf(std::uint8_t* item, std::int32_t page) { PutI32(item + item_layout::kRightPage, page); }

void EncodeItem(std::uint8_t* out, int key_length, std::int32_t ref, std::int32_t right, std::string_view key) {
  std::memset(out, 0, static_cast<std::size_t>(ItemSize(key_length)));
  PutI32(out + item_layout::kDataRef, ref);
  PutI32(out + item_layout::kRightPage, right);
  out[item_layout::kKeyLength] = static_cast<std::uint8_t>(key.size());
  std::memcpy(out + item_layout::kKeyChars, key.data(), key.size());
}

// Items gathered in order from pages and a separator, to be dealt out again: a
// split deals 41 items, a merge or redistribution up to 19 + 1 + 40.
struct Run {
  explicit Run(int item_size) : item_size(item_size) {}
  std::uint8_t* Item(int i) { return bytes + (i - 1) * item_size; }
  void Append(const std::uint8_t* item) { std::memcpy(Item(++count), item, item_size); }
  void AppendItems(const Page& page, int from, int to) {
    for (int i = from; i <= to; ++i) Append(page.Item(i));
  }
  int item_size;
  std::int32_t left = 0;
  int count = 0;
  std::uint8_t bytes[(2 * kPageItems + 2) * kMaxItemBytes];
};

// The page holds left and the run's items from..to.
void FillPage(Page& page, std::int32_t left, Run& run, int from, int to) {
  page.SetChild(0, left);
  page.SetCount(to - from + 1);
  if (to >= from) std::memcpy(page.Item(1), run.Item(from), static_cast<std::size_t>(to - from + 1) * run.item_size);
}

// A page held in a cache slot.
struct Held {
  Page page;
  int slot;
};

}  // namespace

// The steps of the tree, with the handle's bookkeeping in reach.
struct KeyIndex::Ops {
  // ---------------------------------------------------------------------------
  // Pages through the cache
  // ---------------------------------------------------------------------------

  static Store& StoreOf(KeyIndex& x) {
    if (x.file_.OwningStore() == nullptr) throw std::logic_error("index used before MakeIndex or OpenIndex");
    return *x.file_.OwningStore();
  }

  static void RequireOpen(KeyIndex& x) {
    if (!x.IsOpen()) StoreFatal(StoreOf(x), store_error::kFileNotOpen, x.file_.Name());
  }

  [[noreturn]] static void Damaged(KeyIndex& x, std::int32_t page) {
    StoreFatal(StoreOf(x), store_error::kIndexDamaged, x.file_.Name(), page);
  }

  // The page through the cache, read and checked when it is not there; nullopt
  // for a damaged one (dropped from the cache), for a reader that must not end
  // the program.
  static std::optional<Held> TryLoad(KeyIndex& x, std::int32_t page_number) {
    if (page_number < 1 || page_number >= RecordCount(x.file_)) return std::nullopt;
    PageCache& cache = StoreOf(x).cache;
    CachedPage cached = cache.Fetch(x.file_, x.owner_, page_number);
    Page page(cached.data, x.key_len_);
    if (cached.fresh && !PageLooksSound(page, page_number, RecordCount(x.file_), x.allow_duplicates_)) {
      cache.DropPage(x.owner_, page_number);
      return std::nullopt;
    }
    return Held{page, cached.slot};
  }

  static Held Load(KeyIndex& x, std::int32_t page_number) {
    std::optional<Held> held = TryLoad(x, page_number);
    if (!held) Damaged(x, page_number);
    return *held;
  }

  static void Changed(KeyIndex& x, const Held& held) { StoreOf(x).cache.MarkChanged(held.slot); }

  static Held NewPage(KeyIndex& x, std::int32_t& page_number) {
    std::uint8_t zeros[kMaxPageLength] = {};
    page_number = TakeRecordForPage(x.file_, std::span<const std::uint8_t>(zeros, x.file_.RecordLength()));
    CachedPage cached = StoreOf(x).cache.Create(x.file_, x.owner_, page_number);
    return {Page(cached.data, x.key_len_), cached.slot};
  }

  static void FreePage(KeyIndex& x, std::int32_t page_number) {
    StoreOf(x).cache.DropPage(x.owner_, page_number);
    DeleteRec(x.file_, page_number);
  }

  static void CheckKeyLength(Store& store, int K) {
    if (K > kMaxKeyLen) StoreFatal(store, store_error::kKeyTooLong);
    if (K < 1) throw std::invalid_argument("key length below 1");
  }

  static void CutKey(const KeyIndex& x, std::string& key) {
    if (key.size() > static_cast<std::size_t>(x.key_len_)) key.resize(x.key_len_);
  }

  static bool Report(KeyIndex& x, bool ok) {
    StoreOf(x).StoreOK = ok;
    return ok;
  }

  static void PushLevel(KeyIndex& x, KeyIndex::Level* levels, int& depth, std::int32_t page, int index) {
    if (depth >= kMaxTreeDepth) Damaged(x, page);  // deeper than any sound tree: a loop
    levels[depth++] = {page, index};
  }

  // ---------------------------------------------------------------------------
  // Moving the position
  // ---------------------------------------------------------------------------

  // Descends from the root as the search does. Found: the position is at the equal
  // item. Not found: it lies before where the probe would be, with the levels whose
  // recorded index is 0 left out, so that the next step gives the first greater item.
  static bool Descend(KeyIndex& x, const Probe& probe) {
    x.depth_ = 0;
    std::int32_t p = x.root_;
    while (p != 0) {
      Held held = Load(x, p);
      Hit hit = SearchPage(held.page, probe);
      PushLevel(x, x.path_.data(), x.depth_, p, hit.index);
      if (hit.found) return true;
      p = held.page.Child(hit.index);
    }
    while (x.depth_ > 0 && x.path_[x.depth_ - 1].index == 0) --x.depth_;
    return false;
  }

  static void Deliver(KeyIndex& x, std::int32_t& ref, std::string& key) {
    const KeyIndex::Level& level = x.path_[x.depth_ - 1];
    Held held = Load(x, level.page);
    ref = held.page.Ref(level.index);
    key.assign(held.page.Key(level.index));
  }

  static bool StepNext(KeyIndex& x, std::int32_t& ref, std::string& key) {
    if (x.root_ == 0) {
      x.depth_ = 0;
      return false;
    }
    if (x.depth_ == 0) PushLevel(x, x.path_.data(), x.depth_, x.root_, 0);
    for (;;) {  // down from the current item's right page by left pages
      const KeyIndex::Level level = x.path_[x.depth_ - 1];
      const std::int32_t child = Load(x, level.page).page.Child(level.index);
      if (child == 0) break;
      PushLevel(x, x.path_.data(), x.depth_, child, 0);
    }
    for (;;) {  // up while the level is used up
      KeyIndex::Level& level = x.path_[x.depth_ - 1];
      const int count = Load(x, level.page).page.Count();
      if (level.index < count) {
        ++level.index;
        Deliver(x, ref, key);
        return true;
      }
      if (x.depth_ == 1) {
        x.depth_ = 0;
        return false;
      }
      --x.depth_;
    }
  }

  static bool StepPrev(KeyIndex& x, std::int32_t& ref, std::string& key) {
    if (x.root_ == 0) {
      x.depth_ = 0;
      return false;
    }
    if (x.depth_ == 0) {
      PushLevel(x, x.path_.data(), x.depth_, x.root_, Load(x, x.root_).page.Count());
    } else {
      --x.path_[x.depth_ - 1].index;
    }
    for (;;) {  // down into the left subtree of the current item by last right pages
      const KeyIndex::Level level = x.path_[x.depth_ - 1];
      const std::int32_t child = Load(x, level.page).page.Child(level.index);
      if (child == 0) break;
      PushLevel(x, x.path_.data(), x.depth_, child, Load(x, child).page.Count());
    }
    for (;;) {
      const KeyIndex::Level& level = x.path_[x.depth_ - 1];
      if (level.index > 0) {
        Deliver(x, ref, key);
        return true;
      }
      if (x.depth_ == 1) {
        x.depth_ = 0;
        return false;
      }
      --x.depth_;
    }
  }

  // ---------------------------------------------------------------------------
  // Changing the tree
  // ---------------------------------------------------------------------------

  // Inserts `carry` after position `levels[lev].index` of each level from the leaf
  // up, splitting full pages; a split root gets a new root above it.
  static void InsertUpwards(KeyIndex& x, KeyIndex::Level* levels, int depth, std::uint8_t* carry) {
    const int item_size = ItemSize(x.key_len_);
    for (int lev = depth - 1; lev >= 0; --lev) {
      Held held = Load(x, levels[lev].page);
      const int pos = levels[lev].index;
      if (held.page.Count() < kPageItems) {
        held.page.Insert(pos + 1, carry);
        Changed(x, held);
        return;
      }
      // Of the 41 items in order, 1-20 stay, 21 moves up and 22-41 go to a new page.
      Run run(item_size);
      run.left = held.page.Child(0);
      run.AppendItems(held.page, 1, pos);
      run.Append(carry);
      run.AppendItems(held.page, pos + 1, kPageItems);
      std::int32_t fresh_number = 0;
      Held fresh = NewPage(x, fresh_number);
      held = Load(x, levels[lev].page);
      FillPage(held.page, run.left, run, 1, kPageMinItems);
      std::uint8_t* up = run.Item(kPageMinItems + 1);
      FillPage(fresh.page, RightPageOf(up), run, kPageMinItems + 2, run.count);
      Changed(x, held);
      Changed(x, fresh);
      std::memcpy(carry, up, item_size);
      SetRightPageOf(carry, fresh_number);
    }
    std::int32_t root_number = 0;
    Held root = NewPage(x, root_number);
    root.page.SetChild(0, x.root_);
    root.page.SetCount(0);
    root.page.Insert(1, carry);
    Changed(x, root);
    x.root_ = root_number;
  }

  // The neighbours that RebalanceUpwards will take at each level once the leaf on
  // the path has lost one item, loaded and checked before anything is changed:
  // a damaged page ends the deletion in the fatal path with every page as it was.
  // A page and its neighbour must be distinct pages of one kind under a parent
  // that is neither of them.
  static void CheckRebalancePages(KeyIndex& x, const KeyIndex::Level* levels, int depth) {
    int count = Load(x, levels[depth - 1].page).page.Count() - 1;
    for (int lev = depth - 1; lev > 0 && count < kPageMinItems; --lev) {
      const std::int32_t parent_number = levels[lev - 1].page;
      const Page parent = Load(x, parent_number).page;
      const int c = levels[lev - 1].index;
      const int sep = c < parent.Count() ? c + 1 : c;
      const std::int32_t left_number = parent.Child(sep - 1);
      const std::int32_t right_number = parent.Child(sep);
      const std::int32_t other = left_number == levels[lev].page ? right_number : left_number;
      if (left_number == right_number || other == parent_number) Damaged(x, parent_number);
      const bool short_is_leaf = Load(x, levels[lev].page).page.IsLeaf();
      const Page neighbour = Load(x, other).page;
      if (neighbour.IsLeaf() != short_is_leaf) Damaged(x, other);
      if (count + 1 + neighbour.Count() > kPageItems) return;  // a redistribution ends it
      count = Load(x, parent_number).page.Count() - 1;          // a merge takes the separator
    }
  }

  // Mends pages left with fewer than 20 items, from the leaf up: a page borrows from
  // its neighbour under the same parent (the right one, the left one for the last
  // child) when the two cannot be one page, else the two and their separator merge.
  static void RebalanceUpwards(KeyIndex& x, const KeyIndex::Level* levels, int depth) {
    const int item_size = ItemSize(x.key_len_);
    for (int lev = depth - 1; lev > 0; --lev) {
      if (Load(x, levels[lev].page).page.Count() >= kPageMinItems) break;
      Held parent = Load(x, levels[lev - 1].page);
      const int c = levels[lev - 1].index;
      const bool short_is_left = c < parent.page.Count();
      const int sep = short_is_left ? c + 1 : c;
      const std::int32_t left_number = parent.page.Child(sep - 1);
      const std::int32_t right_number = parent.page.Child(sep);
      Held left = Load(x, left_number);
      Held right = Load(x, right_number);
      parent = Load(x, levels[lev - 1].page);

      Run run(item_size);
      run.left = left.page.Child(0);
      run.AppendItems(left.page, 1, left.page.Count());
      run.Append(parent.page.Item(sep));
      SetRightPageOf(run.Item(run.count), right.page.Child(0));
      run.AppendItems(right.page, 1, right.page.Count());

      if (run.count <= kPageItems) {
        FillPage(left.page, run.left, run, 1, run.count);
        parent.page.Remove(sep);
        Changed(x, left);
        Changed(x, parent);
        FreePage(x, right_number);
        continue;  // the parent may now be short in turn
      }
      const int n_left = left.page.Count(), n_right = right.page.Count();
      const int keep_left = short_is_left ? n_left + (n_right - n_left) / 2 : n_left - (n_left - n_right) / 2;
      std::uint8_t* separator = run.Item(keep_left + 1);
      FillPage(left.page, run.left, run, 1, keep_left);
      FillPage(right.page, RightPageOf(separator), run, keep_left + 2, run.count);
      SetRightPageOf(separator, right_number);
      std::memcpy(parent.page.Item(sep), separator, item_size);
      Changed(x, left);
      Changed(x, right);
      Changed(x, parent);
      break;
    }
    if (x.root_ == 0) return;
    Held root = Load(x, x.root_);
    if (root.page.Count() == 0) {
      const std::int32_t old_root = x.root_;
      x.root_ = root.page.Child(0);
      FreePage(x, old_root);
    }
  }

};

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

KeyIndex::~KeyIndex() {
  if (file_.IsOpen() && file_.OwningStore() != nullptr) file_.OwningStore()->cache.Drop(owner_);
}

void MakeIndex(Store& store, KeyIndex& x, const std::filesystem::path& name, int K, bool duplicates) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(store, "MakeIndex");
  Ops::CheckKeyLength(store, K);
  CloseIndex(x);
  MakeRecordFile(store, x.file_, name, PageLength(K), true);
  x.key_len_ = K;
  x.allow_duplicates_ = duplicates;
  x.root_ = 0;
  x.owner_ = store.next_owner_id++;
  x.depth_ = 0;
  store.StoreOK = true;
}

void OpenIndex(Store& store, KeyIndex& x, const std::filesystem::path& name, int K, bool duplicates) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(store, "OpenIndex");
  Ops::CheckKeyLength(store, K);
  CloseIndex(x);
  if (!OpenRecordFile(store, x.file_, name, PageLength(K), store_error::kWrongIndexSize)) return;
  x.key_len_ = K;
  x.allow_duplicates_ = duplicates;
  // Not checked here: a damaged index must still open, so that it can be rebuilt.
  x.root_ = x.file_.IndexRoot();
  x.owner_ = store.next_owner_id++;
  x.depth_ = 0;
  store.StoreOK = true;
}

IndexHeader ProbeIndexHeader(const std::filesystem::path& name, int K) {
  UniqueFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return errno == ENOENT ? IndexHeader::kMissing : IndexHeader::kSound;  // OpenIndex reports the rest
  struct stat st {};
  std::uint8_t fields[file_header::kFieldsLength];
  if (::fstat(fd.Get(), &st) != 0 || ReadFully(fd.Get(), fields, 0) != file_header::kFieldsLength) {
    return IndexHeader::kDamaged;
  }
  const int page_length = PageLength(K);
  if (GetU16(&fields[file_header::kRecordLength]) != page_length) return IndexHeader::kDamaged;
  const std::int32_t root = GetI32(&fields[file_header::kIndexRoot]);
  const auto pages = static_cast<std::int64_t>(st.st_size / page_length);
  if (pages < 1 || root < 0 || root >= pages) return IndexHeader::kDamaged;
  return IndexHeader::kSound;
}

void FlushIndex(KeyIndex& x) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "FlushIndex");
  Ops::RequireOpen(x);
  Ops::StoreOf(x).cache.WriteBack(x.owner_);
  x.file_.SetIndexRoot(x.root_);
  FlushFile(x.file_);
}

void PutIndexInPlace(KeyIndex& x, const std::filesystem::path& target, const std::filesystem::path& name) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "PutIndexInPlace");
  FlushIndex(x);
  RenameRecordFile(x.file_, target, name);
}

void CloseIndex(KeyIndex& x) {
  using Ops = KeyIndex::Ops;
  if (!x.IsOpen()) return;
  Store& store = Ops::StoreOf(x);
  StoreOperation op(store, "CloseIndex");
  store.cache.WriteBack(x.owner_);
  store.cache.Drop(x.owner_);
  x.file_.SetIndexRoot(x.root_);
  x.depth_ = 0;
  CloseFile(x.file_);
}

void ResetIndex(KeyIndex& x) { x.depth_ = 0; }

bool AddKey(KeyIndex& x, std::int32_t& ref, std::string& key) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "AddKey");
  Ops::RequireOpen(x);
  Ops::CutKey(x, key);
  x.depth_ = 0;
  const Probe probe{key, ref, x.allow_duplicates_, true};
  KeyIndex::Level levels[kMaxTreeDepth];
  int depth = 0;
  for (std::int32_t p = x.root_; p != 0;) {
    Held held = Ops::Load(x, p);
    Hit hit = SearchPage(held.page, probe);
    if (hit.found) return Ops::Report(x, false);
    Ops::PushLevel(x, levels, depth, p, hit.index);
    p = held.page.Child(hit.index);
  }
  std::uint8_t carry[kMaxItemBytes];
  EncodeItem(carry, x.key_len_, ref, 0, key);
  Ops::InsertUpwards(x, levels, depth, carry);
  return Ops::Report(x, true);
}

bool DeleteKey(KeyIndex& x, std::int32_t& ref, std::string& key) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "DeleteKey");
  Ops::RequireOpen(x);
  Ops::CutKey(x, key);
  x.depth_ = 0;
  const Probe probe{key, ref, x.allow_duplicates_, true};
  KeyIndex::Level levels[kMaxTreeDepth];
  int depth = 0;
  int found_level = -1;
  for (std::int32_t p = x.root_; p != 0 && found_level < 0;) {
    Held held = Ops::Load(x, p);
    Hit hit = SearchPage(held.page, probe);
    Ops::PushLevel(x, levels, depth, p, hit.index);
    if (hit.found) found_level = depth - 1;
    p = held.page.Child(hit.index);
  }
  if (found_level < 0) return Ops::Report(x, false);

  const int k = levels[found_level].index;
  Held holder = Ops::Load(x, levels[found_level].page);
  const bool in_leaf = holder.page.IsLeaf();
  if (!in_leaf) {
    // An inner item gives way to the greatest item of its left subtree.
    levels[found_level].index = k - 1;
    for (std::int32_t p = holder.page.Child(k - 1);;) {
      Held held = Ops::Load(x, p);
      Ops::PushLevel(x, levels, depth, p, held.page.Count());
      if (held.page.IsLeaf()) break;
      p = held.page.Child(held.page.Count());
    }
    if (Ops::Load(x, levels[depth - 1].page).page.Count() == 0) Ops::Damaged(x, levels[depth - 1].page);
  }
  Ops::CheckRebalancePages(x, levels, depth);
  holder = Ops::Load(x, levels[found_level].page);
  if (in_leaf) {
    holder.page.Remove(k);
    Ops::Changed(x, holder);
  } else {
    Held leaf = Ops::Load(x, levels[depth - 1].page);
    holder = Ops::Load(x, levels[found_level].page);
    const int last = leaf.page.Count();
    holder.page.TakeEntryOf(k, leaf.page.Item(last));
    leaf.page.Remove(last);
    Ops::Changed(x, holder);
    Ops::Changed(x, leaf);
  }
  Ops::RebalanceUpwards(x, levels, depth);
  return Ops::Report(x, true);
}

bool FindKey(KeyIndex& x, std::int32_t& ref, std::string& key) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "FindKey");
  Ops::RequireOpen(x);
  Ops::CutKey(x, key);
  const Probe probe{key, 0, x.allow_duplicates_, false};
  if (Ops::Descend(x, probe)) {
    std::string found_key;
    Ops::Deliver(x, ref, found_key);
    return Ops::Report(x, true);
  }
  if (!x.allow_duplicates_) return Ops::Report(x, false);
  // The search stops before the first of equal keys: the next item is that one.
  std::int32_t next_ref = 0;
  std::string next_key;
  if (Ops::StepNext(x, next_ref, next_key) && next_key == key) {
    ref = next_ref;
    return Ops::Report(x, true);
  }
  return Ops::Report(x, false);
}

bool SearchKey(KeyIndex& x, std::int32_t& ref, std::string& key) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "SearchKey");
  Ops::RequireOpen(x);
  Ops::CutKey(x, key);
  const Probe probe{key, 0, x.allow_duplicates_, false};
  if (Ops::Descend(x, probe)) {
    Ops::Deliver(x, ref, key);
    return Ops::Report(x, true);
  }
  return Ops::Report(x, Ops::StepNext(x, ref, key));
}

bool NextKey(KeyIndex& x, std::int32_t& ref, std::string& key) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "NextKey");
  Ops::RequireOpen(x);
  return Ops::Report(x, Ops::StepNext(x, ref, key));
}

std::optional<std::int64_t> CountIndexKeys(KeyIndex& x) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "CountIndexKeys");
  Ops::RequireOpen(x);
  // Through the cache, each page checked as it is read: a damaged one ends the count.
  const auto read = [&x](std::int32_t page) -> const std::uint8_t* {
    const std::optional<Held> held = Ops::TryLoad(x, page);
    return held ? held->page.Data() : nullptr;
  };
  return CountTreeItems({x.root_, RecordCount(x.file_), x.key_len_, x.allow_duplicates_, read});
}

bool PrevKey(KeyIndex& x, std::int32_t& ref, std::string& key) {
  using Ops = KeyIndex::Ops;
  StoreOperation op(Ops::StoreOf(x), "PrevKey");
  Ops::RequireOpen(x);
  return Ops::Report(x, Ops::StepPrev(x, ref, key));
}

}  // namespace aero
