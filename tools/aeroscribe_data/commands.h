// aeroscribe-data: the companion command of Aeroscribe that works on the same
// data directory. Subcommands import, check, rebuild, delete, export and winds; exit code 0 on
// success, 1 on a data error, 2 on a usage error; every message on `err`.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace aero::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDataError = 1;
inline constexpr int kExitUsage = 2;

// `args` without the program name. Help and version go to `out`, every other
// message to `err`; `err_is_terminal` turns on the progress bar. The WMM
// coefficient file is looked for next to `program_path` (the running program)
// when --wmm is not given.
int RunDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool err_is_terminal,
                const std::string& program_path);

// What each command that reads or writes the waypoint files does first, holding
// the directory: an install stopped half-way is completed and a change cut short
// undone (waypoints/wpt_change.h), each with a note on `err` naming `command`.
// Throws DataError when either cannot be done.
void BeforeReading(const std::filesystem::path& dir, const char* command, std::ostream& err);
// The same for a command that only reads, when the directory is free; while
// another holds it (the program, which did this at its start) nothing is done
// and false is given.
bool BeforeReadingIfFree(const std::filesystem::path& dir, const char* command, std::ostream& err);

// Where the coefficient file is looked for, in order: next to the program, then
// in ../share/aeroscribe/ from it (an installed program).
std::vector<std::string> WmmSearchPaths(const std::string& program_path);

}  // namespace aero::tools
