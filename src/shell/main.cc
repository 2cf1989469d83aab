// Aeroscribe: a flight planning program for pilots of light aircraft.
// Runs in its data directory: the current directory, or the one --data-dir names.
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>

#include "console/curses_terminal.h"
#include "app/program.h"
#include "print/print_files.h"
#include "shell/data_dir.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "util/program_exit.h"
#include "util/terminal_text.h"
#include "util/version.h"

namespace {

// The program on its screen, from the terminal's start to the program's end.
// Throws ProgramExit when the terminal is one the program cannot use.
int RunOnTerminal(const std::filesystem::path& data_dir) {
  aero::CursesTerminal terminal;
  aero::Program prog(terminal, data_dir);
  aero::PrinterSetting printer_setting = aero::PrinterSettingFromEnvironment();
  // The screen as it stands ("Printing....") stays in view while lp is waited for.
  // An Esc typed while the job was still being written counts as well.
  printer_setting.esc_within = [&terminal, &prog](int ms) {
    if (prog.con.TakeHeldEsc()) return true;
    terminal.Present(prog.con);
    return terminal.EscWithin(ms);
  };
  prog.printer = std::make_unique<aero::FilePrinter>(prog.data_dir, printer_setting);
  try {
    aero::Main(prog);
  } catch (const aero::ProgramExit& exit) {
    terminal.Restore();
    return exit.code;
  } catch (const aero::TerminalSignal& sig) {
    // Interrupted at a key wait: no store operation is under way, so the waypoint
    // files can be closed cleanly before the program ends.
    try {
      aero::CloseWptFilesCleanly(prog);
    } catch (...) {
    }
    terminal.Restore();
    std::fprintf(stderr, "aeroscribe: stopped by signal %d; the data files were closed\n", sig.signal);
    return 128 + sig.signal;
  } catch (const std::bad_alloc&) {
    // The files are sized within their limits when read; what is left is the
    // machine itself running short.
    terminal.Restore();
    std::fprintf(stderr, "aeroscribe: the computer ran out of memory; the data files saved before were kept\n");
    return 1;
  } catch (const std::exception& error) {
    terminal.Restore();
    std::fprintf(stderr, "aeroscribe: %s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data_dir = ".";
  CLI::App app{"Aeroscribe: flight planning for pilots of light aircraft, in an 80 x 25 text screen.", "aeroscribe"};
  app.set_version_flag("--version", std::string("aeroscribe ") + aero::kVersion);
  app.add_option("--data-dir", data_dir,
                 "Directory of the data files (default: the current directory); aeroscribe-data works on the same");
  app.footer("The waypoint database is filled, checked and exported with the companion command aeroscribe-data.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return 0;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "aeroscribe: %s\nusage: aeroscribe [--help] [--version] [--data-dir DIR]\n", error.what());
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(data_dir, ec)) {
    // Say which it is: a missing directory, a file given for one, or a path the
    // user may not search.
    const std::string why = data_dir.empty() ? "is given as an empty name"
                            : !ec              ? " is not a directory"
                            : ec == std::errc::no_such_file_or_directory ? " does not exist"
                                                                         : ": " + ec.message();
    std::fprintf(stderr, "aeroscribe: the data directory %s%s\nusage: aeroscribe [--help] [--version] [--data-dir DIR]\n",
                 data_dir.c_str(), why.c_str());
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "aeroscribe: needs an interactive terminal of at least 80 x 25 characters\n");
    return 2;
  }
  // Before the screen starts and before any data file is opened: a second copy
  // on the same directory, or files that cannot be written, are told as such.
  const aero::DataDirClaim claim = aero::ClaimDataDirectory(std::filesystem::canonical(data_dir));
  if (!claim.problem.empty()) {
    // It names other programs and paths, which may hold escape sequences.
    std::fprintf(stderr, "aeroscribe: %s\n", aero::EscapedText(claim.problem).c_str());
    return 1;
  }
  try {
    return RunOnTerminal(std::filesystem::canonical(data_dir));
  } catch (const aero::ProgramExit& refused) {
    // A terminal the program cannot use, told in one line before anything was opened.
    return refused.code;
  }
}
