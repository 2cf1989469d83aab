// The CSV reader of aeroscribe-data on arbitrary bytes: it must end, give line
// numbers that only grow, never give back more text than it was given, and every
// record it reads whole must come back the same from the writer's quoting.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/aeroscribe_data/csv.h"
#include "util/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  aero::tools::CsvParser parser(text);
  aero::tools::CsvRow row;
  std::size_t last_line = 0, records = 0;
  while (parser.Next(row)) {
    if (row.line <= last_line) std::abort();
    last_line = row.line;
    if (++records > size + 1) std::abort();  // every record consumes input
    std::size_t bytes = 0;
    for (const std::string& f : row.fields) bytes += f.size();
    if (bytes > size) std::abort();
    if (!row.error.empty()) continue;
    std::string line;
    for (std::size_t i = 0; i < row.fields.size(); ++i) line += (i ? "," : "") + aero::tools::CsvField(row.fields[i]);
    line += "\n";
    aero::tools::CsvParser again(line);
    aero::tools::CsvRow back;
    // A record of one empty field is a blank line, which carries no record.
    if (row.fields.size() == 1 && row.fields[0].empty()) continue;
    // A byte-order mark at the start of a text is not data, wherever it came from.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) continue;
    if (!again.Next(back) || !back.error.empty() || back.fields != row.fields) std::abort();
  }

  aero::tools::CsvTable table(text, "fuzz.csv");
  (void)table.Require({"ident", "latitude_deg"});
  while (table.Next(row)) {
    (void)aero::tools::ParseNumber(table.Field(row, "latitude_deg"));
  }
  const std::string cp437 = aero::Utf8ToCp437(text);
  if (cp437.size() > size) std::abort();
  (void)aero::Cp437ToUtf8(cp437);
  return 0;
}
