// The two dialogs every maintenance module shares around saving its table: the
// save question when the module is left with unsaved changes, and the save itself
// with its progress line and, when it fails, the message box naming the reason.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"

namespace aero {

// "Records have been added, deleted, or changed." and one key: true for S or s.
bool AskToSaveChangedFile(Console& con);

// Shows `title` and "One moment, please....", writes `content` atomically to
// `path`; on failure a message box headed `failure_heading` gives the reason.
// Returns whether the file was written.
bool SaveTableFile(Console& con, std::string_view title, const std::filesystem::path& path,
                   std::string_view content, const std::string& failure_heading);

}  // namespace aero
