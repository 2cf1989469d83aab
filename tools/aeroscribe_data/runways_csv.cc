/*
 * Converts between runways.csv text and runway records. Reading goes row by row: a bad row is
 * recorded with its line and reason and the rest carry on, while a missing column ends the read
 * with DataError. Both directions take names and order from kRunwayColumns.
 */
#include "tools/aeroscribe_data/runways_csv.h"

#include "tools/aeroscribe_data/csv.h"

namespace aero::tools {

RunwaysCsv ReadRunwaysCsv(std::string_view text, const std::string& display) {
  CsvTable table(text, display);
  const std::vector<std::string> columns(kRunwayColumns.begin(), kRunwayColumns.end());
  if (const std::string missing = table.Require(columns); !missing.empty()) throw DataError(missing);
  RunwaysCsv out;
  CsvRow row;
  while (table.Next(row)) {
    if (!row.error.empty()) {
      out.refused.push_back({display, row.line, row.error});
      continue;
    }
    std::array<std::string_view, kRunwayColumnCount> fields;
    // Fields are looked up by column name and put into the fixed order RunwayFromFields expects,
    // so the order in the file does not matter.
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = table.Field(row, kRunwayColumns[i]);
    std::string error;
    if (auto runway = RunwayFromFields(fields, error)) {
      // The runway and its line are pushed together, which keeps the two vectors parallel for the
      // caller.
      out.runways.push_back(std::move(*runway));
      out.lines.push_back(row.line);
    } else {
      out.refused.push_back({display, row.line, error});
      // The airport can be named even though the row gives no runway. The import uses it to leave
      // that airport's kept runways alone.
      if (const std::string_view airport = table.Field(row, "airport_ident"); !airport.empty()) {
        out.refused_airports.insert(std::string(airport));
      }
    }
  }
  return out;
}

std::string RunwaysCsvText(const std::vector<Runway>& runways) {
  std::string out;
  for (std::size_t i = 0; i < kRunwayColumns.size(); ++i) out += (i ? "," : "") + std::string(kRunwayColumns[i]);
  out += "\n";
  for (const Runway& r : runways) {
    const auto fields = RunwayFields(r);
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + CsvField(fields[i]);
    out += "\n";
  }
  return out;
}

}  // namespace aero::tools
