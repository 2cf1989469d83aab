#include "store/index_walk.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

#include "store/journal.h"
#include "util/fd.h"

namespace aero {

namespace {

class Walk {
 public:
  Walk(const IndexTree& tree, TreeVisitor& visitor)
      : tree_(tree), visitor_(visitor), reached_(static_cast<std::size_t>(std::max(tree.pages, 0)), false) {}

  std::vector<bool> Run() && {
    if (tree_.root != 0) Visit(tree_.root, 1, {});
    return std::move(reached_);
  }

 private:
  // False once the visitor has ended the walk.
  bool Visit(std::int32_t number, int depth, const PageLink& from) {
    if (number < 1 || number >= tree_.pages) return visitor_.Refused(from, number, depth, LinkProblem::kOutsideFile);
    if (reached_[number]) return visitor_.Refused(from, number, depth, LinkProblem::kReachedTwice);
    reached_[number] = true;
    if (depth > kMaxTreeDepth) return visitor_.Refused(from, number, depth, LinkProblem::kTooDeep);
    const std::uint8_t* read = tree_.read(number);
    if (read == nullptr) return visitor_.Refused(from, number, depth, LinkProblem::kUnreadable);
    // A copy: the pages below are read before this one's items are done with.
    std::array<std::uint8_t, kMaxPageLength> bytes;
    std::copy(read, read + PageLength(tree_.key_length), bytes.begin());
    const PageView page(bytes.data(), tree_.key_length);
    visitor_.Entered(number, depth, page);
    if (page.Child(0) != 0 && !Visit(page.Child(0), depth + 1, {number, 0})) return false;
    for (int i = 1; i <= page.ItemsToRead(); ++i) {
      visitor_.Item(number, i, page);
      if (page.Child(i) != 0 && !Visit(page.Child(i), depth + 1, {number, i})) return false;
    }
    return true;
  }

  const IndexTree& tree_;
  TreeVisitor& visitor_;
  std::vector<bool> reached_;
};

class ItemCount : public TreeVisitor {
 public:
  bool Refused(const PageLink&, std::int32_t, int, LinkProblem) override {
    is_tree_ = false;
    return false;
  }
  void Entered(std::int32_t, int, const PageView& page) override {
    if (page.Count() > kPageItems) is_tree_ = false;
    for (int i = 1; i <= page.ItemsToRead(); ++i) {
      if ((page.Child(i) == 0) != page.IsLeaf()) is_tree_ = false;
    }
    items_ += page.ItemsToRead();
  }
  void Item(std::int32_t, int, const PageView&) override {}

  std::optional<std::int64_t> Result() const { return is_tree_ ? std::optional(items_) : std::nullopt; }

