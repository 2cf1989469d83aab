// The free chain of a record file (recfile.h) followed through the records as
// they lie, sound or not: the one walk along it for the readers of a file's
// bytes, the waypoint check (which names where the chain goes wrong) and the data
// tool (which passes over the free records to the ones in use).
//
// A walk never trusts a link: it follows none outside the file and none back to
// a record it has reached, so that any bytes end it after each record once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace aero {

// How a walk along the chain ended.
enum class ChainEnd {
  kEnd,          // at a link of -1
  kOutsideFile,  // at a link that names no record of the file
  kLoop,         // at a link back to a record on the chain already
  kTaken,        // at a link to a record the caller knows to be in use
  kUnreadable,   // at a record whose link cannot be read
};

struct FreeChainWalk {
  std::vector<bool> free;   // by record number: reached along the chain
  std::int32_t length = 0;  // the records reached
  ChainEnd end = ChainEnd::kEnd;
  // The record whose link ended the walk, 0 for the header's; for kUnreadable
  // the record whose link cannot be read.
  std::int32_t from = 0;
  std::int32_t to = 0;  // the record that link names (not for kEnd and kUnreadable)
};

// The link of free record `record`; nullopt when it cannot be read.
using LinkReader = std::function<std::optional<std::int32_t>(std::int32_t record)>;

// Follows the chain from `first` (the header's first free record) in a file of
// `records` records, the header included. `taken`, when given, names records
// known to be in use (the pages of an index's tree): the chain ends before one.
FreeChainWalk WalkFreeChain(std::int32_t first, std::int32_t records, const LinkReader& link,
                            const std::function<bool(std::int32_t)>& taken = {});

// The same for a whole file of `record_length`-byte records in memory.
FreeChainWalk WalkFreeChain(std::span<const std::uint8_t> file, int record_length);

}  // namespace aero
