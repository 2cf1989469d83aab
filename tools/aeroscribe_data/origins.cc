#include "tools/aeroscribe_data/origins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <cerrno>
#include <cstring>

#include "store/index_build.h"
#include "tools/aeroscribe_data/database.h"
#include "util/fd.h"

#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/import.h"
#include "util/atomic_save.h"
#include "util/bounded_read.h"
#include "util/format.h"

namespace aero::tools {

namespace {

// What an identifier of the database may hold: no blank and no control
// character (a pilot's own may hold the PC's letters, listed as they are stored).
bool IsIdentChar(char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) != 0x7F; }

// A field as a problem quotes it, no byte of it sent to the terminal raw.
std::string Shown(std::string_view field) {
  std::string text;
  for (const char c : field.substr(0, 20)) {
    const auto b = static_cast<unsigned char>(c);
    text += b >= 0x20 && b < 0x7F ? c : '?';
  }
  return "\"" + text + (field.size() > 20 ? "...\"" : "\"");
}

// What is wrong with one line of the list, empty when it is sound.
std::string LineProblem(const CsvTable& table, const CsvRow& row) {
  if (!row.error.empty()) return row.error;
  const std::string_view ident = table.Field(row, "ident"), type = table.Field(row, "fpl_type"),
                         country = table.Field(row, "country_code");
  if (ident.empty()) return "no identifier";
  if (ident.size() > kIdentLen) return "the identifier " + Shown(ident) + " is longer than 5 characters";
  if (!std::all_of(ident.begin(), ident.end(), IsIdentChar)) {
    return "the identifier " + Shown(ident) + " holds a blank or an unusual character";
  }
  if (!IsListedFplType(type)) return "the type " + Shown(type) + " is none of AIRPORT, VOR, NDB, INT, INT-VRP";
  if (!IsCountryCode(country)) return "the country code " + Shown(country) + " is not two letters or digits";
  return {};
}

// The line ends of `text` as the CSV reader counts them: CR LF, LF or a CR alone.
long LineEnds(std::string_view text) {
  long n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    n += text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
  }
  return n;
}

// Where the header line of `text` ends, after its line end; npos when it has none.
std::size_t HeaderEnd(std::string_view text) {
  std::size_t at = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
  const std::size_t end = text.find_first_of("\r\n", at);
  if (end == std::string_view::npos) return end;
  return end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
}

// Reads the lines of `header` + `slice` (the header the file's own, the slice
// lines of the file after `lines_before` line ends) into `origins`; false when
// the header is not the list's.
bool ParseSlice(std::string_view header, std::string_view slice, long lines_before, WaypointOrigins& origins,
                const OriginEach& each) {
  std::string text;
  text.reserve(header.size() + slice.size());
  text.append(header).append(slice);
  const long shift = lines_before - LineEnds(header);
  CsvTable table(text, kOriginsFileName);
  if (std::string missing = table.Require({"ident", "fpl_type", "country_code"}); !missing.empty()) {
    origins.problems.push_back(missing.substr(std::string_view(kOriginsFileName).size() + 1));
    return false;
  }
  CsvRow row;
  while (table.Next(row)) {
    if (const std::string why = LineProblem(table, row); !why.empty()) {
      origins.problems.push_back("line " + std::to_string(static_cast<long>(row.line) + shift) + ": " + why);
      continue;
    }
    if (each) each(table.Field(row, "ident"), table.Field(row, "fpl_type"), table.Field(row, "country_code"));
  }
  return true;
}

}  // namespace

// The file is cut into slices after a line end, each read with the header in
// front: as the whole file is read, as long as a slice holds no quote (which
// may hold a line end; the list's own lines never do). From a slice with one
// on, the rest of the file is read in one piece.
WaypointOrigins ScanOrigins(const std::filesystem::path& dir, const OriginEach& each, std::uint64_t piece_bytes) {
  WaypointOrigins origins;
  LimitedFile file(dir / kOriginsFileName, kMaxOriginsFileBytes);
  if (file.status().failure == ReadFailure::kMissing) return origins;
  origins.present = true;
  std::string pending, header;
  bool started = false;
  long lines_before = 0;
  const auto unreadable = [&origins](const ReadStatusOfFile& read) {
    origins.problems = {read.failure == ReadFailure::kError ? "cannot be read: " + read.reason : read.reason};
    origins.unreadable = true;
    return origins;
  };
  if (!file.status().ok()) return unreadable(file.status());
  while (!file.AtEnd()) {
    if (!file.ReadOn(pending, piece_bytes)) return unreadable(file.status());
    std::size_t cut = pending.rfind('\n');
    if (cut != std::string::npos && pending.find('"') < cut && !file.ReadOn(pending)) return unreadable(file.status());
    if (file.AtEnd()) {
      // A last line without its line end is an append cut short: left out.
      cut = pending.rfind('\n');
      pending.resize(cut == std::string::npos ? 0 : cut + 1);
    } else if (cut == std::string::npos || (!started && HeaderEnd(std::string_view(pending).substr(0, cut + 1)) == std::string::npos)) {
      continue;
    }
    const std::string_view slice(pending.data(), file.AtEnd() ? pending.size() : cut + 1);
    if (!ParseSlice(header, slice, lines_before, origins, each)) return origins;
    if (!started) {
      header = slice.substr(0, std::min(HeaderEnd(slice), slice.size()));
      // Read before a slice that may begin with a LF, a CR alone would take it for its own.
      if (!header.empty() && header.back() == '\r') header.back() = '\n';
    }
    started = true;
    lines_before += LineEnds(slice);
    pending.erase(0, slice.size());
  }
  return origins;
}

