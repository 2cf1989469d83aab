#include "store/free_chain.h"

#include <algorithm>

#include "store/coding.h"
#include "store/recfile.h"

namespace aero {

FreeChainWalk WalkFreeChain(std::int32_t first, std::int32_t records, const LinkReader& link,
                            const std::function<bool(std::int32_t)>& taken) {
  FreeChainWalk walk;
  walk.free.assign(static_cast<std::size_t>(std::max(records, 0)), false);
  std::int32_t from = 0;  // the record whose link names p
  for (std::int32_t p = first; p != -1;) {
    const ChainEnd end = p < 1 || p >= records ? ChainEnd::kOutsideFile
                         : walk.free[p]        ? ChainEnd::kLoop
                         : taken && taken(p)   ? ChainEnd::kTaken
                                               : ChainEnd::kEnd;
    if (end != ChainEnd::kEnd) {
      walk.end = end;
      walk.from = from;
      walk.to = p;
      return walk;
    }
    walk.free[p] = true;
    ++walk.length;
    const std::optional<std::int32_t> next = link(p);
    if (!next) {
      walk.end = ChainEnd::kUnreadable;
      walk.from = p;
      return walk;
    }
    from = p;
    p = *next;
  }
  walk.from = from;
  return walk;
}

FreeChainWalk WalkFreeChain(std::span<const std::uint8_t> file, int record_length) {
  const std::size_t length = static_cast<std::size_t>(record_length);
  const auto records = static_cast<std::int32_t>(std::min<std::size_t>(file.size() / length, static_cast<std::size_t>(kMaxRecordCount)));
  if (records < 1) return {};
  return WalkFreeChain(GetI32(file.data() + file_header::kFirstFree), records, [&](std::int32_t p) {
    return std::optional<std::int32_t>(GetI32(file.data() + static_cast<std::size_t>(p) * length + kFreeLinkOffset));
  });
}

}  // namespace aero
