// aeroscribe-data export: the waypoints as CSV and the stored routings as GPX
// or FPL (export.h holds the formats).
#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace aero::tools {

struct ExportOptions {
  std::string data_dir = ".";
  std::string waypoints, routes, format;
  std::string runways;
};

// Adds the subcommand to `app`; its options land in `o`.
CLI::App* AddExportCommand(CLI::App& app, ExportOptions& o);

// Runs it: the files written (or, for "-", the data on `out`), the summary on
// `out` or, when the data goes there, on `err`; problems of routings on `err`,
// with exit 1. Throws DataError and UsageError.
int RunExport(const ExportOptions& o, std::ostream& out, std::ostream& err);

}  // namespace aero::tools