namespace {

// Reads the list of `dir`, its entries into `origins->by_ident` unless only its
// problems are wanted (`keep` false).
WaypointOrigins ParseOrigins(const std::filesystem::path& dir, bool keep) {
  std::map<std::string, WaypointOrigin> by_ident;
  WaypointOrigins origins = ScanOrigins(dir, [&](std::string_view ident, std::string_view type, std::string_view country) {
    if (keep) by_ident[std::string(ident)] = {std::string(type), std::string(country)};
  });
  // A list that cannot be read holds nothing.
  if (!origins.unreadable) origins.by_ident = std::move(by_ident);
  return origins;
}

}  // namespace

bool IsListedFplType(std::string_view type) {
  for (const char* known : {"AIRPORT", "VOR", "NDB", "INT", "INT-VRP"}) {
    if (type == known) return true;
  }
  return false;
}

bool IsCountryCode(std::string_view code) {
  const auto fits = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  return code.empty() || (code.size() == 2 && fits(code[0]) && fits(code[1]));
}

WaypointOrigins ReadOrigins(const std::filesystem::path& dir) { return ParseOrigins(dir, true); }

std::vector<std::string> OriginsProblems(const std::filesystem::path& dir) { return ParseOrigins(dir, false).problems; }

void RequireSoundOrigins(const std::filesystem::path& dir, const std::string& nothing_done) {
  RefuseDamagedOrigins(dir, NameFileWhenOutOfMemory(dir / kOriginsFileName, "read", [&dir] { return OriginsProblems(dir); }),
                       nothing_done);
}

void RefuseDamagedOrigins(const std::filesystem::path& dir, const std::vector<std::string>& problems,
                          const std::string& nothing_done) {
  if (problems.empty()) return;
  throw DataError(std::string(kOriginsFileName) + " in " + dir.string() + " is damaged (" + problems.front() +
                  (problems.size() > 1 ? "; " + std::to_string(problems.size() - 1) + " more" : "") +
                  "); 'aeroscribe-data check' names its problems: mend or remove the lines it names (a waypoint "
                  "not listed is exported as a user waypoint). " + nothing_done);
}

namespace {

// Whether `line` (without its line end) is a sound line of the list in its
// plain form: three fields without quotes or carriage returns. False says
// only that the whole reader has to decide.
bool PlainLineIsSound(std::string_view line) {
  if (line.find_first_of("\"\r") != std::string_view::npos) return false;
  const std::size_t first = line.find(',');
  const std::size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
  if (second == std::string_view::npos || line.find(',', second + 1) != std::string_view::npos) return false;
  const std::string_view ident = line.substr(0, first), type = line.substr(first + 1, second - first - 1),
                         country = line.substr(second + 1);
  return !ident.empty() && ident.size() <= kIdentLen && std::all_of(ident.begin(), ident.end(), IsIdentChar) &&
         IsListedFplType(type) && IsCountryCode(country);
}

// Whether the list's heading and its last whole line are sound as they stand,
// read from its two ends; false when the whole reader has to decide (an
// unusual heading, a quoted field, a file it cannot read here).
bool ListEndsLookSound(const std::filesystem::path& path) {
  constexpr std::string_view kHeading = "ident,fpl_type,country_code\n";
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) > kMaxOriginsFileBytes) {
    return false;
  }
  std::uint8_t heading[kHeading.size()];
  if (ReadFully(fd.Get(), heading, 0) != static_cast<long>(sizeof heading) ||
      std::string_view(reinterpret_cast<const char*>(heading), sizeof heading) != kHeading) {
    return false;
  }
  // The last line end and the one before it, within the last few kilobytes:
  // a line of the list is some 20 bytes.
  const off_t size = st.st_size, start = std::max<off_t>(0, size - 4096);
  std::string tail(static_cast<std::size_t>(size - start), '\0');
  if (ReadFully(fd.Get(), std::span(reinterpret_cast<std::uint8_t*>(tail.data()), tail.size()), start) !=
      static_cast<long>(tail.size())) {
    return false;
  }
  const std::size_t end = tail.rfind('\n');
  if (end == std::string::npos) return false;
  const std::size_t before = end == 0 ? std::string::npos : tail.rfind('\n', end - 1);
  const off_t line_start = before == std::string::npos ? start : start + static_cast<off_t>(before) + 1;
  if (line_start < static_cast<off_t>(kHeading.size())) return line_start == 0 && end + 1 == kHeading.size();
  if (before == std::string::npos) return false;
  return PlainLineIsSound(std::string_view(tail).substr(before + 1, end - before - 1));
}

}  // namespace

