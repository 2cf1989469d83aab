// aeroscribe-data: the companion command of Aeroscribe that works on the same
// data directory. Subcommands import, check, rebuild, delete, export and winds; exit code 0 on
// success, 1 on a data error, 2 on a usage error; every message on `err`.
#pragma once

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

// Where the coefficient file is looked for, in order: next to the program, then
// in ../share/aeroscribe/ from it (an installed program).
std::vector<std::string> WmmSearchPaths(const std::string& program_path);

}  // namespace aero::tools
