#include "store/index_build.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>

#include "store/coding.h"
#include "store/store.h"

namespace aero {

namespace {

constexpr int kLengthShift = 16;
constexpr std::uint64_t kLengthMask = 0xFF;

int PackedLength(std::uint64_t packed) { return static_cast<int>((packed >> kLengthShift) & kLengthMask); }
std::uint8_t PackedByte(std::uint64_t packed, int i) { return static_cast<std::uint8_t>(packed >> (56 - 8 * i)); }

// The packed key cut to `K` characters.
std::uint64_t CutPacked(std::uint64_t packed, int K) {
  if (PackedLength(packed) <= K) return packed;
  const std::uint64_t kept_bytes = K == 0 ? 0 : ~std::uint64_t{0} << (64 - 8 * K);
  return (packed & kept_bytes) | (static_cast<std::uint64_t>(K) << kLengthShift);
}

// One item of a level: its pair and the page to its right (0 on the leaf level).
struct LevelItem {
  IndexPair pair;
  std::int32_t right = 0;
};

void EncodeItem(std::uint8_t* out, int K, const LevelItem& item) {
  PutI32(out + item_layout::kDataRef, item.pair.ref);
  PutI32(out + item_layout::kRightPage, item.right);
  const int length = PackedLength(item.pair.packed);
  out[item_layout::kKeyLength] = static_cast<std::uint8_t>(length);
  for (int i = 0; i < K; ++i) out[item_layout::kKeyChars + i] = i < length ? PackedByte(item.pair.packed, i) : 0;
}

// The pages of a bottom-up build, appended to the new index file a few dozen
// at a time: the file has no free pages, so each page's number is known before
// it is written.
class PageAppender {
 public:
  PageAppender(RecFile& file, int K) : file_(file), key_len_(K), page_len_(static_cast<std::size_t>(file.RecordLength())) {
    pending_.reserve(kBatch * page_len_);
  }
  // Lays out one page (left page and items); its number.
  std::int32_t Append(std::int32_t left, const LevelItem* items, int count) {
    const std::size_t at = pending_.size();
    pending_.resize(at + page_len_, 0);
    std::uint8_t* page = pending_.data() + at;
    page[page_layout::kItemCount] = static_cast<std::uint8_t>(count);
    PutI32(page + page_layout::kLeftPage, left);
    for (int i = 0; i < count; ++i) EncodeItem(page + page_layout::kFirstItem + i * ItemSize(key_len_), key_len_, items[i]);
    const std::int32_t ref = RecordCount(file_) + static_cast<std::int32_t>(at / page_len_);
    if (pending_.size() == kBatch * page_len_) Flush();
    return ref;
  }
  void Flush() {
    if (pending_.empty()) return;
    std::int32_t first = 0;
    AppendRecs(file_, first, pending_);
    pending_.clear();
  }

