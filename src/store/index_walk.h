// Readers of a whole index tree as its pages lie in a file, sound or not: the
// one walk through every page, the count of items built on it, and the descent
// that says whether a key reaches a record. Start-up counts the keys of each
// index through the store's page cache (CountIndexKeys), the waypoint check
// walks the files' bytes to name every problem, and the data tool checks on disk
// what an import wrote (IndexFileOnDisk).
//
// A walk never trusts a page number: it follows none outside the file, none to a
// page it has reached already and none deeper than kMaxTreeDepth, so that any
// bytes end it after each page once at most.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "store/index_page.h"
#include "store/keyindex.h"

namespace aero {

class RollbackJournal;

// The bytes of one page of an index file, valid until the next call; nullptr
// when the page cannot be read (or, from a reader that checks pages, is damaged).
using PageReader = std::function<const std::uint8_t*(std::int32_t page)>;

// A tree as a reader finds it.
struct IndexTree {
  std::int32_t root = 0;   // 0: empty
  std::int32_t pages = 0;  // in the file, the header included
  int key_length = kMaxKeyLen;
  bool duplicates = false;
  PageReader read;
};

// Where a page number was found: in the header (the root), or as child `child`
// of page `page` (0 its left page, i the right page of its item i).
struct PageLink {
  std::int32_t page = 0;  // 0: the header
  int child = 0;
};

// Why a walk goes into no page where a link leads.
enum class LinkProblem {
  kOutsideFile,   // the number names no page of the file
  kReachedTwice,  // the page is in the tree already
  kTooDeep,       // deeper than kMaxTreeDepth: the page counts as in the tree, unread
  kUnreadable,    // the reader gives no page: in the tree, unread
};

class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;
  // A link the walk does not follow, to page `page` at `depth` (the root's 1);
  // false ends the walk there.
  virtual bool Refused(const PageLink& from, std::int32_t page, int depth, LinkProblem problem) = 0;
  // A page entered, before its children and items.
  virtual void Entered(std::int32_t number, int depth, const PageView& page) = 0;
  // Item i (1..ItemsToRead) of a page, in the key order of the whole tree: after
  // the subtree left of it, before the one right of it.
  virtual void Item(std::int32_t number, int i, const PageView& page) = 0;
};

// Walks the tree in key order: each page entered, then its left subtree, then
// each item followed by its right subtree; a child of number 0 is none. Gives the
// pages the tree takes by number (those refused as too deep or unreadable
// included), for a reader that looks at the rest of the file.
std::vector<bool> WalkTree(const IndexTree& tree, TreeVisitor& visitor);

// The number of items in the tree; nullopt when its pages do not form one (a
// link refused, a page of more than 40 items, children not all of one kind).
std::optional<std::int64_t> CountTreeItems(const IndexTree& tree);

// Whether the descent that FindKey makes from the root reaches `key` (of at most
// K characters) with the data reference `ref`: an index of unique keys holds the
// key for that record, a duplicates index holds that key and record as one of its
// equal keys. False when the descent leaves the file, meets a page it cannot
// read or goes deeper than kMaxTreeDepth.
bool TreeReaches(const IndexTree& tree, std::string_view key, std::int32_t ref);

// The items a change gained in a tree, told from the pages it wrote alone:
// `now` and `before` are the tree after and before the change, `written` the
// pages it wrote (ascending; the header's 0 among them or not). Pages it did not
// write are as they were, so the two trees differ only where they hold written
// pages: the written pages each tree holds (each found where the descent to its
// own first item ends) must hold up the same unwritten pages (the header holds
// up an unwritten root), and the gain is the items they hold now less those
// they held. Nullopt when the unwritten pages they hold up differ (a subtree
// lost, or reached twice), as after a written page that no descent reaches;
// when the header or a written page links to a written page that the descent
// does not reach through that link, or links to one twice; when the written
// pages that unwritten ones hold up differ; when the last item of a written
// page, or the first or last of an unwritten page a written one holds up, is
// not where the descent for it ends (an item beyond its page's bounds); or when
// the root or a page on the way to a written one cannot be read. Its cost is
// that of the written pages and the pages they hold up.
std::optional<std::int64_t> ItemsGainedByChange(const IndexTree& now, const IndexTree& before,
                                                const std::vector<std::int32_t>& written);

// An index file on disk, mapped read-only: the tree as the file holds it, each
// page checked as the store checks every page it reads (PageLooksSound) before
// it is given. A file that cannot be mapped, or is shorter than a page, holds an
// empty tree of no pages.
class IndexFileOnDisk {
 public:
  IndexFileOnDisk(const std::filesystem::path& path, int key_length, bool duplicates);
  ~IndexFileOnDisk();
  IndexFileOnDisk(const IndexFileOnDisk&) = delete;
  IndexFileOnDisk& operator=(const IndexFileOnDisk&) = delete;

  const IndexTree& Tree() const { return tree_; }
  // The tree as it stood before the change `journal` is making to this file
  // (its file `id`), which has written `written` (RollbackJournal::WrittenRecords):
  // the written pages and the header as the journal holds them, every other page
  // as the file does, each checked alike. Valid while this and the journal live.
  IndexTree TreeBefore(const RollbackJournal& journal, int id, const std::vector<std::int32_t>& written) const;

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
  IndexTree tree_;
  std::vector<std::uint8_t> checked_;  // by page: 0 not checked yet, 1 sound, 2 not
};

}  // namespace aero