void RequireSoundOriginsEnd(const std::filesystem::path& dir, const std::string& nothing_done) {
  std::error_code ec;
  if (!std::filesystem::exists(dir / kOriginsFileName, ec) && !ec) return;
  if (ListEndsLookSound(dir / kOriginsFileName)) return;
  RequireSoundOrigins(dir, nothing_done);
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

// Whatever is not V, N or I, an empty field included, counts as an airport.
std::string TypeOfComNav(std::string_view com_nav) {
  if (com_nav == "V") return "VOR";
  if (com_nav == "N") return "NDB";
  if (com_nav == "I") return "INT";
  return "AIRPORT";
}

// A waypoint imported from public data as its line needs it, from its record's
// bytes: its identifier packed as the index keys pack it (which sorts as the
// identifiers; the low 16 bits are free) and the code of its type there.
constexpr const char* kListTypes[] = {"AIRPORT", "VOR", "NDB", "INT"};
constexpr std::uint64_t kListTypeBits = 0xFFFF;

std::uint64_t ListEntry(const std::uint8_t* rec) {
  auto field = [rec](int offset, std::size_t capacity) {
    return std::string_view(reinterpret_cast<const char*>(rec + offset + 1), std::min<std::size_t>(rec[offset], capacity));
  };
  const std::string type = TypeOfComNav(field(wpt_offset::kComNavType, kComNavTypeLen));
  std::uint64_t code = 0;
  while (type != kListTypes[code]) ++code;
  return MakeIndexPair(field(wpt_offset::kIdent, kIdentLen), 0).packed | code;
}

void AppendLine(std::string& text, std::uint64_t entry) {
  char ident[kIdentLen];
  const auto length = static_cast<std::size_t>((entry >> 16) & 7);
  for (std::size_t i = 0; i < length; ++i) ident[i] = static_cast<char>(entry >> (56 - 8 * i));
  text += CsvField(std::string_view(ident, length));
  text += ',';
  text += kListTypes[entry & kListTypeBits];
  text += ",\n";
}

std::string LinesOf(const std::vector<std::uint64_t>& entries) {
  std::string lines;
  lines.reserve(entries.size() * 16);
  for (const std::uint64_t entry : entries) AppendLine(lines, entry);
  return lines;
}

// The list whole: in identifier order, each identifier once, as the list has
// always been written whole. Sorts `entries` in place; of the entries of one
// identifier the first counts (`stable`), or, where the entries are known to
// hold each identifier once, they are sorted without the room a stable sort
// takes (a logic_error when they do not).
std::string WholeListOf(std::vector<std::uint64_t>& entries, bool stable) {
  const auto ident = [](std::uint64_t entry) { return entry >> 16; };
  if (stable) {
    std::stable_sort(entries.begin(), entries.end(), [&ident](std::uint64_t a, std::uint64_t b) { return ident(a) < ident(b); });
  } else {
    std::sort(entries.begin(), entries.end());
  }
  std::string text = kOriginsHeader;
  text.reserve(text.size() + entries.size() * 16);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && ident(entries[i]) == ident(entries[i - 1])) {
      if (!stable) throw std::logic_error("the imported waypoints hold an identifier twice");
      continue;
    }
    AppendLine(text, entries[i]);
  }
  return text;
}

std::vector<std::uint64_t> EntriesOf(const std::vector<WaypointBytes>& records, const std::vector<std::size_t>& positions) {
  std::vector<std::uint64_t> entries;
  entries.reserve(positions.size());
  for (const std::size_t at : positions) entries.push_back(ListEntry(records[at].data()));
  return entries;
}

void SaveList(const std::filesystem::path& dir, const std::string& text) {
  const SaveResult saved = SaveFileAtomically(dir / kOriginsFileName, text);
  if (!saved.ok) throw DataError("cannot write " + (dir / kOriginsFileName).string() + ": " + saved.reason);
}

