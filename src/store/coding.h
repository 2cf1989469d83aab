// The store's file formats, as named facts: the little-endian integers of its
// files, the layout of the header record of every record file and of the pages
// and items of an index. The files are read and written byte by byte through
// these helpers and offsets, never by copying host structs, so their layout does
// not depend on the compiler or the machine.
#pragma once

#include <cstdint>

namespace aero {

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------
inline constexpr int kI32Bytes = 4;
inline constexpr int kU16Bytes = 2;

inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t GetI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetU16(p)); }
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }

inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutI16(std::uint8_t* p, std::int16_t v) { PutU16(p, static_cast<std::uint16_t>(v)); }
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void PutI32(std::uint8_t* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }

// ---------------------------------------------------------------------------
// Record files: record 0 is the header, the rest L bytes each
// ---------------------------------------------------------------------------
namespace file_header {
inline constexpr int kFirstFree = 0;     // int32: first free record, -1 when none
inline constexpr int kFreeCount = 4;     // int32: number of free records
inline constexpr int kIndexRoot = 8;     // int32: root page of an index, 0 in a data file
inline constexpr int kRecordLength = 12;  // uint16: L
inline constexpr int kFieldsLength = 14;  // zero bytes up to L follow
static_assert(kFreeCount == kFirstFree + kI32Bytes && kIndexRoot == kFreeCount + kI32Bytes &&
              kRecordLength == kIndexRoot + kI32Bytes && kFieldsLength == kRecordLength + kU16Bytes);
}  // namespace file_header

// A free record holds the number of the next free record here (-1 for the last).
inline constexpr int kFreeLinkOffset = 0;

inline constexpr int kMinRecordLength = file_header::kFieldsLength;  // the header must fit
inline constexpr int kMaxDataRecSize = 64;  // the largest record of a data file

// ---------------------------------------------------------------------------
// Index files: the records are the pages of a B-tree of order 20
// ---------------------------------------------------------------------------
inline constexpr int kMaxKeyLen = 5;
inline constexpr int kPageItems = 40;
inline constexpr int kPageMinItems = kPageItems / 2;  // every page but the root

namespace page_layout {
inline constexpr int kItemCount = 0;  // 1 byte: items in use, 0..40
inline constexpr int kLeftPage = 1;   // int32: subtree before item 1; 0 in a leaf
inline constexpr int kFirstItem = 5;  // items 1..40 follow, ItemSize(K) bytes each
static_assert(kLeftPage == kItemCount + 1 && kFirstItem == kLeftPage + kI32Bytes);
}  // namespace page_layout

namespace item_layout {
inline constexpr int kDataRef = 0;    // int32: record of the data file
inline constexpr int kRightPage = 4;  // int32: subtree after this item; 0 in a leaf
inline constexpr int kKeyLength = 8;  // 1 byte: 0..K
inline constexpr int kKeyChars = 9;   // K bytes, beyond the length undefined
static_assert(kRightPage == kDataRef + kI32Bytes && kKeyLength == kRightPage + kI32Bytes &&
              kKeyChars == kKeyLength + 1);
}  // namespace item_layout

inline constexpr int ItemSize(int key_length) { return item_layout::kKeyChars + key_length; }
inline constexpr int PageLength(int key_length) {
  return page_layout::kFirstItem + kPageItems * ItemSize(key_length);
}
inline constexpr int kMaxItemBytes = ItemSize(kMaxKeyLen);
inline constexpr int kMaxPageLength = PageLength(kMaxKeyLen);
static_assert(kMaxPageLength == 565, "the page of both waypoint indexes: (5 + 9) * 40 + 5 bytes");

}  // namespace aero