 private:
  bool is_tree_ = true;
  std::int64_t items_ = 0;
};

}  // namespace

std::vector<bool> WalkTree(const IndexTree& tree, TreeVisitor& visitor) {
  // Each level's page is copied into a buffer of the largest page.
  if (tree.key_length < 0 || tree.key_length > kMaxKeyLen) {
    throw std::logic_error("WalkTree: no index has this key length");
  }
  return Walk(tree, visitor).Run();
}

std::optional<std::int64_t> CountTreeItems(const IndexTree& tree) {
  ItemCount count;
  WalkTree(tree, count);
  return count.Result();
}

bool TreeReaches(const IndexTree& tree, std::string_view key, std::int32_t ref) {
  const Probe probe{key.substr(0, static_cast<std::size_t>(tree.key_length)), ref, tree.duplicates, true};
  std::int32_t p = tree.root;
  for (int depth = 1; depth <= kMaxTreeDepth && p >= 1 && p < tree.pages; ++depth) {
    const std::uint8_t* bytes = tree.read(p);
    if (bytes == nullptr) return false;
    const PageView page(bytes, tree.key_length);
    const Hit hit = SearchPage(page, probe);
    if (hit.found) return page.Ref(hit.index) == ref;
    p = page.Child(hit.index);
  }
  return false;
}

namespace {

constexpr std::uint8_t kUnchecked = 0;

// Whether page `p` at `at` of a tree of `tree.pages` pages looks sound, checked
// once: the descents pass through the upper pages again and again.
bool Checked(std::vector<std::uint8_t>& checked, std::int32_t p, const std::uint8_t* at, const IndexTree& tree) {
  std::uint8_t& state = checked[static_cast<std::size_t>(p)];
  if (state == kUnchecked) {
    state = PageLooksSound(PageView(at, tree.key_length), p, tree.pages, tree.duplicates) ? 1 : 2;
  }
  return state == 1;
}

// Where the descent for the item (`key`, `ref`) finds it: the page, and the page
// it came from (0: the header). Page 0 when it finds none, -1 when it meets a
// page it cannot read.
struct Found {
  std::int32_t page = 0, from = 0;
};

Found PageOfItem(const IndexTree& tree, std::string_view key, std::int32_t ref) {
  const Probe probe{key, ref, tree.duplicates, true};
  std::int32_t p = tree.root, from = 0;
  for (int depth = 1; depth <= kMaxTreeDepth && p >= 1 && p < tree.pages; ++depth) {
    const std::uint8_t* bytes = tree.read(p);
    if (bytes == nullptr) return {-1, from};
    const PageView page(bytes, tree.key_length);
    const Hit hit = SearchPage(page, probe);
    if (hit.found) return {page.Ref(hit.index) == ref ? p : 0, from};
    from = p;
    p = page.Child(hit.index);
  }
  return {};
}

// Whether the descent for page `p`'s last item ends at `p`. A page in order
// within itself whose first and last items are reached there holds all of them
// within the bounds its parents set.
bool LastItemReached(const IndexTree& tree, std::int32_t p, const PageView& page) {
  return page.Count() < 1 || PageOfItem(tree, page.Key(page.Count()), page.Ref(page.Count())).page == p;
}

// Whether the unwritten pages `pages` (held up by written ones, whose items
// bound theirs) each hold their first and last items where the descents for
// them end.
bool UnwrittenPagesReached(const IndexTree& tree, const std::vector<std::int32_t>& pages) {
  std::array<std::uint8_t, kMaxPageLength> bytes;
  for (const std::int32_t p : pages) {
    const std::uint8_t* read = tree.read(p);
    if (read == nullptr) return false;
    std::copy(read, read + PageLength(tree.key_length), bytes.begin());
    const PageView page(bytes.data(), tree.key_length);
    if (page.Count() >= 1 && PageOfItem(tree, page.Key(1), page.Ref(1)).page != p) return false;
    if (!LastItemReached(tree, p, page)) return false;
  }
  return true;
}

// A link to a page from the page `from` (0: the header).
using Link = std::pair<std::int32_t, std::int32_t>;  // page, from

// The written pages a tree holds: their items, the unwritten pages they hold
// up, sorted, and the written pages that unwritten ones hold up, with them.
struct WrittenPart {
  std::int64_t items = 0;
  std::vector<std::int32_t> holds_up;
  std::vector<Link> under_unwritten;
};

// Nullopt when the tree's root, or a page on the way to a written one, cannot
// be read, or when the written pages do not hold up each other as a tree does:
// each written page that the header or a written page links to must be the one
// that link reaches, once. A written page that cannot be read itself may be a
// free one.
std::optional<WrittenPart> WrittenPagesOf(const IndexTree& tree, const std::vector<std::int32_t>& written) {
  WrittenPart part;
  if (tree.root != 0 && tree.read(tree.root) == nullptr) return std::nullopt;
  const auto is_written = [&written](std::int32_t p) { return std::binary_search(written.begin(), written.end(), p); };
  // The links to written pages from the header and from written pages held, and
  // the written pages held with the page their descent came from.
  std::vector<Link> links, held_from_written;
  // The header holds up the root.
  if (tree.root != 0) {
    if (is_written(tree.root)) {
      links.emplace_back(tree.root, 0);
    } else {
      part.holds_up.push_back(tree.root);
    }
  }
  std::array<std::uint8_t, kMaxPageLength> bytes;
  for (const std::int32_t p : written) {
    if (p < 1 || p >= tree.pages) continue;
    const std::uint8_t* read = tree.read(p);
    if (read == nullptr) continue;
    // A copy: the descent below reads other pages through the same reader.
    std::copy(read, read + PageLength(tree.key_length), bytes.begin());
    const PageView page(bytes.data(), tree.key_length);
    // An empty root (a tree of no items) has no item to descend for.
    const Found found = page.Count() >= 1 ? PageOfItem(tree, page.Key(1), page.Ref(1))
                        : p == tree.root  ? Found{p, 0}
                                          : Found{};
    if (found.page < 0) return std::nullopt;
    if (found.page != p) continue;
    // An item beyond the bounds of its page (put on the wrong side of a split, or
    // a separator moved) is in no descent: the tree does not reach it.
    if (!LastItemReached(tree, p, page)) return std::nullopt;
    (found.from == 0 || is_written(found.from) ? held_from_written : part.under_unwritten).emplace_back(p, found.from);
    part.items += page.Count();
    if (page.IsLeaf()) continue;
    for (int i = 0; i <= page.Count(); ++i) {
      if (is_written(page.Child(i))) {
        links.emplace_back(page.Child(i), p);
      } else {
        part.holds_up.push_back(page.Child(i));
      }
    }
  }
  // A written page linked to twice, or linked to and not reached there (a
  // subtree reached twice, or lost), breaks the tree whatever the counts say.
  std::sort(links.begin(), links.end());
  if (links != held_from_written) return std::nullopt;
  std::sort(part.holds_up.begin(), part.holds_up.end());
  if (!UnwrittenPagesReached(tree, part.holds_up)) return std::nullopt;
  return part;
}

}  // namespace

std::optional<std::int64_t> ItemsGainedByChange(const IndexTree& now, const IndexTree& before,
                                                const std::vector<std::int32_t>& written) {
  const std::optional<WrittenPart> after = WrittenPagesOf(now, written), was = WrittenPagesOf(before, written);
  // Unwritten pages are as they were: they hold up the same written pages.
  if (!after || !was || after->holds_up != was->holds_up || after->under_unwritten != was->under_unwritten) {
    return std::nullopt;
  }
  return after->items - was->items;
}

IndexTree IndexFileOnDisk::TreeBefore(const RollbackJournal& journal, int id,
                                      const std::vector<std::int32_t>& written) const {
  const auto page_length = static_cast<std::size_t>(PageLength(tree_.key_length));
  IndexTree before = tree_;
  before.pages = static_cast<std::int32_t>(
      std::min<std::int64_t>(journal.StartSize(id) / static_cast<std::int64_t>(page_length), kMaxRecordCount));
  // The old pages read once: the descents pass through the upper ones again and again.
  auto old = std::make_shared<std::vector<std::uint8_t>>();
  journal.OldRecords(id, written, *old);
  if (!written.empty() && written.front() == 0) before.root = GetI32(old->data() + file_header::kIndexRoot);
  auto checked =
      std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(std::max(before.pages, 0)), kUnchecked);
  before.read = [this, written, old, checked, page_length, before](std::int32_t p) -> const std::uint8_t* {
    if (p < 1 || p >= before.pages) return nullptr;
    const auto it = std::lower_bound(written.begin(), written.end(), p);
    const std::uint8_t* at = nullptr;
    if (it != written.end() && *it == p) {
      at = old->data() + static_cast<std::size_t>(it - written.begin()) * page_length;
    } else if (p < tree_.pages) {
      at = bytes_ + static_cast<std::size_t>(p) * page_length;
    }
    return at != nullptr && Checked(*checked, p, at, before) ? at : nullptr;
  };
  return before;
}

