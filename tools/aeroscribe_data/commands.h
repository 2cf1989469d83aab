// aeroscribe-data: the companion command of Aeroscribe that works on the same
// data directory. Subcommands import, check, rebuild, delete, export and winds,
// each in a file of its own (NAME_command.h, records.h for delete) with its
// options, its Add...Command and its Run...; RunDataTool adds them to the command
// line and runs the one given. Exit code 0 on success, 1 on a data error, 2 on a
// usage error; every message on `err`.
//
// Below RunDataTool: what the subcommands share.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/wmm.h"

namespace aero::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDataError = 1;
inline constexpr int kExitUsage = 2;

inline constexpr const char* kToolName = "aeroscribe-data";
inline constexpr const char* kWmmFile = "WMM2025.COF";

// `args` without the program name. Help and version go to `out`, every other
// message to `err`; `err_is_terminal` turns on the progress bar. The WMM
// coefficient file is looked for next to `program_path` (the running program)
// when --wmm is not given.
int RunDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool err_is_terminal,
                const std::string& program_path);

// A mistake in the command line that the parser cannot see: told with the
// subcommand's name and a pointer to --help, exit 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A --data-dir that names no directory: a mistake in the command line, as the
// program itself counts it (the same exit code from both).
struct DataDirError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The notes of BeforeReading, which check and rebuild give as well.
inline constexpr const char* kInstallCompleted =
    "an install of new waypoint files had been stopped half-way; it is completed";
inline constexpr const char* kChangeUndone =
    "a change of the waypoint files had been cut short (a command or the program was stopped in its middle); it was "
    "undone, and the files are as they were before it";

// What each command that reads or writes the waypoint files does first, holding
// the directory: an install stopped half-way is completed and a change cut short
// undone (waypoints/wpt_change.h), each with a note on `err` naming `command`.
// Throws DataError when either cannot be done.
void BeforeReading(const std::filesystem::path& dir, const char* command, std::ostream& err);
// The same for a command that only reads, when the directory is free; while
// another holds it (the program, which did this at its start) nothing is done
// and false is given.
bool BeforeReadingIfFree(const std::filesystem::path& dir, const char* command, std::ostream& err);

// The data directory, and in it only regular files under the data files' names:
// a pipe there would block every command for ever, a device such as /dev/zero
// would be read without end. Throws DataDirError, or DataError for a file.
void RequireDirectory(const std::filesystem::path& dir);
// The journal of a change, and the copies of an import or a rebuild, are made in
// the data directory: throws DataError when it cannot be written in.
void RequireWritable(const std::filesystem::path& dir);

// A decimal year from YYYY-MM-DD or from a decimal year as it stands (2026.975).
std::optional<double> ParseYear(const std::string& text);
// Today as a decimal year, and the time now as "2026-12-23T14:30:05Z" (UTC).
double Today();
std::string UtcStamp();

// Where the coefficient file is looked for, in order: next to the program, then
// in ../share/aeroscribe/ from it (an installed program).
std::vector<std::string> WmmSearchPaths(const std::string& program_path);
// The magnetic model of the file `wmm`, or when that is empty of the first of
// WmmSearchPaths that exists. Throws DataError.
MagneticModel LoadModel(const std::string& wmm, const std::string& program_path);

// A bar on the terminal of the error stream, redrawn when the percentage moves;
// work done within half a second shows none.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, bool enabled, std::string label)
      : err_(err), enabled_(enabled), label_(std::move(label)), start_(std::chrono::steady_clock::now()) {}
  ~ProgressBar() { Done(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void operator()(std::size_t done, std::size_t total);
  // Clears the bar from the line.
  void Done();
  ProgressFn Fn() {
    return [this](std::size_t done, std::size_t total) { (*this)(done, total); };
  }

 private:
  std::ostream& err_;
  bool enabled_;
  std::string label_;
  std::chrono::steady_clock::time_point start_;
  int last_ = -1;
  bool drawn_ = false;
};

}  // namespace aero::tools
