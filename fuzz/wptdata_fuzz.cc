// A waypoint data file of arbitrary bytes (header and records), opened and walked
// as the program does: the start-up open, the index rebuild over every record,
// the list walk with each line drawn, an addition, a change and a deletion, the
// close. Every damage must end in the store's fatal-error path (ProgramExit),
// never in a crash, a hang or a read outside the file. Then the data tool's check
// reads the three files as they were left, and every finding is put in words.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "store/store.h"
#include "util/fd.h"
#include "util/program_exit.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_lines.h"
#include "waypoints/wpt_rebuild.h"
#include "waypoints/wpt_record.h"

namespace {

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("aero-fuzz-wpt-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// The input becomes the data file, rewritten in place and then cut to its size:
// emptying it first (O_TRUNC) would make ext4 write the file out at its close,
// a real disk write for every input.
void WriteInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = Dir() / aero::kWptDataFileName;
  aero::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (!fd || !aero::WriteFully(fd.Get(), std::span<const std::uint8_t>(data, size), 0) ||
      ::ftruncate(fd.Get(), static_cast<off_t>(size)) != 0) {
    std::perror(path.c_str());  // the harness cannot work without its file
    std::abort();
  }
}

void Exercise(aero::Store& store) {
  aero::WaypointFiles wpt;
  aero::OpenWaypointFiles(store, wpt, Dir());
  aero::ReplaceWptIndexes(wpt);  // the rebuild of the waypoint menu

  aero::WptListWalk walk;
  aero::StartWptList(wpt, walk, "");
  std::vector<aero::WaypointRec> page;
  // Two pages, the first as the screen shows its lines, the second as printed:
  // with inputs of at most 64 records (run_fuzzers.sh) most of them are drawn.
  for (int n = 0; n < 2 && aero::NextWptPage(wpt, walk, 19, page); ++n) {
    for (const aero::WaypointRec& rec : page) (void)aero::WptLineText(rec, n == 1);
  }
  aero::BackWptList(wpt, walk, 38);

  aero::WaypointRec rec;
  rec.Ident = "ZZFZ";
  rec.Name = "Fuzz Field";
  std::int32_t ref = 0;
  aero::AddWaypoint(wpt.WptFile, ref, rec);
  std::string id_key = rec.Ident, name_key = rec.Name;  // the key operations cut what they are given
  aero::AddKey(wpt.WptIdIndex, ref, id_key);
  aero::AddKey(wpt.WptNameIndex, ref, name_key);
  aero::GetWaypoint(wpt, ref, rec);
  rec.Name = "Fuzz Again";
  aero::PutWaypoint(wpt.WptFile, ref, rec);
  if (aero::RecordCount(wpt.WptFile) > 2) aero::DeleteRec(wpt.WptFile, 1);
  aero::AddWaypoint(wpt.WptFile, ref, rec);
  aero::CloseWptFiles(wpt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {aero::kWptIdFileName, aero::kWptNameFileName}) std::filesystem::remove(Dir() / name);
  WriteInput(data, size);
  // The smallest cache: cheap to make for every input, and pages are evicted.
  aero::Store store(Dir(), aero::kMinPageCacheSlots);
  try {
    Exercise(store);
  } catch (const aero::ProgramExit&) {
    // A damaged file, reported through the fatal-error path: the right answer.
  }
  for (const aero::CheckFinding& finding : aero::CheckWaypointDatabase(Dir())) (void)aero::FindingText(finding);
  return 0;
}
