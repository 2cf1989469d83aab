// Handing a kept print job to a CUPS printer through lp: without a shell, with a
// time limit, and given up on Esc, so that a printer that hangs or refuses never
// holds the program.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace aero {

// Where finished jobs go besides the files.
struct PrinterSetting {
  // CUPS printer (queue) name; empty: the files only.
  std::string cups_printer;
  // The printer takes ESC/P itself: it gets the .PRN file ("lp -o raw");
  // otherwise it gets the PDF.
  bool raw = false;
  // The program that hands a file to CUPS; "lp" is looked up in PATH.
  std::string lp_command = "lp";
  // How long lp may take before the hand-over is given up (the files stay kept).
  int lp_time_limit_ms = 30000;
  // Waits up to the given milliseconds for the user's Esc, true when it came;
  // Esc gives the hand-over up. Empty: only the time limit ends a wait.
  std::function<bool(int ms)> esc_within = nullptr;
};

// AEROSCRIBE_PRINTER names the CUPS printer; AEROSCRIBE_PRINTER_RAW=1 (or "yes")
// says it is an ESC/P printer that takes the raw job.
PrinterSetting PrinterSettingFromEnvironment();

// Hands `file` to the setting's printer as the job `title` ("lp -d PRINTER -t
// TITLE [-o raw] FILE"): "" once lp has taken it, else what went wrong (the first
// line lp wrote on stderr, its exit code, the time limit or Esc).
std::string HandToPrinter(const PrinterSetting& setting, const std::filesystem::path& file, const std::string& title);

}  // namespace aero
