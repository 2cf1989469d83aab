// A read-only structural check of the waypoint database: WPTDATA.ASB, WPTID.ASB
// and WPTNAME.ASB, read as raw bytes from the formats of the keyed store, so that
// it finds what the store itself would trip over. It never opens the files for
// writing and takes no lock, so it can look at the files of a running program
// (which may then hold changes not yet on disk).
//
// What it checks:
//   data file   size a whole number of 64-byte records, the header (record length,
//               no index root, zero padding), the free chain (in range, no loop,
//               its length equal to the free count), the string length bytes of
//               every record in use
//   each index  size a whole number of pages, the header, every page reached from
//               the root once only, 1..40 items in the root and 20..40 in every
//               other page, leaf and inner pages not mixed, all leaves at one
//               depth, keys of 0..5 characters in ascending order (equal name keys
//               by record number), the free chain, no page neither in the tree
//               nor free
//   together    every index entry names a record in use whose identifier (or
//               first five characters of the name) is the entry's key; every
//               record in use is reachable by its identifier and by its name,
//               except where records share an identifier: each record after
//               the first that holds it is named once (`shares_ident_with`),
//               and the index reaching one of them is enough
//
// A record with a non-zero Status off the free chain is not reported: the store
// leaves records freed since its last header write that way after a crash, and
// they lose nothing.
#pragma once

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aero {

struct CheckFinding {
  std::string file;     // "WPTID.ASB"
  std::string where;    // "page 12", "record 40", "header", "free chain"
  std::string problem;  // "holds 0 items (20 to 40 expected)"
  // For a record in use whose identifier a lower-numbered record in use holds
  // too: that record's number. No rebuild mends this; one of them must go.
  std::int32_t shares_ident_with = 0;
  // The last finding of a check that found more than it keeps: how many more
  // there are, which it stands for.
  std::int64_t more = 0;
  bool operator==(const CheckFinding&) const = default;
};

// The largest data file: its records are numbered with 32 bits.
inline constexpr std::uint64_t kMaxWptDataFileBytes = std::uint64_t{INT32_MAX} * 64;

// Every problem of WPTDATA.ASB, WPTID.ASB and WPTNAME.ASB in `dir`; empty when
// sound. The files are read in pieces, never whole; running out of memory for
// what the check keeps of a huge file throws OutOfMemory naming the file.
std::vector<CheckFinding> CheckWaypointDatabase(const std::filesystem::path& dir);
// The same for three files named apart (copies being prepared under other names);
// findings name each file by its own file name.
std::vector<CheckFinding> CheckWaypointFiles(const std::filesystem::path& data, const std::filesystem::path& id_index,
                                             const std::filesystem::path& name_index);

// "WPTID.ASB, page 12: holds 0 items (20 to 40 expected)"
std::string FindingText(const CheckFinding& finding);

// A text of the files (code page 437) as a terminal can take it: the PC's
// letters and signs in UTF-8, every control byte, DEL and the invisible 255 as
// \xNN, so that no damaged byte ever reaches the terminal as it is.
std::string TerminalText(std::string_view cp437);

}  // namespace aero
