/*
 * Opens, checks, reads, writes and closes the record file and its two key indexes as one set.
 * Opening comes first; when it reports that an index was made, the caller has to fill it, since
 * nothing here rebuilds keys. GetWaypoint judges the raw bytes before decoding them, while
 * PutWaypoint and AddWaypoint touch the record file alone and leave the keys to the caller.
 * WaypointDataFileProblem works from a path with a descriptor of its own, so it needs no open
 * store.
 */
#include "waypoints/wpt_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "store/coding.h"
#include "store/store.h"
#include "util/fd.h"

namespace aero {

namespace {

// Moves a damaged index out of the way under a name not yet taken; the name
// used, or "" when it cannot be moved (opening it is then fatal, as before).
std::string KeepAside(const std::filesystem::path& path) {
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = path.string() + ".DAMAGED" + (n == 1 ? "" : "." + std::to_string(n));
    std::error_code ec;
    // The link itself is looked at, not what it leads to, so a dangling link also counts as a
    // taken name.
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    // link + unlink, not rename: rename would replace a file made in between.
    if (::link(path.c_str(), aside.c_str()) != 0) {
      // Another program took the name after the look above: go on to the next number.
      if (errno == EEXIST) continue;
      return {};
    }
    ::unlink(path.c_str());
    return aside.filename().string();
  }
  return {};
}

// Opens an index, or makes it empty when it does not exist or its header is
// damaged (kept aside first); true if made.
bool OpenOrMakeIndex(Store& store, KeyIndex& index, const std::filesystem::path& path, bool duplicates,
                     std::vector<std::string>* kept_aside) {
  // Probed before opening, because a damaged index moved aside leaves its name free, and the
  // failed open below then leads to a new one.
  if (ProbeIndexHeader(path, kWptKeyLen) == IndexHeader::kDamaged) {
    if (std::string aside = KeepAside(path); !aside.empty() && kept_aside != nullptr) kept_aside->push_back(aside);
  }
  OpenIndex(store, index, path, kWptKeyLen, duplicates);
  if (store.StoreOK) return false;
  MakeIndex(store, index, path, kWptKeyLen, duplicates);
  FlushIndex(index);
  return true;
}

}  // namespace

bool OpenWaypointFiles(Store& store, WaypointFiles& wpt, const std::filesystem::path& dir,
                       const std::function<void()>& creating_data_file, std::vector<std::string>* kept_aside) {
  const auto data_path = dir / kWptDataFileName;
  OpenFile(store, wpt.WptFile, data_path, kWaypointRecSize);
  // StoreOK tells how the latest store call went, so it is read before another call can change it.
  if (!store.StoreOK) {
    if (creating_data_file) creating_data_file();
    MakeFile(store, wpt.WptFile, data_path, kWaypointRecSize);
    // Without its data file the program cannot run: say which file and why.
    if (!store.StoreOK) {
      StoreOperation op(store, "MakeFile");
      StoreFatalForErrno(store, store.StoreErrno, store.StoreError, data_path.string());
    }
    FlushFile(wpt.WptFile);
  }
  // Each result goes into its own variable: joined in one || expression, a made identifier index
  // would keep the name index from being opened.
  const bool id_made = OpenOrMakeIndex(store, wpt.WptIdIndex, dir / kWptIdFileName, kUniqueKeys, kept_aside);
  const bool name_made = OpenOrMakeIndex(store, wpt.WptNameIndex, dir / kWptNameFileName, kDuplicateKeys, kept_aside);
  ResetIndex(wpt.WptIdIndex);
  ResetIndex(wpt.WptNameIndex);
  return id_made || name_made;
}

bool WptIndexesReachEveryRecord(WaypointFiles& wpt) {
  const std::optional<std::int64_t> ids = CountIndexKeys(wpt.WptIdIndex);
  const std::optional<std::int64_t> names = CountIndexKeys(wpt.WptNameIndex);
  ResetIndex(wpt.WptIdIndex);
  ResetIndex(wpt.WptNameIndex);
  // With 10 records in use, 9 name entries fail and 10 pass. A count without a value means the
  // index could not be walked whole.
  return ids.has_value() && names.has_value() && *names >= RecordsInUse(wpt.WptFile);
}

// The data file goes first, so that a stop in between leaves an added record without its keys, not
// a key naming an unwritten record.
void FlushWptFiles(WaypointFiles& wpt) {
  FlushFile(wpt.WptFile);
  FlushIndex(wpt.WptIdIndex);
  FlushIndex(wpt.WptNameIndex);
}

void CloseWptFiles(WaypointFiles& wpt) {
  CloseFile(wpt.WptFile);
  CloseIndex(wpt.WptIdIndex);
  CloseIndex(wpt.WptNameIndex);
}

bool GetWaypoint(WaypointFiles& wpt, std::int32_t ref, WaypointRec& rec) {
  const std::int32_t count = RecordCount(wpt.WptFile);
  std::string problem;
  WaypointBytes bytes{};
  // Record 0 is the header, so a count of 5 means records 1 to 4.
  if (ref < 1 || ref >= count) {
    problem = "an index names record " + std::to_string(ref) + ", but the file holds records 1 to " +
              std::to_string(count - 1);
  } else {
    GetRec(wpt.WptFile, ref, bytes);
    problem = WaypointRecordProblem(bytes, count);
  }
  if (problem.empty()) {
    rec = DecodeWaypoint(bytes);
    return true;
  }
  // Whatever rec held before is dropped, so callers that ignore the result, as FindWaypoint does,
  // still fail their Status test.
  rec = WaypointRec{};
  rec.Status = -1;
  if (wpt.damaged_record) wpt.damaged_record(ref, problem);
  return false;
}

std::string WaypointDataFileProblem(const std::filesystem::path& data_file) {
  UniqueFd fd(::open(data_file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};  // opening it says what is wrong
  std::uint8_t header[14] = {};
  if (st.st_size < kWaypointRecSize ||
      ::pread(fd.Get(), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
    return "it is shorter than its header";
  }
  // The header takes one record length too: a size of 5 lengths and 7 bytes gives count 5, rest 7
  // and 4 whole records.
  const std::int64_t count = st.st_size / kWaypointRecSize;
  if (const auto rest = st.st_size % kWaypointRecSize; rest != 0) {
    return "it ends in " + std::to_string(rest) + " bytes of a record cut short (" +
           std::to_string(count - 1) + " whole records)";
  }
  if (GetU16(header + 12) != kWaypointRecSize) return {};  // the store refuses it when opened
  const std::int32_t first_free = GetI32(header);
  const std::int32_t free_count = GetI32(header + 4);
  if (free_count < 0 || free_count >= count) {
    return "its header counts " + std::to_string(free_count) + " free records in a file of " +
           std::to_string(count - 1);
  }
  // -1 stands for an empty chain; 0 is refused, being the header's own place.
  if (first_free != -1 && (first_free < 1 || first_free >= count)) {
    return "its header's free chain starts at record " + std::to_string(first_free) + ", outside the file of " +
           std::to_string(count - 1);
  }
  return {};
}

void PutWaypoint(RecFile& file, std::int32_t ref, const WaypointRec& rec) {
  const WaypointBytes bytes = EncodeWaypoint(rec);
  PutRec(file, ref, bytes);
}

void AddWaypoint(RecFile& file, std::int32_t& ref, const WaypointRec& rec) {
  const WaypointBytes bytes = EncodeWaypoint(rec);
  AddRec(file, ref, bytes);
}

}  // namespace aero