IndexFileOnDisk::IndexFileOnDisk(const std::filesystem::path& path, int key_length, bool duplicates) {
  tree_.key_length = key_length;
  tree_.duplicates = duplicates;
  const int page_length = PageLength(key_length);
  tree_.read = [this, page_length](std::int32_t p) -> const std::uint8_t* {
    if (p < 1 || p >= tree_.pages) return nullptr;
    const std::uint8_t* at = bytes_ + static_cast<std::size_t>(p) * static_cast<std::size_t>(page_length);
    return Checked(checked_, p, at, tree_) ? at : nullptr;
  };
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0 || st.st_size < page_length) return;
  void* at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd.Get(), 0);
  if (at == MAP_FAILED) return;
  bytes_ = static_cast<const std::uint8_t*>(at);
  size_ = static_cast<std::size_t>(st.st_size);
  tree_.pages = static_cast<std::int32_t>(std::min<std::size_t>(size_ / static_cast<std::size_t>(page_length),
                                                                 static_cast<std::size_t>(kMaxRecordCount)));
  tree_.root = GetI32(bytes_ + file_header::kIndexRoot);
  checked_.assign(static_cast<std::size_t>(tree_.pages), kUnchecked);
}

IndexFileOnDisk::~IndexFileOnDisk() {
  if (bytes_ != nullptr) ::munmap(const_cast<std::uint8_t*>(bytes_), size_);
}

}  // namespace aero
