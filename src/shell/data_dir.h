// Claiming the data directory before anything in it is opened: one copy of the
// program at a time, and every data file writable, so that a pilot hears the real
// reason at once instead of a store error after the title screens.
#pragma once

#include <filesystem>
#include <string>

#include "util/fd.h"

namespace aero {

struct DataDirClaim {
  // Held for the whole run: a second copy on the same directory is refused.
  UniqueFd lock;
  // Empty when the directory can be used; otherwise what stands in the way, as
  // a line for the user ("the data directory /x is in use by another copy ...").
  std::string problem;
};

// Locks `dir` and checks that it and the data files in it (those that exist,
// followed through links) can be read and written.
DataDirClaim ClaimDataDirectory(const std::filesystem::path& dir);

}  // namespace aero
