// The records of WPTDATA.ASB by their numbers. Two records in use may hold one
// identifier (written by another program, or added while the index was lost);
// the identifier index reaches one of them only, so no rebuild makes both
// reachable, and the waypoint menu's change and delete reach only that one.
// Here the records are named by number, and `delete --record N` frees one of
// them, so that the pilot keeps the one he wants.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/aeroscribe_data/database.h"
#include "waypoints/wpt_record.h"

namespace CLI {
class App;
}

namespace aero::tools {

struct SharedIdent {
  std::string ident;
  std::vector<std::pair<std::int32_t, WaypointRec>> records;  // two or more, in record order
};
// Every identifier that more than one record in use holds, in identifier order.
std::vector<SharedIdent> FindSharedIdents(const StoredWaypoints& stored);

// The records of each shared identifier by number, and how to keep one of them.
void PrintSharedIdents(std::ostream& out, const std::vector<SharedIdent>& shared);

struct DeleteOptions {
  std::string data_dir = ".";
  std::int32_t record = 0;
  bool dry_run = false;
};
// The subcommand `delete --record N [--dry-run] [--data-dir DIR]`.
CLI::App* AddDeleteCommand(CLI::App& app, DeleteOptions& options);
// Deletes the record (or, with --dry-run, says which it would delete) and says so
// on `out`, notes on `err`. Throws DataError, and DataDirError for a data
// directory that is none.
int RunDelete(const DeleteOptions& options, std::ostream& out, std::ostream& err);

}  // namespace aero::tools
