// An index file of arbitrary bytes, opened and used as the waypoint lists and the
// index rebuild use it (index_file_exercise.h): every damage must end in the
// store's fatal-error path (ProgramExit), never in a crash, a hang or a read
// outside the file's pages. Inputs that once got past the checks are kept in
// fuzz/corpus/index_file_fuzz/ and replayed by the store's unit tests.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "index_file_exercise.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool duplicates = data[0] & 1;
  const std::filesystem::path file = Dir() / "INDEX.ASB";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  // The smallest cache: cheap to make for every input, and pages are evicted.
  aero::Store store(Dir(), aero::kMinPageCacheSlots);
  try {
    aero::fuzzing::ExerciseIndexFile(store, file, duplicates);
  } catch (const aero::ProgramExit&) {
    // A damaged file, reported through the fatal-error path: the right answer.
  }
  return 0;
}
