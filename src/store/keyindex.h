// B-tree indexes: keys (short byte strings) mapped to data references (record
// numbers of a data file), kept in key order in an index file whose records are
// the tree's pages. The index file is a record file (recfile.h) whose header's
// index root names the root page (0 for an empty index).
//
// With key length K (1..5) a page is (K + 9) * 40 + 5 bytes, 565 for K = 5:
//
//   offset             size   field
//   0                  1      item count, 0..40
//   1                  4      left page: subtree of the keys before item 1; 0 in a leaf
//   5 + (i-1)*(K+9)    K+9    item i, i = 1..40 (beyond the count undefined)
//
// An item:
//
//   0      4     data reference
//   4      4     right page: subtree of the keys between this item and the next
//   8      K+1   key: length byte 0..K, then K characters (beyond the length undefined)
//
// Order 20: the root holds 1..40 items, every other page 20..40; all leaves are at
// one depth. Keys compare byte by byte, a prefix first; in an index that allows
// duplicates, equal keys are ordered by data reference. Data references and page
// numbers are compared and stored as 32-bit numbers, so neither is held below
// 32,768, and the tree may grow to any depth up to kMaxTreeDepth (a database of
// more than two thousand million keys), not only the three levels that hold
// 18,520 keys at the least.
//
// Changed pages stay in the store's page cache until they are evicted, flushed or
// closed; the root in the header is written by FlushIndex and CloseIndex. A crash
// in between can leave the index out of step with its data file: the index
// rebuild makes it anew.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/coding.h"
#include "store/recfile.h"

namespace aero {

struct IndexPair;

inline constexpr int kMaxTreeDepth = 12;

// Whether an index takes equal keys (with different data references).
inline constexpr bool kUniqueKeys = false;
inline constexpr bool kDuplicateKeys = true;

// The handle of an open index; like RecFile it must not move while open. Its
// bookkeeping (key length, root, current position) is changed only by the
// operations below.
class KeyIndex {
 public:
  KeyIndex() = default;
  KeyIndex(const KeyIndex&) = delete;
  KeyIndex& operator=(const KeyIndex&) = delete;
  // Forgets its cached pages; an index not closed loses its changes, as in a crash.
  ~KeyIndex();

  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Name() const { return file_.Name(); }
  // The root page in memory (0 for an empty tree); on disk after a flush or close.
  std::int32_t Root() const { return root_; }
  // The index file, for the store's own readers of its records.
  const RecFile& File() const { return file_; }
  // Identifies its pages in the store's page cache.
  std::uint32_t CacheOwner() const { return owner_; }

 private:
  friend void MakeIndex(Store&, KeyIndex&, const std::filesystem::path&, int, bool);
  friend void OpenIndex(Store&, KeyIndex&, const std::filesystem::path&, int, bool);
  friend void FlushIndex(KeyIndex&);
  friend void CloseIndex(KeyIndex&);
  friend void ResetIndex(KeyIndex&);
  friend bool AddKey(KeyIndex&, std::int32_t&, std::string&);
  friend bool DeleteKey(KeyIndex&, std::int32_t&, std::string&);
  friend bool FindKey(KeyIndex&, std::int32_t&, std::string&);
  friend bool SearchKey(KeyIndex&, std::int32_t&, std::string&);
  friend bool NextKey(KeyIndex&, std::int32_t&, std::string&);
  friend bool PrevKey(KeyIndex&, std::int32_t&, std::string&);
  friend std::size_t BuildIndex(KeyIndex&, std::vector<IndexPair>&);  // index_build.h
  friend std::optional<std::int64_t> CountIndexKeys(KeyIndex&);
  friend void PutIndexInPlace(KeyIndex&, const std::filesystem::path&, const std::filesystem::path&);
  friend class RollbackJournal;  // journal.h: takes its file into a change
  struct Ops;                  // the tree's steps (keyindex.cc)

  struct Level {
    std::int32_t page = 0;
    int index = 0;  // item 1..count reached on the deepest level; child 0..count above it
  };

  RecFile file_;
  bool allow_duplicates_ = false;
  int key_len_ = 0;
  std::int32_t root_ = 0;
  std::uint32_t owner_ = 0;  // identifies its pages in the cache
  // The current position: depth 0 is reset; levels [0, depth) from the root down.
  int depth_ = 0;
  std::array<Level, kMaxTreeDepth> path_{};
};

// duplicates: kUniqueKeys or kDuplicateKeys. K above 5 is fatal (1002); failure
// to create the file is fatal.
void MakeIndex(Store& store, KeyIndex& x, const std::filesystem::path& name, int K, bool duplicates);
// StoreOK false only when the file does not exist; K above 5 (1002) and a page
// size of another key length (1004) are fatal.
void OpenIndex(Store& store, KeyIndex& x, const std::filesystem::path& name, int K, bool duplicates);
// What the header of an index file says before it is opened: OpenIndex of a
// damaged one ends the program, so that a caller can keep it aside first.
enum class IndexHeader {
  kMissing,  // no such file
  kSound,    // the page size of key length K, a root inside the file
  kDamaged,  // shorter than the header, another page size, or a root outside the file
};
IndexHeader ProbeIndexHeader(const std::filesystem::path& name, int K);

// Writes the changed pages and the root, commits the file and renames it over
// `target` (the old file there goes in the same step); the index then goes by
// `name`. An index built as a copy is put in place this way.
void PutIndexInPlace(KeyIndex& x, const std::filesystem::path& target, const std::filesystem::path& name);

// Writes the changed pages and the root, then commits the file.
void FlushIndex(KeyIndex& x);
// Writes the changed pages and the root and closes the file; nothing when not open.
void CloseIndex(KeyIndex& x);
void ResetIndex(KeyIndex& x);

// Each operation below sets StoreOK and returns it. AddKey, DeleteKey, FindKey and
// SearchKey first cut `key` to K characters in the caller's variable; NextKey,
// PrevKey and SearchKey write the key and reference they reach into key and ref.
bool AddKey(KeyIndex& x, std::int32_t& ref, std::string& key);
bool DeleteKey(KeyIndex& x, std::int32_t& ref, std::string& key);
bool FindKey(KeyIndex& x, std::int32_t& ref, std::string& key);
bool SearchKey(KeyIndex& x, std::int32_t& ref, std::string& key);
bool NextKey(KeyIndex& x, std::int32_t& ref, std::string& key);
bool PrevKey(KeyIndex& x, std::int32_t& ref, std::string& key);

// The number of items in the tree, counted page by page from the root, each page
// read and checked once. Never fatal: nullopt when a page is damaged or the pages
// do not form a tree (one reached twice, or deeper than any sound tree). Start-up
// compares it with the records in use of the data file.
std::optional<std::int64_t> CountIndexKeys(KeyIndex& x);

}  // namespace aero
