// Saving a data file so that a failure can never cost what is already on disk.
//
// SaveFileAtomically(NAME, content):
//   1. write the content to NAME.tmp and flush it to the disk (fsync);
//   2. keep the file as it was as NAME.BAK (a hard link, or a copy where links
//      are not possible), replacing an older NAME.BAK;
//   3. rename NAME.tmp over NAME, so NAME is at every moment either the old or the
//      new file, never a part of one; then flush the directory.
// On a failure NAME is left as it was, NAME.tmp is removed when this call made it,
// and the result names the file and the reason.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace aero {

struct SaveResult {
  bool ok = true;
  std::string reason;  // e.g. "cannot create ACFTDATA.ASB.tmp: Is a directory"
};

std::filesystem::path TempPathFor(const std::filesystem::path& path);    // NAME.tmp
std::filesystem::path BackupPathFor(const std::filesystem::path& path);  // NAME.BAK

SaveResult SaveFileAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace aero
