#include "store/page_cache.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "store/recfile.h"

namespace aero {

void PageCache::Resize(std::size_t slots) {
  slots = std::max(slots, kMinPageCacheSlots);
  slots_.assign(slots, Slot{});
  bytes_.clear();
  bytes_.resize(slots);
  where_.clear();
  where_.reserve(slots * 2);
  std::fill(hint_.begin(), hint_.end(), -1);
  head_ = tail_ = -1;
  for (int i = 0; i < static_cast<int>(slots); ++i) PushFront(i);
}

std::uint8_t* PageCache::Data(int slot) {
  auto& bytes = bytes_[slot];
  if (!bytes) bytes = std::make_unique<std::uint8_t[]>(kSlotBytes);
  return bytes.get();
}

void PageCache::Unlink(int slot) {
  Slot& s = slots_[slot];
  if (s.prev >= 0) slots_[s.prev].next = s.next; else head_ = s.next;
  if (s.next >= 0) slots_[s.next].prev = s.prev; else tail_ = s.prev;
  s.prev = s.next = -1;
}

void PageCache::PushFront(int slot) {
  Slot& s = slots_[slot];
  s.prev = -1;
  s.next = head_;
  if (head_ >= 0) slots_[head_].prev = slot;
  head_ = slot;
  if (tail_ < 0) tail_ = slot;
}

void PageCache::Touch(int slot) {
  if (slot == head_) return;
  Unlink(slot);
  PushFront(slot);
}

void PageCache::WriteSlot(int slot) {
  Slot& s = slots_[slot];
  PutRec(*s.file, s.page, std::span<const std::uint8_t>(Data(slot), static_cast<std::size_t>(s.file->RecordLength())));
  s.changed = false;
  ++disk_writes;
}

void PageCache::Forget(int slot) {
  Slot& s = slots_[slot];
  if (s.file != nullptr) where_.erase(MapKey(s.owner, s.page));
  s.file = nullptr;
  s.changed = false;
  // An empty slot is the first to be reused.
  Unlink(slot);
  Slot& t = slots_[slot];
  t.prev = tail_;
  t.next = -1;
  if (tail_ >= 0) slots_[tail_].next = slot;
  tail_ = slot;
  if (head_ < 0) head_ = slot;
}

int PageCache::TakeVictim() {
  int slot = tail_;
  if (slots_[slot].file != nullptr && slots_[slot].changed) WriteSlot(slot);
  Forget(slot);
  return slot;
}

int PageCache::Lookup(std::uint32_t owner, std::int32_t page) {
  int& hint = hint_[HintOf(owner, page)];
  if (hint >= 0) {
    const Slot& s = slots_[hint];
    if (s.file != nullptr && s.owner == owner && s.page == page) return hint;
  }
  auto it = where_.find(MapKey(owner, page));
  if (it == where_.end()) return -1;
  hint = it->second;
  return hint;
}

CachedPage PageCache::Fetch(RecFile& file, std::uint32_t owner, std::int32_t page) {
  if (int found = Lookup(owner, page); found >= 0) {
    Touch(found);
    return {Data(found), found, false};
  }
  int slot = TakeVictim();
  GetRec(file, page, std::span<std::uint8_t>(Data(slot), static_cast<std::size_t>(file.RecordLength())));
  ++disk_reads;
  slots_[slot] = Slot{&file, owner, page, false, slots_[slot].prev, slots_[slot].next};
  where_[MapKey(owner, page)] = slot;
  hint_[HintOf(owner, page)] = slot;
  Touch(slot);
  return {Data(slot), slot, true};
}

CachedPage PageCache::Create(RecFile& file, std::uint32_t owner, std::int32_t page) {
  DropPage(owner, page);
  int slot = TakeVictim();
  std::memset(Data(slot), 0, kSlotBytes);
  slots_[slot] = Slot{&file, owner, page, true, slots_[slot].prev, slots_[slot].next};
  where_[MapKey(owner, page)] = slot;
  hint_[HintOf(owner, page)] = slot;
  Touch(slot);
  return {Data(slot), slot, false};
}

void PageCache::WriteBack(std::uint32_t owner) {
  for (int slot = 0; slot < static_cast<int>(slots_.size()); ++slot) {
    if (slots_[slot].file != nullptr && slots_[slot].owner == owner && slots_[slot].changed) WriteSlot(slot);
  }
}

void PageCache::Drop(std::uint32_t owner) {
  for (int slot = 0; slot < static_cast<int>(slots_.size()); ++slot) {
    if (slots_[slot].file != nullptr && slots_[slot].owner == owner) Forget(slot);
  }
}

bool PageCache::HasChanged(std::uint32_t owner) const {
  for (const Slot& s : slots_) {
    if (s.file != nullptr && s.owner == owner && s.changed) return true;
  }
  return false;
}

void PageCache::DropPage(std::uint32_t owner, std::int32_t page) {
  auto it = where_.find(MapKey(owner, page));
  if (it != where_.end()) Forget(it->second);
}

}  // namespace aero
