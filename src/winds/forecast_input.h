// Opening the files a forecast is read from, and the kept forecast: each must be
// a regular file within the size limit of its kind, seen by fstat before a byte
// of it is read, so that a pipe cannot block the reader, a device cannot feed it
// for ever and a file of gigabytes cannot take the machine's memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "util/fd.h"

namespace aero {

// `path` opened for reading. Throws WindsError naming the path: it cannot be
// opened, it is no regular file, or it is larger than `limit` bytes (the message
// then ends in `too_large`, e.g. ", which no FB bulletin is").
UniqueFd OpenForecastInput(const std::filesystem::path& path, std::uintmax_t limit, const std::string& too_large);

// The whole file, as OpenForecastInput checks it; of a file that grows while it
// is read, no more than `limit` + 1 bytes are read. Running out of memory is a
// WindsError naming the file as well.
std::string ReadForecastInput(const std::filesystem::path& path, std::uintmax_t limit, const std::string& too_large);

}  // namespace aero
