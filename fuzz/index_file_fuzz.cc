// An index file of arbitrary bytes, opened and used as the waypoint lists and the
// index rebuild use it: every damage must end in the store's fatal-error path
// (ProgramExit), never in a crash, a hang or a read outside the file's pages.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/keyindex.h"
#include "store/store.h"
#include "util/program_exit.h"

namespace {

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("aero-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void Exercise(aero::Store& store, const std::filesystem::path& file, bool duplicates) {
  aero::KeyIndex index;
  aero::OpenIndex(store, index, file, 5, duplicates ? 1 : 0);
  std::int32_t ref = 0;
  std::string key;
  for (int n = 0; n < 2000 && aero::NextKey(index, ref, key); ++n) {
  }
  aero::ResetIndex(index);
  for (int n = 0; n < 50 && aero::PrevKey(index, ref, key); ++n) {
  }
  for (const char* probe : {"A", "KPHX", "ZZZZZ", ""}) {
    key = probe;
    aero::FindKey(index, ref, key);
    key = probe;
    aero::SearchKey(index, ref, key);
  }
  for (int n = 0; n < 60; ++n) {
    key = std::string(1, static_cast<char>('A' + n % 26)) + std::to_string(n);
    ref = n + 1;
    aero::AddKey(index, ref, key);
  }
  for (int n = 0; n < 60; n += 2) {
    key = std::string(1, static_cast<char>('A' + n % 26)) + std::to_string(n);
    ref = n + 1;
    aero::DeleteKey(index, ref, key);
  }
  aero::CloseIndex(index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool duplicates = data[0] & 1;
  const std::filesystem::path file = Dir() / "INDEX.ASB";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  aero::Store store(Dir());
  try {
    Exercise(store, file, duplicates);
  } catch (const aero::ProgramExit&) {
    // A damaged file, reported through the fatal-error path: the right answer.
  }
  return 0;
}