// The length of the list's lines that are whole (ended by a line end), read
// from its end; -1 when it has none.
off_t WholeLinesLength(int fd, off_t size) {
  // Steps back from the end one block at a time, so a long list costs one read when its last line
  // is short. A file of 10000 bytes would be read as 5904 to 10000, then 1808 to 5904, then 0 to
  // 1808.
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
  // An empty file ends here too, as the loop does not run for it.
  return -1;
}

// The first list of a database that had none: of the entries when the database
// was new, else of every waypoint in its data file.
std::string FirstList(const std::filesystem::path& dir, const std::vector<std::uint64_t>& entries, bool database_was_new) {
  std::vector<std::uint64_t> stored;
  if (database_was_new) {
    stored = entries;
    return WholeListOf(stored, true);
  }
  ForEachWaypointInUse(ReadDataFileBytes(dir), [&stored](std::int32_t, const std::uint8_t* rec) { stored.push_back(ListEntry(rec)); });
  return WholeListOf(stored, true);
}

}  // namespace

namespace {

// Appends the lines that `lines()` gives to the list, after a line cut short by
// an earlier append is cut off; false, with nothing written (and no lines
// asked for), when there is no list with a whole heading line to append to.
template <class Lines>
bool AppendToList(const std::filesystem::path& dir, const Lines& lines) {
  const std::filesystem::path path = dir / kOriginsFileName;
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd && errno == ENOENT) return false;
  struct stat st {};
  // The list is written inside the command's change: a failure undoes it all.
  const auto fail = [&path](int err) {
    throw DataError("cannot add to " + path.string() + ": " + std::strerror(err) + "; the database is unchanged");
  };
  if (!fd || ::fstat(fd.Get(), &st) != 0) fail(errno);
  const off_t whole = WholeLinesLength(fd.Get(), st.st_size);
  if (whole < 0) return false;
  if ((whole != st.st_size && ::ftruncate(fd.Get(), whole) != 0) || !WriteFully(fd.Get(), lines(), whole) ||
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
  const std::vector<std::uint64_t> entries = EntriesOf(records, positions);
  if (!AppendToList(dir, [&entries] { return LinesOf(entries); })) SaveList(dir, FirstList(dir, entries, database_was_new));
}

ImportedOriginsLines::ImportedOriginsLines(const std::filesystem::path& dir, const std::vector<WaypointBytes>& records,
                                           const std::vector<std::size_t>& positions, bool database_was_new)
    : dir_(dir),
      database_was_new_(database_was_new),
      // The list stays as it is until Write: the waypoint files' lock is held.
      whole_list_expected_(database_was_new && OriginsChangeFrom(dir) == 0),
      entries_(EntriesOf(records, positions)) {}

ImportedOriginsLines::~ImportedOriginsLines() {
  // Lines never made need not be made now.
  if (made_.valid() && made_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred) made_.wait();
}

void ImportedOriginsLines::Start() {
  if (made_.valid()) return;
  // Where the system gives no thread (a limit on processes), the lines are
  // made in Write instead.
  made_ = std::async(std::launch::async | std::launch::deferred, [this] {
    if (!whole_list_expected_) return LinesOf(entries_);
    std::string list = WholeListOf(entries_, false);
    std::vector<std::uint64_t>().swap(entries_);  // the list made stands for them
    return list;
  });
}

void ImportedOriginsLines::Write() {
  Start();
  std::string made = made_.get();
  if (!whole_list_expected_) {
    if (AppendToList(dir_, [&made]() -> const std::string& { return made; })) return;
    SaveList(dir_, FirstList(dir_, entries_, database_was_new_));
    return;
  }
  // No list was there to append to when the lines were made, and none can
  // have come since; were one there, the same entries are appended (sorted
  // now, each identifier once).
  if (!AppendToList(dir_, [&made] { return made.substr(std::string_view(kOriginsHeader).size()); })) SaveList(dir_, made);
}

void AppendOrigins(const std::filesystem::path& dir, const std::vector<std::pair<std::string, WaypointOrigin>>& entries) {
  std::string lines;
  for (const auto& [ident, origin] : entries) {
    lines += CsvField(ident) + "," + CsvField(origin.fpl_type) + "," + CsvField(origin.country) + "\n";
  }
  if (AppendToList(dir, [&lines]() -> const std::string& { return lines; })) return;
  WaypointOrigins origins;
  for (const auto& [ident, origin] : entries) origins.by_ident[ident] = origin;
  SaveOrigins(dir, origins);
}

// Shares its mapping with the appended lines, so the type given here agrees with the one in the
// list.
std::string PublicFplType(const WaypointRec& rec) { return TypeOfComNav(rec.ComNavType); }

}  // namespace aero::tools
