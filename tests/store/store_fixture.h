// Test helpers for the keyed file store: a Store in a fresh directory, raw file access, and an index-file reader written from the format
// alone (it shares no code with the store) that checks every tree invariant.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/keyindex.h"
#include "store/recfile.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "util/program_exit.h"

namespace aero::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::int32_t Le32(const Bytes& b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

inline void AppendLe32(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// A header record of length L, as the format describes it.
inline Bytes HeaderRecord(int L, std::int32_t first_free, std::int32_t free_count, std::int32_t root) {
  Bytes b;
  AppendLe32(b, first_free);
  AppendLe32(b, free_count);
  AppendLe32(b, root);
  b.push_back(static_cast<std::uint8_t>(L));
  b.push_back(static_cast<std::uint8_t>(L >> 8));
  b.resize(L, 0);
  return b;
}

struct StoreFixture : ::testing::Test {
  StoreFixture() : store(dir.path()) { store.clock = [this] { return now; }; }
  std::filesystem::path Path(const std::string& name) const { return dir.path() / name; }
  // Runs `body`, which must end in the fatal path; returns the exit code.
  template <class Body>
  int ExpectFatal(Body body) {
    try {
      body();
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    ADD_FAILURE() << "no fatal error";
    return -1;
  }
  std::string Report() const {
    Bytes b = ReadBytes(dir.path() / kStoreReportFile);
    return std::string(b.begin(), b.end());
  }

  TempDir dir;
  DateTime now{2026, 12, 23, 14, 30, 5};  // the report's time stamp
  Store store;
};

// Everything the raw reader learns about an index file; `problems` lists every
// broken invariant (empty for a sound file).
struct RawIndex {
  std::int32_t root = 0;
  int depth = 0;  // levels; 0 for an empty tree
  std::int32_t pages = 0;  // records after the header
  std::vector<std::pair<std::string, std::int32_t>> items;  // in order
  std::vector<std::string> problems;
};

inline RawIndex ReadRawIndex(const std::filesystem::path& path, int K, bool duplicates) {
  const Bytes file = ReadBytes(path);
  const int L = (K + 9) * 40 + 5;
  const int item_size = K + 9;
  RawIndex raw;
  auto problem = [&raw](const std::string& text) { raw.problems.push_back(text); };
  if (file.size() < static_cast<std::size_t>(L) || file.size() % L != 0) {
    problem("file size " + std::to_string(file.size()) + " is not a whole number of pages");
    return raw;
  }
  if ((file[12] | (file[13] << 8)) != L) problem("header record length");
  const std::int32_t records = static_cast<std::int32_t>(file.size() / L);
  raw.pages = records - 1;
  raw.root = Le32(file, 8);
  std::vector<int> seen(records, 0);
  int leaf_depth = -1;

  // Depth-first, in order; a page reached twice or out of range is reported.
  auto walk = [&](auto& self, std::int32_t page, int level) -> void {
    if (page < 1 || page >= records) return problem("page number " + std::to_string(page) + " out of range");
    if (seen[page]++) return problem("page " + std::to_string(page) + " reached twice");
    const std::size_t base = static_cast<std::size_t>(page) * L;
    const int count = file[base];
    const bool is_root = level == 1;
    if (count > 40 || (is_root && count < 1) || (!is_root && count < 20)) {
      problem("page " + std::to_string(page) + " holds " + std::to_string(count) + " items");
    }
    const std::int32_t left = Le32(file, base + 1);
    if (left == 0) {
      if (leaf_depth < 0) leaf_depth = level;
      if (leaf_depth != level) problem("leaves at depths " + std::to_string(leaf_depth) + " and " + std::to_string(level));
    } else {
      self(self, left, level + 1);
    }
    for (int i = 1; i <= count && i <= 40; ++i) {
      const std::size_t item = base + 5 + static_cast<std::size_t>(i - 1) * item_size;
      const int len = file[item + 8];
      if (len > K) problem("key length " + std::to_string(len));
      raw.items.emplace_back(std::string(reinterpret_cast<const char*>(&file[item + 9]), std::min(len, K)),
                             Le32(file, item));
      const std::int32_t right = Le32(file, item + 4);
      if ((right == 0) != (left == 0)) problem("page " + std::to_string(page) + " mixes leaf and inner items");
      if (right != 0) self(self, right, level + 1);
    }
  };
  if (raw.root != 0) walk(walk, raw.root, 1);
  raw.depth = leaf_depth < 0 ? 0 : leaf_depth;

  for (std::size_t i = 1; i < raw.items.size(); ++i) {
    const auto& a = raw.items[i - 1];
    const auto& b = raw.items[i];
    const bool ordered = duplicates ? a < b : a.first < b.first;
    if (!ordered) problem("items out of order at " + std::to_string(i) + ": " + a.first + " then " + b.first);
  }

  // Every page is in the tree or on the free chain, exactly once.
  std::int32_t free_pages = 0;
  for (std::int32_t p = Le32(file, 0); p != -1; p = Le32(file, static_cast<std::size_t>(p) * L)) {
    if (p < 1 || p >= records || seen[p]) {
      problem("free chain reaches page " + std::to_string(p));
      break;
    }
    seen[p] = 1;
    ++free_pages;
  }
  if (free_pages != Le32(file, 4)) problem("free count " + std::to_string(Le32(file, 4)) + " but chain of " + std::to_string(free_pages));
  for (std::int32_t p = 1; p < records; ++p) {
    if (!seen[p]) problem("page " + std::to_string(p) + " neither in the tree nor free");
  }
  return raw;
}

}  // namespace aero::testing