 private:
  static constexpr std::size_t kBatch = 64;
  RecFile& file_;
  int key_len_;
  std::size_t page_len_;
  std::vector<std::uint8_t> pending_;
};

// Sorts by key, then by reference: a least-significant-digit radix sort, one
// stable pass per byte (the reference's four, then the packed key's six), a pass
// left out when every pair has the same byte there. For the 100,000 pairs of a
// large database it takes a fraction of a comparison sort's time.
void SortPairs(std::vector<IndexPair>& pairs) {
  std::vector<IndexPair> other(pairs.size());
  auto pass = [&pairs, &other](auto digit) {
    std::size_t count[257] = {};
    for (const IndexPair& p : pairs) ++count[digit(p) + 1];
    for (int b = 0; b < 256; ++b) {
      if (count[b + 1] == pairs.size()) return;  // one value throughout: order unchanged
    }
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (const IndexPair& p : pairs) other[count[digit(p)]++] = p;
    pairs.swap(other);
  };
  for (int shift = 0; shift < 32; shift += 8) {
    // The sign bit flipped, so that references compare as signed numbers.
    pass([shift](const IndexPair& p) {
      return ((static_cast<std::uint32_t>(p.ref) ^ 0x80000000u) >> shift) & 0xFF;
    });
  }
  for (int shift = kLengthShift; shift < 64; shift += 8) {
    pass([shift](const IndexPair& p) { return static_cast<std::size_t>((p.packed >> shift) & 0xFF); });
  }
}

// Pages of a level of m items filled to about `fill`: one item between
// neighbours goes up, so more than 40 items give at least 20 a page.
std::size_t PagesOfLevel(std::size_t m, int fill) { return (m + 1 + fill) / (fill + 1); }

// Levels of the tree the build makes of `keys` keys at `fill` items a page.
int LevelsAtFill(std::size_t keys, int fill) {
  int levels = 1;
  for (std::size_t m = keys; m > static_cast<std::size_t>(kPageItems); m = PagesOfLevel(m, fill) - 1) ++levels;
  return levels;
}

}  // namespace

int BuildPageFill(std::size_t keys) {
  const int shallowest = LevelsAtFill(keys, kPageItems);
  int fill = kBuildPageFill;
  while (fill < kPageItems && LevelsAtFill(keys, fill) > shallowest) ++fill;
  return fill;
}

IndexPair MakeIndexPair(std::string_view key, std::int32_t ref) {
  const std::size_t length = std::min<std::size_t>(key.size(), kMaxKeyLen);
  std::uint64_t packed = static_cast<std::uint64_t>(length) << kLengthShift;
  for (std::size_t i = 0; i < length; ++i) {
    packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
  }
  return {packed, ref};
}

std::size_t BuildIndex(KeyIndex& x, std::vector<IndexPair>& pairs) {
  if (!x.IsOpen() || x.root_ != 0 || RecordCount(x.file_) != 1 || x.file_.FirstFree() != -1) {
    throw std::logic_error("BuildIndex needs an open, empty index");
  }
  StoreOperation op(*x.file_.OwningStore(), "BuildIndex");
  for (IndexPair& p : pairs) p.packed = CutPacked(p.packed, x.key_len_);
  SortPairs(pairs);
  std::size_t dropped = 0;
  if (!x.allow_duplicates_) {
    // Sorted by reference within a key, so the first of each key is the lowest.
    auto end = std::unique(pairs.begin(), pairs.end(),
                           [](const IndexPair& a, const IndexPair& b) { return a.packed == b.packed; });
    dropped = static_cast<std::size_t>(pairs.end() - end);
    pairs.erase(end, pairs.end());
  } else {
    // The same key with the same reference is one item.
    auto end = std::unique(pairs.begin(), pairs.end(), [](const IndexPair& a, const IndexPair& b) {
      return a.packed == b.packed && a.ref == b.ref;
    });
    dropped = static_cast<std::size_t>(pairs.end() - end);
    pairs.erase(end, pairs.end());
  }
  x.depth_ = 0;
  if (pairs.empty()) return dropped;

  PageAppender appender(x.file_, x.key_len_);
  std::vector<LevelItem> items(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) items[i].pair = pairs[i];
  // children[i] is the page left of items[i]; children[i + 1] the page right of it.
  std::vector<std::int32_t> children;  // empty on the leaf level
  const int fill = BuildPageFill(items.size());
  for (;;) {
    const std::size_t m = items.size();
    auto child = [&children](std::size_t i) { return children.empty() ? 0 : children[i]; };
    if (m <= static_cast<std::size_t>(kPageItems)) {
      for (std::size_t i = 0; i < m; ++i) items[i].right = child(i + 1);
      x.root_ = appender.Append(child(0), items.data(), static_cast<int>(m));
      appender.Flush();
      return dropped;
    }
    const std::size_t q = PagesOfLevel(m, fill);
    const std::size_t in_pages = m - (q - 1);
    const std::size_t base = in_pages / q, extra = in_pages % q;
    if (base < static_cast<std::size_t>(kPageMinItems) || base + (extra ? 1 : 0) > static_cast<std::size_t>(kPageItems)) {
      throw std::logic_error("BuildIndex page fill out of bounds");
    }
    std::vector<LevelItem> up;
    std::vector<std::int32_t> pages;
    up.reserve(q - 1);
    pages.reserve(q);
    std::size_t at = 0;
    for (std::size_t j = 0; j < q; ++j) {
      const std::size_t count = base + (j < extra ? 1 : 0);
      for (std::size_t i = at; i < at + count; ++i) items[i].right = child(i + 1);
      pages.push_back(appender.Append(child(at), &items[at], static_cast<int>(count)));
      at += count;
      if (j + 1 < q) up.push_back({items[at++].pair, 0});
    }
    items = std::move(up);
    children = std::move(pages);
  }
}

}  // namespace aero
