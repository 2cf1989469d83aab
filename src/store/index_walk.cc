#include "store/index_walk.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <stdexcept>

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

IndexFileOnDisk::IndexFileOnDisk(const std::filesystem::path& path, int key_length, bool duplicates) {
  tree_.key_length = key_length;
  tree_.duplicates = duplicates;
  const int page_length = PageLength(key_length);
  tree_.read = [this, page_length](std::int32_t p) -> const std::uint8_t* {
    if (p < 1 || p >= tree_.pages) return nullptr;
    const std::uint8_t* at = bytes_ + static_cast<std::size_t>(p) * static_cast<std::size_t>(page_length);
    return PageLooksSound(PageView(at, tree_.key_length), p, tree_.pages, tree_.duplicates) ? at : nullptr;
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
}

IndexFileOnDisk::~IndexFileOnDisk() {
  if (bytes_ != nullptr) ::munmap(const_cast<std::uint8_t*>(bytes_), size_);
}

}  // namespace aero
