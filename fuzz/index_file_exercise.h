// What the index fuzzer does with an index file, shared with the unit test that
// replays the inputs it found: opened and used as the waypoint lists and the
// index rebuild use it, then keys added and deleted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/keyindex.h"
#include "store/store.h"

namespace aero::fuzzing {

inline void ExerciseIndexFile(Store& store, const std::filesystem::path& file, bool duplicates) {
  KeyIndex index;
  OpenIndex(store, index, file, 5, duplicates ? kDuplicateKeys : kUniqueKeys);
  std::int32_t ref = 0;
  std::string key;
  for (int n = 0; n < 2000 && NextKey(index, ref, key); ++n) {
  }
  ResetIndex(index);
  for (int n = 0; n < 50 && PrevKey(index, ref, key); ++n) {
  }
  for (const char* probe : {"A", "KPHX", "ZZZZZ", ""}) {
    key = probe;
    FindKey(index, ref, key);
    key = probe;
    SearchKey(index, ref, key);
  }
  for (int n = 0; n < 60; ++n) {
    key = std::string(1, static_cast<char>('A' + n % 26)) + std::to_string(n);
    ref = n + 1;
    AddKey(index, ref, key);
  }
  for (int n = 0; n < 60; n += 2) {
    key = std::string(1, static_cast<char>('A' + n % 26)) + std::to_string(n);
    ref = n + 1;
    DeleteKey(index, ref, key);
  }
  CloseIndex(index);
}

}  // namespace aero::fuzzing
