#include "tools/aeroscribe_data/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "aircraft/aircraft_file.h"
#include "routes/routings_file.h"
#include "tools/aeroscribe_data/check_command.h"
#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/export_command.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/import_command.h"
#include "tools/aeroscribe_data/rebuild_command.h"
#include "tools/aeroscribe_data/records.h"
#include "tools/aeroscribe_data/weather_command.h"
#include "tools/aeroscribe_data/winds_command.h"
#include "util/bounded_read.h"
#include "util/terminal_text.h"
#include "util/version.h"
#include "waypoints/wpt_files.h"
#include "weightbalance/wb_file.h"

namespace aero::tools {

namespace fs = std::filesystem;

void ProgressBar::operator()(std::size_t done, std::size_t total) {
  if (!enabled_ || total == 0) return;
  if (!drawn_ && std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500)) return;
  const int percent = static_cast<int>(100.0 * static_cast<double>(std::min(done, total)) / static_cast<double>(total));
  if (percent == last_) return;
  last_ = percent;
  const int filled = percent * 30 / 100;
  err_ << "\r" << label_ << " [" << std::string(filled, '#') << std::string(30 - filled, '.') << "] " << percent
       << "%" << std::flush;
  drawn_ = true;
}

void ProgressBar::Done() {
  if (drawn_) err_ << "\r" << std::string(label_.size() + 40, ' ') << "\r" << std::flush;
  drawn_ = false;
}

void RequireDirectory(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    throw DataDirError(dir.empty() ? std::string("the data directory is given as an empty name")
                    : !ec       ? "the data directory " + dir.string() + " is not a directory"
                    : ec == std::errc::no_such_file_or_directory
                        ? "the data directory " + dir.string() + " does not exist"
                        : "the data directory " + dir.string() + ": " + ec.message());
  }
  for (const char* name : {kAircraftFileName, kWbFileName, kRoutingFileName, kWptDataFileName, kWptIdFileName,
                           kWptNameFileName}) {
    const fs::path file = dir / name;
    struct stat link {}, st {};
    if (::lstat(file.c_str(), &link) != 0) continue;
    if (::stat(file.c_str(), &st) != 0) {
      throw DataError("cannot follow the link " + file.string() + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) {
      throw DataError("cannot use " + file.string() + ": " +
                      (S_ISDIR(st.st_mode) ? "it is a directory" : "it is a device, a pipe or a socket") +
                      ", not a file");
    }
  }
}

void RequireWritable(const fs::path& dir) {
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    throw DataError("cannot write in the data directory " + dir.string() + ": " + std::strerror(errno));
  }
}

std::optional<double> ParseYear(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3) {
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    std::tm start = tm;
    start.tm_mon = 0;
    start.tm_mday = 1;
    const std::time_t at = timegm(&tm), first = timegm(&start);
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const double day_of_year = std::difftime(at, first) / 86400.0;  // 0 on 1 January
    if (tm.tm_mday != d) return std::nullopt;  // 31 February
    return y + std::floor(day_of_year) / (leap ? 366.0 : 365.0);
  }
  const auto value = ParseNumber(text);
  if (!value || *value < 1900 || *value > 2200) return std::nullopt;
  return *value;
}

double Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return *ParseYear(text);
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

MagneticModel LoadModel(const std::string& wmm, const std::string& program_path) {
  std::vector<std::string> paths = wmm.empty() ? WmmSearchPaths(program_path) : std::vector<std::string>{wmm};
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    std::string problem;
    auto model = MagneticModel::Load(path, &problem);
    if (!model && !problem.empty()) throw DataError(problem);
    if (!model) throw DataError(path + " is not a WMM coefficient file that can be read");
    return *model;
  }
  if (!wmm.empty()) throw DataError("cannot read the coefficient file " + wmm);
  throw DataError(std::string("cannot find ") + kWmmFile + " next to the program; give its place with --wmm FILE");
}

void BeforeReading(const fs::path& dir, const char* command, std::ostream& err) {
  if (FinishInstall(dir)) err << kToolName << " " << command << ": note: " << kInstallCompleted << "\n";
  bool undone = false;
  try {
    undone = UndoCutShortChange(dir);
  } catch (const DataError& e) {
    throw DataError(std::string(e.what()) + ". Nothing was done: '" + kToolName +
                    " check' looks at the files as they are");
  }
  if (undone) err << kToolName << " " << command << ": note: " << kChangeUndone << "\n";
}

bool BeforeReadingIfFree(const fs::path& dir, const char* command, std::ostream& err) {
  std::optional<WaypointFilesLock> probe;
  try {
    probe.emplace(dir);
  } catch (const DataError&) {
    return false;
  }
  BeforeReading(dir, command, err);
  return true;
}

std::vector<std::string> WmmSearchPaths(const std::string& program_path) {
  std::error_code ec;
  fs::path program = fs::canonical(program_path, ec);
  if (ec) program = program_path;
  const fs::path dir = program.parent_path();
  return {(dir / kWmmFile).string(), (dir / ".." / "share" / "aeroscribe" / kWmmFile).lexically_normal().string()};
}

namespace {

// The subcommands in the order the help lists them: each added to the command
// line with its options, and run with them when it is the one given.
class Subcommands {
 public:
  explicit Subcommands(CLI::App& app) : app_(app) {}

