#include "tools/aeroscribe_data/origins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/index_build.h"
#include "tools/aeroscribe_data/database.h"
#include "util/fd.h"

#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/import.h"
#include "util/atomic_save.h"
#include "util/format.h"
#include "util/textfile.h"

namespace aero::tools {

WaypointOrigins ReadOrigins(const std::filesystem::path& dir) {
  WaypointOrigins origins;
  std::string text;
  if (!ReadWholeFile(dir / kOriginsFileName, text)) return origins;
  origins.present = true;
  text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  CsvTable table(text, kOriginsFileName);
  if (!table.Require({"ident", "fpl_type", "country_code"}).empty()) return origins;
  CsvRow row;
  while (table.Next(row)) {
    if (!row.error.empty()) continue;
    const std::string ident = Trim(table.Field(row, "ident"));
    if (ident.empty()) continue;
    origins.by_ident[ident] = {Trim(table.Field(row, "fpl_type")), Trim(table.Field(row, "country_code"))};
  }
  return origins;
}

void SaveOrigins(const std::filesystem::path& dir, const WaypointOrigins& origins) {
  std::string text = "ident,fpl_type,country_code\n";
  for (const auto& [ident, origin] : origins.by_ident) {
    text += CsvField(ident) + "," + CsvField(origin.fpl_type) + "," + CsvField(origin.country) + "\n";
  }
  const SaveResult saved = SaveFileAtomically(dir / kOriginsFileName, text);
  if (!saved.ok) throw DataError("cannot write " + (dir / kOriginsFileName).string() + ": " + saved.reason);
}

namespace {

constexpr const char* kOriginsHeader = "ident,fpl_type,country_code\n";

std::string TypeOfComNav(std::string_view com_nav) {
  if (com_nav == "V") return "VOR";
  if (com_nav == "N") return "NDB";
  if (com_nav == "I") return "INT";
  return "AIRPORT";
}

// The line of a record imported from public data, from its bytes.
void AppendLine(std::string& text, const std::uint8_t* rec) {
  auto field = [rec](int offset, std::size_t capacity) {
    return std::string_view(reinterpret_cast<const char*>(rec + offset + 1), std::min<std::size_t>(rec[offset], capacity));
  };
  text += CsvField(field(wpt_offset::kIdent, kIdentLen));
  text += ',';
  text += TypeOfComNav(field(wpt_offset::kComNavType, kComNavTypeLen));
  text += ",\n";
}

// The length of the list's lines that are whole (ended by a line end), read
// from its end; -1 when it has none.
off_t WholeLinesLength(int fd, off_t size) {
  std::uint8_t block[4096];
  for (off_t end = size; end > 0;) {
    const off_t start = std::max<off_t>(0, end - static_cast<off_t>(sizeof block));
    const long n = ReadFully(fd, std::span(block, static_cast<std::size_t>(end - start)), start);
    if (n != end - start) return -1;
    for (long i = n - 1; i >= 0; --i) {
      if (block[i] == '\n') return start + i + 1;
    }
    end = start;
  }
  return -1;
}

// In identifier order, each identifier once (its first record), as the list
// has always been written whole: of the records `positions` when the database
// was new, else of the data file.
void SaveFirstList(const std::filesystem::path& dir, const std::vector<WaypointBytes>& records,
                   const std::vector<std::size_t>& positions, bool database_was_new) {
  std::vector<std::pair<std::uint64_t, const std::uint8_t*>> order;
  const auto take = [&order](const std::uint8_t* rec) {
    const std::string_view ident(reinterpret_cast<const char*>(rec + wpt_offset::kIdent + 1),
                                 std::min<std::size_t>(rec[wpt_offset::kIdent], kIdentLen));
    order.emplace_back(MakeIndexPair(ident, 0).packed, rec);
  };
  const std::vector<std::uint8_t> data_file = database_was_new ? std::vector<std::uint8_t>() : ReadDataFileBytes(dir);
  if (database_was_new) {
    for (const std::size_t at : positions) take(records[at].data());
  } else {
    ForEachWaypointInUse(data_file, [&take](std::int32_t, const std::uint8_t* rec) { take(rec); });
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text = kOriginsHeader;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || order[i].first != order[i - 1].first) AppendLine(text, order[i].second);
  }
  const SaveResult saved = SaveFileAtomically(dir / kOriginsFileName, text);
  if (!saved.ok) throw DataError("cannot write " + (dir / kOriginsFileName).string() + ": " + saved.reason);
}

}  // namespace

namespace {

// Appends `lines` to the list, after a line cut short by an earlier append is
// cut off; false, with nothing written, when there is no list with a whole
// heading line to append to.
bool AppendToList(const std::filesystem::path& dir, const std::string& lines) {
  const std::filesystem::path path = dir / kOriginsFileName;
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd && errno == ENOENT) return false;
  struct stat st {};
  const auto fail = [&path](int err) {
    throw DataError("cannot add to " + path.string() + ": " + std::strerror(err) +
                    " (the waypoints are in the database; an FPL export gives those not listed as user waypoints)");
  };
  if (!fd || ::fstat(fd.Get(), &st) != 0) fail(errno);
  const off_t whole = WholeLinesLength(fd.Get(), st.st_size);
  if (whole < 0) return false;
  if ((whole != st.st_size && ::ftruncate(fd.Get(), whole) != 0) || !WriteFully(fd.Get(), lines, whole) ||
      ::fsync(fd.Get()) != 0) {
    fail(errno);
  }
  if (const int err = fd.Close(); err != 0) fail(err);
  return true;
}

}  // namespace

off_t OriginsChangeFrom(const std::filesystem::path& dir) {
  UniqueFd fd(::open((dir / kOriginsFileName).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0) return 0;
  return std::max<off_t>(0, WholeLinesLength(fd.Get(), st.st_size));
}

void AppendImportedOrigins(const std::filesystem::path& dir, const std::vector<WaypointBytes>& records,
                           const std::vector<std::size_t>& positions, bool database_was_new) {
  std::string lines;
  lines.reserve(positions.size() * 20);
  for (const std::size_t at : positions) AppendLine(lines, records[at].data());
  if (!AppendToList(dir, lines)) SaveFirstList(dir, records, positions, database_was_new);
}

void AppendOrigins(const std::filesystem::path& dir, const std::vector<std::pair<std::string, WaypointOrigin>>& entries) {
  std::string lines;
  for (const auto& [ident, origin] : entries) {
    lines += CsvField(ident) + "," + CsvField(origin.fpl_type) + "," + CsvField(origin.country) + "\n";
  }
  if (AppendToList(dir, lines)) return;
  WaypointOrigins origins;
  for (const auto& [ident, origin] : entries) origins.by_ident[ident] = origin;
  SaveOrigins(dir, origins);
}

std::string PublicFplType(const WaypointRec& rec) { return TypeOfComNav(rec.ComNavType); }

}  // namespace aero::tools
