// The rows the data-tool benchmarks feed both sides: the shipped OurAirports
// rows repeated in their own 18-column layout, each copy with an identifier of
// its own and its position moved a little. Identifiers are shuffled (a fixed
// bijection of the row number), so neither side gets its keys in sorted order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/aeroscribe_data/csv.h"
#include "util/textfile.h"

namespace aero::bench {

// The identifier of row `i`: one letter and four of 0-9A-Z, 26 x 36^4 of them.
// 1,000,003 is prime and shares no factor with 26 x 36^4, so i -> i x P mod N
// never gives two rows the same identifier.
inline std::string ShuffledIdent(int i) {
  constexpr std::uint64_t kSpace = 26ULL * 36 * 36 * 36 * 36, kStep = 1000003;
  std::uint64_t n = (static_cast<std::uint64_t>(i) * kStep + 12345) % kSpace;
  std::string id = "A0000";
  for (int k = 4; k >= 1; --k, n /= 36) id[static_cast<std::size_t>(k)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
  id[0] = static_cast<char>('A' + n);
  return id;
}

// Rows `first` to `first + count - 1`, written once into `dir` and reused.
inline std::filesystem::path AirportRows(const std::filesystem::path& dir, const std::filesystem::path& shipped,
                                         int first, int count) {
  static std::map<std::pair<int, int>, std::filesystem::path> made;
  if (const auto it = made.find({first, count}); it != made.end()) return it->second;
  std::string text;
  if (!ReadWholeFile(shipped, text)) throw std::runtime_error("cannot read " + shipped.string());
  tools::CsvTable table(text, "airports.csv");
  std::vector<tools::CsvRow> rows;
  tools::CsvRow row;
  while (table.Next(row)) {
    if (row.error.empty()) rows.push_back(row);
  }
  const std::vector<std::string> columns = {
      "id",         "ident",         "type",          "name",        "latitude_deg", "longitude_deg",
      "elevation_ft", "continent",   "iso_country",   "iso_region",  "municipality", "scheduled_service",
      "gps_code",   "iata_code",     "local_code",    "home_link",   "wikipedia_link", "keywords"};
  const std::filesystem::path p = dir / ("airports-" + std::to_string(first) + "-" + std::to_string(count) + ".csv");
  std::ofstream out(p);
  for (std::size_t c = 0; c < columns.size(); ++c) out << (c ? "," : "") << columns[c];
  out << "\n";
  for (int i = first; i < first + count; ++i) {
    const tools::CsvRow& r = rows[static_cast<std::size_t>(i) % rows.size()];
    const double shift = static_cast<double>(static_cast<std::size_t>(i) / rows.size()) * 0.001;
    const std::string ident = ShuffledIdent(i);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c) out << ",";
      const std::string& col = columns[c];
      if (col == "id") {
        out << i + 1;
      } else if (col == "ident" || col == "gps_code" || col == "local_code") {
        out << ident;
      } else if (col == "latitude_deg") {
        out << std::stod(std::string(table.Field(r, col))) + shift;
      } else if (col == "longitude_deg") {
        out << std::stod(std::string(table.Field(r, col))) - shift;
      } else {
        out << tools::CsvField(table.Field(r, col));
      }
    }
    out << "\n";
  }
  made[{first, count}] = p;
  return p;
}

// sqlite3's table of the same 18 columns, and its two indexes (a unique one on
// the identifier and one on the name, as our two key files).
inline const char* kSqlAirportTable =
    "CREATE TABLE airports(id INTEGER, ident TEXT, type TEXT, name TEXT, latitude_deg REAL, "
    "longitude_deg REAL, elevation_ft INTEGER, continent TEXT, iso_country TEXT, iso_region TEXT, "
    "municipality TEXT, scheduled_service TEXT, gps_code TEXT, iata_code TEXT, local_code TEXT, "
    "home_link TEXT, wikipedia_link TEXT, keywords TEXT);";
inline const char* kSqlAirportIndexes =
    "CREATE UNIQUE INDEX by_ident ON airports(ident); CREATE INDEX by_name ON airports(name);";

}  // namespace aero::bench