  template <class Options>
  void Add(CLI::App* (*add)(CLI::App&, Options&), std::type_identity_t<std::function<int(const Options&)>> run) {
    auto options = std::make_shared<Options>();
    CLI::App* command = add(app_, *options);
    added_.emplace_back(command, [options, run = std::move(run)] { return run(*options); });
  }

  // The exit code of the subcommand given; nullopt when none was.
  std::optional<int> RunTheOneGiven() const {
    for (const auto& [command, run] : added_) {
      if (*command) return run();
    }
    return std::nullopt;
  }

 private:
  CLI::App& app_;
  std::vector<std::pair<CLI::App*, std::function<int()>>> added_;
};

// The command line with a --data-dir given before the subcommand moved after it,
// where the subcommand's own option takes it, so both places mean the same.
// Gives the first word that is neither an option nor a subcommand, if any.
std::string PlaceDataDir(const CLI::App& app, const std::vector<std::string>& args, std::vector<std::string>& words) {
  std::vector<std::string> moved;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--data-dir" && i + 1 < args.size()) {
      moved = {a, args[++i]};
    } else if (a.rfind("--data-dir=", 0) == 0) {
      moved = {a};
    } else if (!a.empty() && a[0] == '-') {
      words.push_back(a);
    } else {
      break;
    }
  }
  if (i == args.size()) {
    words.insert(words.end(), moved.begin(), moved.end());
    return "";
  }
  const std::string& command = args[i];
  bool known = false;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    known = known || sub->get_name() == command;
  }
  if (!known) return command;
  words.push_back(command);
  words.insert(words.end(), moved.begin(), moved.end());
  words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  return "";
}

// Parses `args` into `app`; an exit code when the command line is answered
// already (help, version, a mistake in it), nullopt when a subcommand is to run.
std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err) {
  std::vector<std::string> words;
  if (const std::string unknown = PlaceDataDir(app, args, words); !unknown.empty()) {
    err << kToolName << ": unknown command '" << EscapedText(unknown) << "'\nRun '" << kToolName
        << " --help' for the commands.\n";
    return kExitUsage;
  }
  std::vector<const char*> argv{kToolName};
  for (const std::string& a : words) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return kExitOk;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << kToolName << ": " << EscapedText(e.what()) << "\nRun '" << kToolName << " --help' for more information.\n";
    return kExitUsage;
  }
  return std::nullopt;
}

// What a subcommand threw, told on `err`; gives the exit code. Called in the
// handler of what was thrown.
int TellFailure(std::ostream& err) {
  try {
    throw;
  } catch (const UsageError& e) {
    err << kToolName << " " << e.what() << "\nRun '" << kToolName << " --help' for more information.\n";
    return kExitUsage;
  } catch (const DataDirError& e) {
    err << kToolName << ": " << e.what() << "\n";
    return kExitUsage;
  } catch (const DataError& e) {
    err << kToolName << ": " << EscapedText(e.what()) << "\n";
    return kExitDataError;
  } catch (const OutOfMemory& e) {
    err << kToolName << ": " << EscapedText(e.what()) << "\n";
    return kExitDataError;
  } catch (const std::bad_alloc&) {
    // Where no file was being read: the command's own work on what it had read.
    err << kToolName << ": there is not enough memory for this command in the data directory\n";
    return kExitDataError;
  } catch (const std::exception& e) {
    err << kToolName << ": " << e.what() << "\n";
    return kExitDataError;
  }
}

}  // namespace

int RunDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool err_is_terminal,
                const std::string& program_path) {
  CLI::App app{"Aeroscribe's companion command: imports public airport data into the waypoint database, "
               "checks and repairs the data files, and exports waypoints and stored routings.",
               kToolName};
  app.set_version_flag("--version", std::string(kToolName) + " " + kVersion);
  app.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
  app.require_subcommand(1);
  app.footer("Every subcommand works on the data directory (--data-dir, default: the current directory) and takes --help.\n"
             "Summaries go to the standard output, problems to the standard error.\n"
             "Exit codes: 0 success, 1 a data error (or nothing matched), 2 a usage error (a data directory that does not "
             "exist included).");

  Subcommands commands(app);
  commands.Add(AddImportCommand,
               [&](const ImportOptions& o) { return RunImport(o, out, err, err_is_terminal, program_path); });
  commands.Add(AddCheckCommand, [&](const CheckOptions& o) { return RunCheck(o, out, err); });
  commands.Add(AddRebuildCommand, [&](const RebuildOptions& o) { return RunRebuild(o, out, err, err_is_terminal); });
  commands.Add(AddDeleteCommand, [&](const DeleteOptions& o) { return RunDelete(o, out, err); });
  commands.Add(AddExportCommand, [&](const ExportOptions& o) { return RunExport(o, out, err); });
  commands.Add(AddWindsCommand, [&](const WindsOptions& o) { return RunWinds(o, out, err, std::time(nullptr)); });
  commands.Add(AddWeatherCommand, [&](const WeatherOptions& o) { return RunWeather(o, out, err, std::time(nullptr)); });

  std::string top_data_dir;
  app.add_option("--data-dir", top_data_dir, "Data directory, before or after the subcommand (default: the current directory)");

  if (const std::optional<int> done = ParseCommandLine(app, args, out, err)) return *done;
  try {
    return commands.RunTheOneGiven().value_or(kExitUsage);
  } catch (...) {
    return TellFailure(err);
  }
}

}  // namespace aero::tools
