#include "tools/aeroscribe_data/origins.h"

#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/import.h"
#include "util/atomic_save.h"
#include "util/format.h"
#include "util/textfile.h"

namespace aero::tools {

WaypointOrigins ReadOrigins(const std::filesystem::path& dir) {
  WaypointOrigins origins;
  std::string text;
  if (!ReadWholeFile(dir / kOriginsFileName, text)) return origins;
  origins.present = true;
  CsvTable table(text, kOriginsFileName);
  if (!table.Require({"ident", "fpl_type", "country_code"}).empty()) return origins;
  CsvRow row;
  while (table.Next(row)) {
    if (!row.error.empty()) continue;
    const std::string ident = Trim(table.Field(row, "ident"));
    if (ident.empty()) continue;
    origins.by_ident[ident] = {Trim(table.Field(row, "fpl_type")), Trim(table.Field(row, "country_code"))};
  }
  return origins;
}

void SaveOrigins(const std::filesystem::path& dir, const WaypointOrigins& origins) {
  std::string text = "ident,fpl_type,country_code\n";
  for (const auto& [ident, origin] : origins.by_ident) {
    text += CsvField(ident) + "," + CsvField(origin.fpl_type) + "," + CsvField(origin.country) + "\n";
  }
  const SaveResult saved = SaveFileAtomically(dir / kOriginsFileName, text);
  if (!saved.ok) throw DataError("cannot write " + (dir / kOriginsFileName).string() + ": " + saved.reason);
}

std::string PublicFplType(const WaypointRec& rec) {
  if (rec.ComNavType == "V") return "VOR";
  if (rec.ComNavType == "N") return "NDB";
  if (rec.ComNavType == "I") return "INT";
  return "AIRPORT";
}

}  // namespace aero::tools
