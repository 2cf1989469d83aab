// One page of an index file as a view of its bytes (the layout is in keyindex.h
// and coding.h): the one reader of the page format. The tree's own steps
// (keyindex.cc), the walks of a whole tree (index_walk.h) and through them the
// waypoint check and the data tool read every page through it.
//
// The view reads the bytes as they lie, so it is safe on a page that no one has
// checked: a reader takes at most kPageItems items (ItemsToRead) and a key of at
// most the key length. Whether a page can be trusted is PageLooksSound's answer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "store/coding.h"

namespace aero {

class PageView {
 public:
  PageView(const std::uint8_t* data, int key_length)
      : d_(data), key_len_(key_length), item_size_(aero::ItemSize(key_length)) {}

  const std::uint8_t* Data() const { return d_; }
  int KeyLength() const { return key_len_; }
  int ItemSize() const { return item_size_; }
  // The item count as the page holds it: beyond 40 in a damaged page.
  int Count() const { return d_[page_layout::kItemCount]; }
  // The items a reader may take: the count, at most the 40 the page has room for.
  int ItemsToRead() const { return std::min(Count(), kPageItems); }
  const std::uint8_t* Item(int i) const { return d_ + page_layout::kFirstItem + (i - 1) * item_size_; }
  // Child 0 is the left page, child i the right page of item i.
  std::int32_t Child(int i) const {
    return GetI32(i == 0 ? d_ + page_layout::kLeftPage : Item(i) + item_layout::kRightPage);
  }
  std::int32_t Ref(int i) const { return GetI32(Item(i) + item_layout::kDataRef); }
  // The length byte of item i's key as it stands: beyond K in a damaged page.
  int KeyLengthOf(int i) const { return Item(i)[item_layout::kKeyLength]; }
  // Item i's key, of at most K characters.
  std::string_view Key(int i) const {
    return {reinterpret_cast<const char*>(Item(i) + item_layout::kKeyChars),
            static_cast<std::size_t>(std::min(KeyLengthOf(i), key_len_))};
  }
  bool IsLeaf() const { return Child(0) == 0; }

 private:
  const std::uint8_t* d_;
  int key_len_;
  int item_size_;
};

// Keys compare byte by byte, a prefix first. They are at most five bytes: a plain
// loop beats a call to memcmp, and the comparison is the innermost step of every
// search.
inline int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// What a search compares with: the key, and in a duplicates index either the
// reference as a second key (add, delete, a check that an entry is there) or
// "before every equal key" (find).
struct Probe {
  std::string_view key;
  std::int32_t ref = 0;
  bool duplicates = false;
  bool with_ref = false;
};

struct Hit {
  bool found;
  int index;  // the equal item when found, else the number of items before the probe
};

inline int Compare(const Probe& probe, const PageView& page, int i) {
  const int c = CompareKeys(probe.key, page.Key(i));
  if (c != 0 || !probe.duplicates) return c;
  if (!probe.with_ref) return -1;
  const std::int32_t other = page.Ref(i);
  return probe.ref < other ? -1 : (probe.ref > other ? 1 : 0);
}

// The binary search within one page: on a sound page the item equal to the probe
// or the child to descend into (Child(index)). On any page it reads only items
// 1..ItemsToRead.
inline Hit SearchPage(const PageView& page, const Probe& probe) {
  int left = 1, right = page.ItemsToRead(), k = 0;
  while (left <= right) {
    k = (left + right) / 2;
    const int c = Compare(probe, page, k);
    if (c <= 0) right = k - 1;
    if (c >= 0) left = k + 1;
  }
  if (left - right > 1) return {true, k};
  return {false, right};
}

// A page read from disk is checked before it is trusted: a crash or another tool
// may have left anything there. Everything the tree's steps rely on is checked:
// a count within a page, an inner page with at least one item (a separator to
// rebalance through), children inside the file of `pages` pages and other than
// the page `number` itself, all of one kind, key lengths within K and items in
// order (equal keys of a duplicates index by ascending reference).
bool PageLooksSound(const PageView& page, std::int32_t number, std::int32_t pages, bool duplicates);

}  // namespace aero
