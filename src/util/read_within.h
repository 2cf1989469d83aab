// A file read whole only when its size fits its kind: a file of reports or a
// table of runways is never gigabytes, and one that is (a mistaken name, a
// device) must be refused before memory goes to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace aero {

// Reads the regular file `path` whole when it holds at most `limit` bytes, the
// size checked before reading; empty on success, else the reason ("it is
// larger than 16 MB, which no file of its kind is"). A pipe, a device or a
// directory is refused without reading from it.
std::string ReadTextWithin(const std::filesystem::path& path, std::uint64_t limit, std::string& content);

}  // namespace aero
