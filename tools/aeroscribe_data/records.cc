/*
 * Finds waypoint records that share an identifier, prints them by number, and deletes one record
 * by its number. FindSharedIdents groups the stored records and PrintSharedIdents words the groups
 * for the terminal; other commands can use both. RunDelete checks the directory, takes the lock
 * unless it is a dry run, reads the records, looks the number up and only then deletes. The list
 * it read is not changed by the deletion, so the messages afterwards still draw on it.
 */
#include "tools/aeroscribe_data/records.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>

#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/import.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_lines.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTool = "aeroscribe-data";

// "record 7  KPHX   Phoenix Sky Hr  33  26.1 ..." as a terminal can take it.
std::string RecordLine(std::int32_t ref, const WaypointRec& rec) {
  std::string line = TerminalText(WptLineText(rec));
  // For a line of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // line is erased rather than an exception thrown.
  line.erase(line.find_last_not_of(' ') + 1);
  return "record " + std::to_string(ref) + "  " + line;
}

// "3 and 7", "3, 7 and 9".
std::string Numbers(const SharedIdent& shared) {
  std::string text;
  for (std::size_t i = 0; i < shared.records.size(); ++i) {
    if (i > 0) text += i + 1 == shared.records.size() ? " and " : ", ";
    text += std::to_string(shared.records[i].first);
  }
  return text;
}

// The number of records the data file holds after its header.
std::int32_t RecordsInFile(const fs::path& dir) {
  std::error_code ec;
  const auto size = fs::file_size(dir / kWptDataFileName, ec);
  // The header takes the room of one record, so a file ten record lengths long holds records 1 to
  // 9. The division drops an incomplete record at the end, and a size that cannot be read counts
  // as no records.
  return ec ? 0 : static_cast<std::int32_t>(size / kWaypointRecSize) - 1;
}

}  // namespace

std::vector<SharedIdent> FindSharedIdents(const StoredWaypoints& stored) {
  std::map<std::string, SharedIdent> by_ident;
  for (const auto& [ref, rec] : stored.records) {
    // The map puts the groups in identifier order, while the records of a group keep the order of
    // `stored`.
    SharedIdent& group = by_ident[rec.Ident];
    group.ident = rec.Ident;
    group.records.emplace_back(ref, rec);
  }
  std::vector<SharedIdent> shared;
  for (auto& [ident, group] : by_ident) {
    // Moving the group out is fine because the map is local and its key is a separate string.
    if (group.records.size() > 1) shared.push_back(std::move(group));
  }
  return shared;
}

void PrintSharedIdents(std::ostream& out, const std::vector<SharedIdent>& shared) {
  // Without this return the closing advice would be printed even with no record listed.
  if (shared.empty()) return;
  for (const SharedIdent& s : shared) {
    out << "  records " << Numbers(s) << " share the identifier \"" << TerminalText(s.ident)
        << "\"; an identifier reaches one record only:\n";
    for (const auto& [ref, rec] : s.records) out << "    " << RecordLine(ref, rec) << "\n";
  }
  out << "  keep the one you want and delete the other with '" << kTool
      << " delete --record N' (--dry-run first shows what would go)\n";
}

CLI::App* AddDeleteCommand(CLI::App& app, DeleteOptions& o) {
  CLI::App* command = app.add_subcommand(
      "delete", "Delete one record of WPTDATA.ASB by its number, such as one of two that share an identifier");
  command->add_option("--data-dir", o.data_dir, "Data directory (default: the current directory)");
  command->add_option("--record", o.record, "Number of the record, as check and rebuild name it")->required();
  command->add_flag("--dry-run", o.dry_run, "Show the record that would be deleted and write nothing");
  return command;
}

int RunDelete(const DeleteOptions& o, std::ostream& out, std::ostream& err) {
  const fs::path dir = o.data_dir;
  RequireDirectory(dir);
  if (!o.dry_run) RequireWritable(dir);
  // The program must not have the files open while they are changed; a dry run
  // only reads, as check does.
  std::optional<WaypointFilesLock> lock;
  if (!o.dry_run) {
    // The optional lives until the function returns, so the lock spans both the read and the
    // deletion, and the record found is the one deleted.
    lock.emplace(dir);
    BeforeReading(dir, "delete", err);
  } else {
    BeforeReadingIfFree(dir, "delete", err);
  }
  if (!FindWaypointFiles(dir).data) throw DataError("there is no " + std::string(kWptDataFileName) + " in " + dir.string());
  const StoredWaypoints stored = ReadStoredWaypoints(dir);
  const auto it = std::find_if(stored.records.begin(), stored.records.end(),
                               [&o](const auto& entry) { return entry.first == o.record; });
  if (it == stored.records.end()) {
    // The range is told only for a number outside it: with nine records, 12 gets the hint, while
    // 5, if not in use, is just called not in use.
    const std::int32_t in_file = RecordsInFile(dir);
    throw DataError("record " + std::to_string(o.record) + " of " + kWptDataFileName + " is not a waypoint in use" +
                    (o.record < 1 || o.record > in_file
                         ? " (the file holds records 1 to " + std::to_string(in_file) + ")"
                         : "") +
                    "; nothing was deleted");
  }
  const WaypointRec& rec = it->second;
  if (o.dry_run) {
    out << kTool << " delete (dry run: nothing written): would delete " << RecordLine(o.record, rec) << "\n";
    return kExitOk;
  }
  // The dry run has returned by now, so `lock` holds a value here; dereferencing it when empty
  // would be undefined.
  lock->KeepDirectoryOnly();
  DeleteStoredRecord(dir, o.record, stored);
  out << kTool << " delete: deleted " << RecordLine(o.record, rec) << "\n";
  // `stored` still lists the deleted record, hence the test of its number. With 3, 7 and 9 sharing
  // an identifier, deleting 7 names 3, the first other one in the list, and stops.
  for (const auto& [ref, other] : stored.records) {
    if (ref != o.record && other.Ident == rec.Ident) {
      out << "  \"" << TerminalText(rec.Ident) << "\" reaches record " << ref << "\n";
      break;
    }
  }
  return kExitOk;
}

}  // namespace aero::tools
