// Building a whole index at once from its (key, data reference) pairs, bottom-up:
// the pairs are sorted, the leaves are filled left to right and each level above
// is made from the items that separate the pages below. The index rebuild uses it;
// it is several times faster than adding the keys one by one and gives a tree
// that every reader and writer of the format takes: every page but the root holds
// 20 to 40 items, all leaves are at one depth, equal keys are in reference order.
//
// Pages are filled to about three quarters (kBuildPageFill), so that the first
// additions after a rebuild split no page, unless fuller pages make the tree
// shallower: a reader of the format follows at most three levels, which full
// pages give for up to 68,920 keys, and pages of 30 only for 39,400.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/keyindex.h"

namespace aero {

inline constexpr int kBuildPageFill = 30;

// A key with its data reference, packed so that sorting compares plain integers
// in the order of the index: the key's bytes from the most significant end,
// padded with zero bytes, then its length (a prefix sorts before a longer key).
struct IndexPair {
  std::uint64_t packed = 0;
  std::int32_t ref = 0;
};

// The items a page of the build holds for `keys` keys: kBuildPageFill, or the
// fewest above it (up to 40) that keep the tree as shallow as full pages would.
int BuildPageFill(std::size_t keys);

// The pair for `key` (cut to kMaxKeyLen characters) and `ref`.
IndexPair MakeIndexPair(std::string_view key, std::int32_t ref);

// Fills the open, empty index `x` (just made by MakeIndex) with `pairs`, which it
// sorts. Keys are cut to the index's key length. In an index without duplicates
// only the pair with the lowest reference of each key is kept, as adding them one
// by one in reference order would keep; the number left out is returned. The
// pages are written to the file; FlushIndex or CloseIndex then writes the root
// into the header. A non-empty index is a programming error (std::logic_error).
std::size_t BuildIndex(KeyIndex& x, std::vector<IndexPair>& pairs);

}  // namespace aero
