/*
 * Runs the program's own loaders over the aircraft, weight and balance, and routing files and
 * gathers what they complain about. CheckTableFiles sends each file through CheckOne, which reads
 * it within a size limit, parses it and adds to one shared TableCheck. The parsed tables are
 * thrown away; the findings, the names of absent files and the record counts remain.
 */
#include "tools/aeroscribe_data/table_check.h"

#include <functional>
#include <memory>

#include "aircraft/aircraft_file.h"
#include "routes/routings_file.h"
#include "util/bounded_read.h"
#include "util/textfile.h"
#include "weightbalance/wb_file.h"

namespace aero::tools {

CheckFinding LineFinding(const std::string& file, const std::string& problem) {
  // Only a leading "line " counts as a place. A problem that has it but no ": " after it falls
  // through and is reported whole, against the file.
  if (problem.rfind("line ", 0) == 0) {
    const std::size_t colon = problem.find(": ");
    if (colon != std::string::npos) return {file, problem.substr(0, colon), problem.substr(colon + 2)};
  }
  return {file, "file", problem};
}

namespace {

// Reads `file` and runs its loader; the loader gives the report.
int CheckOne(const std::filesystem::path& dir, const std::string& file, TableCheck& out,
             const std::function<TableReadReport(std::string)>& parse) {
  std::string content;
  const ReadStatusOfFile read = ReadFileWithin(dir / file, kMaxTableFileBytes, content);
  if (read.failure == ReadFailure::kMissing) {
    // An absent file is listed apart from the findings and counts 0 records.
    out.absent.push_back(file);
    return 0;
  }
  if (!read.ok()) {
    // Only the general read error gets the "cannot be read" prefix; the other failures give their
    // reason as it stands.
    out.findings.push_back({file, "file", read.failure == ReadFailure::kError ? "cannot be read: " + read.reason : read.reason});
    return 0;
  }
  const TableReadReport report = parse(std::move(content));
  for (const std::string& problem : report.problems) out.findings.push_back(LineFinding(file, problem));
  // A file with problems still returns the number of records its loader reports, so findings and a
  // nonzero count can occur together.
  return report.records;
}

}  // namespace

TableCheck CheckTableFiles(const std::filesystem::path& dir) {
  TableCheck out;
  // The tables are large arrays: kept off the stack.
  auto aircraft = std::make_unique<AircraftTable>();
  auto wb = std::make_unique<WbTable>();
  auto routings = std::make_unique<StoredRoutings>();
  out.aircraft = CheckOne(dir, kAircraftFileName, out,
                          [&](std::string c) { return ParseAircraftFile(std::move(c), *aircraft); });
  out.wb_records = CheckOne(dir, kWbFileName, out, [&](std::string c) { return ParseWbFile(std::move(c), *wb); });
  out.routings = CheckOne(dir, kRoutingFileName, out,
                          [&](std::string c) { return ParseRoutingFile(std::move(c), *routings); });
  return out;
}

}  // namespace aero::tools
