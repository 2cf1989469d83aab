// The runways kept for the airports of the waypoint database, RUNWAYS.ASB in
// the data directory: a text file of our own, lines ended by CR LF, saved
// atomically with RUNWAYS.ASB.BAK as every data file.
//
//   AEROSCRIBE RUNWAYS 1
//   241376<TAB><TAB>KSEZ<TAB>5132<TAB>100<TAB><TAB>1<TAB>0<TAB>03<TAB>34.84370041<TAB>...
//
// One runway a line: the 20 fields of OurAirports' runways.csv in its order,
// as the source wrote them, separated by tabs (which no field holds); an empty
// field is not known.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runways/runway.h"
#include "util/atomic_save.h"

namespace aero {

inline constexpr const char* kRunwaysFileName = "RUNWAYS.ASB";
// The runways of the whole world take some 10 MB; checked before the file is read.
inline constexpr std::uint64_t kMaxRunwaysFileBytes = 64u << 20;

std::string RunwaysFileText(const std::vector<Runway>& runways);

struct RunwaysFileRead {
  bool present = false;               // the file exists
  std::vector<Runway> runways;        // every line that reads, in order
  std::vector<std::string> problems;  // "line 4: le_heading_degT is not a number", or the file's own
};
RunwaysFileRead ParseRunwaysFile(std::string_view text);

// RUNWAYS.ASB of `dir`: no runways when there is none; a file too large, not a
// regular file or that cannot be read is a problem and gives no runways.
RunwaysFileRead LoadRunways(const std::filesystem::path& dir);
SaveResult SaveRunways(const std::filesystem::path& dir, const std::vector<Runway>& runways);

}  // namespace aero
