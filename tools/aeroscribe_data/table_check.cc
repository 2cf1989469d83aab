#include "tools/aeroscribe_data/table_check.h"

#include <functional>
#include <memory>

#include "aircraft/aircraft_file.h"
#include "routes/routings_file.h"
#include "util/textfile.h"
#include "weightbalance/wb_file.h"

namespace aero::tools {

namespace {

// "line 4: climb GPH is not a number" as a finding of `file` at "line 4".
CheckFinding Finding(const std::string& file, const std::string& problem) {
  if (problem.rfind("line ", 0) == 0) {
    const std::size_t colon = problem.find(": ");
    if (colon != std::string::npos) return {file, problem.substr(0, colon), problem.substr(colon + 2)};
  }
  return {file, "file", problem};
}

// Reads `file` and runs its loader; the loader gives the report.
int CheckOne(const std::filesystem::path& dir, const std::string& file, TableCheck& out,
             const std::function<TableReadReport(std::string)>& parse) {
  std::error_code ec;
  if (!std::filesystem::exists(dir / file, ec)) {
    out.absent.push_back(file);
    return 0;
  }
  std::string content;
  if (!ReadWholeFile(dir / file, content)) {
    out.findings.push_back({file, "file", "cannot be read"});
    return 0;
  }
  const TableReadReport report = parse(std::move(content));
  for (const std::string& problem : report.problems) out.findings.push_back(Finding(file, problem));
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
