// IMPORTED.CSV beside the waypoint database: the identifiers that `import` took
// from public data or from an EFB's flight plan, with the Garmin type and country
// code they came with. Every other waypoint of the database is the pilot's own
// (typed in on the waypoint screens, or a point of an imported GPX route), which
// an FPL export gives as a USER WAYPOINT.
//
//   ident,fpl_type,country_code
//   KPHX,AIRPORT,
//   PXR,VOR,K2
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "waypoints/wpt_record.h"

namespace aero::tools {

inline constexpr const char* kOriginsFileName = "IMPORTED.CSV";

struct WaypointOrigin {
  std::string fpl_type;  // AIRPORT, VOR, NDB, INT
  std::string country;   // two characters, or empty when the source does not tell
};

// The list names every waypoint imported, a line each of some 20 bytes, and
// each import adds its own again: this is room for millions of lines.
inline constexpr std::uint64_t kMaxOriginsFileBytes = std::uint64_t{128} << 20;

struct WaypointOrigins {
  bool present = false;  // the file exists (a database imported before it was kept has none)
  std::map<std::string, WaypointOrigin> by_ident;
  // What is wrong with the file, each problem with its line ("line 7: the
  // identifier ... is longer than 5 characters"); such a line is left out.
  std::vector<std::string> problems;
  bool unreadable = false;  // the file cannot be read, or is too large: its one problem says why
};

// The list of `dir`; an absent file gives an empty list with `present` false.
// Damaged lines are left out and named in `problems` (a file that cannot be
// read, or is larger than kMaxOriginsFileBytes, gives that one problem); of
// two lines of one identifier the later counts (an import appends its
// entries), and a last line without its line end (an append cut short, which
// the next append cuts off) is left out and is no problem.
WaypointOrigins ReadOrigins(const std::filesystem::path& dir);

// The list of `dir` as ReadOrigins reads it, read a piece at a time and kept by
// the caller: `each` is given every sound line in the order of the file (so that
// a later line of an identifier comes after an earlier one); the result holds
// whether the list is present and its problems, and no entries.
// The file is read `piece_bytes` at a time (a megabyte: at a million
// waypoints the list is some 15 MB).
using OriginEach = std::function<void(std::string_view ident, std::string_view fpl_type, std::string_view country)>;
inline constexpr std::uint64_t kOriginsPieceBytes = std::uint64_t{1} << 20;
WaypointOrigins ScanOrigins(const std::filesystem::path& dir, const OriginEach& each,
                            std::uint64_t piece_bytes = kOriginsPieceBytes);

// The problems of the list of `dir`, as ReadOrigins finds them, without keeping
// its entries.
std::vector<std::string> OriginsProblems(const std::filesystem::path& dir);

// Refuses a damaged list with DataError before a command uses it or adds to
// it: the message names the file, its first problem and how to mend it, and
// ends with `nothing_done` ("Nothing was imported.").
void RequireSoundOrigins(const std::filesystem::path& dir, const std::string& nothing_done);
// The same for a command that only appends to the list: the heading and the
// last whole line, which the append continues, are read, not every line before
// them (which `check` and the FPL export read whole), so that its cost does not
// grow with the list. A line it cannot judge by itself, and any problem, go to
// RequireSoundOrigins, which names the first problem of the whole list.
void RequireSoundOriginsEnd(const std::filesystem::path& dir, const std::string& nothing_done);
// The same for the problems of a list read already (ScanOrigins).
void RefuseDamagedOrigins(const std::filesystem::path& dir, const std::vector<std::string>& problems,
                          const std::string& nothing_done);

// What the list may hold: a Garmin waypoint type of a navaid, airport or
// intersection (AIRPORT, VOR, NDB, INT, INT-VRP), and a country code of two
// letters or digits, or none.
bool IsListedFplType(std::string_view type);
bool IsCountryCode(std::string_view code);
// Writes the list atomically (with IMPORTED.CSV.BAK); throws DataError on failure.
void SaveOrigins(const std::filesystem::path& dir, const WaypointOrigins& origins);

// Adds the entries of the waypoints `positions` of `records` (encoded, from
// public data, in the database now) to the list of `dir`, without reading it:
// they are appended, in one write committed to disk, after a line cut short
// by an earlier append is cut off. A database without a list gets its first,
// saved atomically: of these waypoints when `database_was_new`, else of every
// waypoint in its data file (which came from public data as its export took it
// then). Throws DataError.
void AppendImportedOrigins(const std::filesystem::path& dir, const std::vector<WaypointBytes>& records,
                           const std::vector<std::size_t>& positions, bool database_was_new);

// The same entries made on a thread of their own while the caller writes the
// waypoint files, and written (Write) as AppendImportedOrigins writes them. The
// constructor takes what the lines need of the records (8 bytes a waypoint), so
// that the records can be given up before the lines are made (Start) and the
// indexes built. The records of one import hold each identifier once (the
// reader keeps the first of each), which lets the first list be sorted in place.
class ImportedOriginsLines {
 public:
  ImportedOriginsLines(const std::filesystem::path& dir, const std::vector<WaypointBytes>& records,
                       const std::vector<std::size_t>& positions, bool database_was_new);
  ~ImportedOriginsLines();
  ImportedOriginsLines(const ImportedOriginsLines&) = delete;
  ImportedOriginsLines& operator=(const ImportedOriginsLines&) = delete;

  // Begins to make the lines on a thread of their own.
  void Start();
  // Writes them (made first, when Start was not called). Throws DataError.
  void Write();

 private:
  std::filesystem::path dir_;
  bool database_was_new_;
  bool whole_list_expected_;  // no list to append to: the thread makes the first, whole
  std::vector<std::uint64_t> entries_;  // in the order of the positions
  std::future<std::string> made_;
};

// Appends `entries` to the list of `dir` as AppendImportedOrigins does; where
// there is no list, makes one of them alone.
void AppendOrigins(const std::filesystem::path& dir, const std::vector<std::pair<std::string, WaypointOrigin>>& entries);

// Where an append by AppendImportedOrigins or AppendOrigins would begin to
// change the list of `dir`: after its last whole line (a line cut short by an
// earlier append is cut off), or 0 when it would be written whole. What lies
// before stays as it is, so that a journal of the change keeps only the rest.
off_t OriginsChangeFrom(const std::filesystem::path& dir);

// The Garmin type of a record imported from public data: its navaid kind, else an airport.
std::string PublicFplType(const WaypointRec& rec);

}  // namespace aero::tools
