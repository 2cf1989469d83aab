// The page cache shared by every open index: a fixed number of slots, each holding
// one index page with its owner, its page number and a changed flag.
//
// Replacement is least recently used. The slots form a doubly linked list by slot
// number: the head is the most recently used slot, the tail the next victim. A
// missing page is read into the tail slot, whose page is first written back if it
// was changed; changed pages otherwise reach the disk only through WriteBack
// (FlushIndex, CloseIndex). A hash map finds a page's slot in constant time, so a
// large cache costs no more per access than a small one.
//
// A pointer returned by Fetch or Create stays valid until kMinPageCacheSlots - 1 other
// pages have been fetched: the tree code never holds more than three at once.
#pragma once

#include <cstdint>
#include <memory>

#include "store/coding.h"
#include <unordered_map>
#include <vector>

namespace aero {

class RecFile;

// Chosen by bench/store_bench (see bench/README.md): 8192 slots of 565 bytes
// (4.6 MB at most, allocated as used) hold both indexes of a 100,000-waypoint
// database, so that lookups and the index rebuild read no page twice.
inline constexpr std::size_t kDefaultPageCacheSlots = 8192;
inline constexpr std::size_t kMinPageCacheSlots = 20;
// Every slot holds the largest page, of the longest key.
inline constexpr std::size_t kSlotBytes = kMaxPageLength;

struct CachedPage {
  std::uint8_t* data;
  int slot;
  bool fresh;  // just read from disk: the caller checks it before trusting it
};

class PageCache {
 public:
  explicit PageCache(std::size_t slots = kDefaultPageCacheSlots) { Resize(slots); }
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // Drops every page (changed ones are lost) and makes `slots` slots, at least kMinPageCacheSlots.
  void Resize(std::size_t slots);
  std::size_t Slots() const { return slots_.size(); }

  // The page `page` of the index file `file`, read from disk when not cached.
  CachedPage Fetch(RecFile& file, std::uint32_t owner, std::int32_t page);
  // A slot for a page that has just been allocated: zero bytes, marked changed.
  CachedPage Create(RecFile& file, std::uint32_t owner, std::int32_t page);
  void MarkChanged(int slot) { slots_[slot].changed = true; }

  // Writes the owner's changed pages to disk; they stay cached, now unchanged.
  void WriteBack(std::uint32_t owner);
  // Forgets the owner's pages without writing them.
  void Drop(std::uint32_t owner);
  // Whether the owner has a changed page not yet written back.
  bool HasChanged(std::uint32_t owner) const;
  // Forgets one page without writing it (a page that is being freed).
  void DropPage(std::uint32_t owner, std::int32_t page);

  // Disk transfers since the start, for the benchmarks.
  long disk_reads = 0;
  long disk_writes = 0;

 private:
  struct Slot {
    RecFile* file = nullptr;  // null: slot empty
    std::uint32_t owner = 0;
    std::int32_t page = 0;
    bool changed = false;
    int prev = -1, next = -1;
  };
  // A slot's bytes are allocated when it is first used, so that a large cache
  // costs a small database nothing; they never move afterwards.
  static std::uint64_t MapKey(std::uint32_t owner, std::int32_t page) {
    return (static_cast<std::uint64_t>(owner) << 32) | static_cast<std::uint32_t>(page);
  }
  std::uint8_t* Data(int slot);
  int TakeVictim();  // evicts the tail slot and returns it
  void Unlink(int slot);
  void PushFront(int slot);
  void Touch(int slot);
  void WriteSlot(int slot);
  void Forget(int slot);  // empties the slot and moves it to the tail

  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<std::uint8_t[]>> bytes_;
  std::unordered_map<std::uint64_t, int> where_;
  // A direct-mapped guess of the slot of a page, checked against the slot before
  // it is used: most fetches (the upper levels of every descent) end here without
  // hashing into where_.
  static constexpr std::size_t kHintEntries = 4096;
  static std::size_t HintOf(std::uint32_t owner, std::int32_t page) {
    return (static_cast<std::uint32_t>(page) * 2654435761u ^ owner * 40503u) & (kHintEntries - 1);
  }
  int Lookup(std::uint32_t owner, std::int32_t page);  // the slot, or -1
  std::vector<int> hint_ = std::vector<int>(kHintEntries, -1);
  int head_ = -1, tail_ = -1;
};

}  // namespace aero
