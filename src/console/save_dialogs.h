// The dialogs every table file shares: its reading at start-up with the box about
// a damaged file, the save question when a maintenance module is left with unsaved
// changes, and the save itself with its progress line and, when it fails, the
// message box naming the reason.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "console/session.h"
#include "util/textfile.h"

namespace aero {

// How the damaged-file box names a table: its file, one record and several, and
// the table that must be saved to rewrite the file.
struct TableNames {
  const char* file;
  const char* record;
  const char* records;
  const char* table;
};

// Reads the table's file from the data directory and hands its content to
// `parse`; a damaged file is reported in the damaged-file box (with a key wait).
// False, with nothing parsed, when the file cannot be read: the caller shows its
// own missing-file box.
bool LoadTableFile(Session& session, const TableNames& names,
                   const std::function<TableReadReport(std::string)>& parse);

// "Records have been added, deleted, or changed." and one key: true for S or s.
bool AskToSaveChangedFile(Console& con);

// Shows `title` and "One moment, please....", writes `content` atomically to
// `path`; on failure a message box headed `failure_heading` gives the reason.
// Returns whether the file was written.
bool SaveTableFile(Console& con, std::string_view title, const std::filesystem::path& path,
                   std::string_view content, const std::string& failure_heading);

}  // namespace aero
