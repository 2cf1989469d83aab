// Aeroscribe: a flight planning program for pilots of light aircraft.
// Runs in the current directory, where its data files live.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "console/curses_terminal.h"
#include "app/program.h"
#include "output/print_files.h"
#include "shell/startup.h"
#include "util/program_exit.h"
#include "waypoints/wpt_files.h"

int main() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "aeroscribe: needs an interactive terminal of at least 80 x 25 characters\n");
    return 2;
  }
  aero::CursesTerminal terminal;
  aero::Program prog(terminal, std::filesystem::current_path());
  prog.printer = std::make_unique<aero::FilePrinter>(prog.data_dir, aero::PrinterSettingFromEnvironment());
  try {
    aero::Main(prog);
  } catch (const aero::ProgramExit& exit) {
    terminal.Restore();
    return exit.code;
  } catch (const aero::TerminalSignal& sig) {
    // Interrupted at a key wait: no store operation is under way, so the waypoint
    // files can be closed cleanly before the program ends.
    try {
      aero::CloseWptFiles(prog.wpt);
    } catch (...) {
    }
    terminal.Restore();
    std::fprintf(stderr, "aeroscribe: stopped by signal %d; the data files were closed\n", sig.signal);
    return 128 + sig.signal;
  } catch (const std::exception& error) {
    terminal.Restore();
    std::fprintf(stderr, "aeroscribe: %s\n", error.what());
    return 1;
  }
  return 0;
}
