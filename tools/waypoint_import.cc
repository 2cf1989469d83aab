#include "tools/waypoint_import.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "store/keyindex.h"
#include "store/recfile.h"
#include "store/store.h"
#include "util/format.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {

namespace {

// The rows of a CSV file as maps from the header's column names.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header = SplitCsvLine(line);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> fields = SplitCsvLine(line);
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

double ToDouble(const std::string& text, double fallback = 0) {
  if (text.empty()) return fallback;
  return std::stod(text);
}

int ClampElevation(double feet) { return static_cast<int>(std::lround(std::fmin(14000, std::fmax(-250, feet)))); }

void SetPosition(WaypointRec& rec, double lat, double lon, const MagneticModel& model, double year) {
  ToDegreesMinutes(lat, rec.LatDeg, rec.LatMin);
  ToDegreesMinutes(lon, rec.LonDeg, rec.LonMin);
  // The database keeps variation west positive; the model gives declination east positive.
  rec.MagVar = RoundHalfAway(-model.Declination(lat, lon, 0, year), 1);
}

// The identifier of an airport: its own when it has 5 characters or fewer (the
// ICAO-style K-codes), else the FAA code.
std::string AirportIdent(const std::map<std::string, std::string>& row) {
  for (const char* column : {"ident", "local_code", "gps_code"}) {
    const std::string& id = row.at(column);
    if (!id.empty() && id.size() <= kIdentLen && id.rfind("US-", 0) != 0) return id;
  }
  return {};
}

// The one radio of an airport the record holds: tower before CTAF, Unicom, ATIS.
void SetAirportRadio(WaypointRec& rec, const std::vector<std::pair<std::string, std::string>>& radios) {
  static const std::pair<const char*, const char*> kPreference[] = {
      {"TWR", "T"}, {"CTAF", "C"}, {"UNIC", "U"}, {"ATIS", "A"}};
  for (const auto& [kind, letter] : kPreference) {
    for (const auto& [type, mhz] : radios) {
      if (type == kind && mhz.size() <= kFrequencyLen) {
        rec.ComNavType = letter;
        rec.Frequency = mhz;
        return;
      }
    }
  }
}

}  // namespace

std::vector<std::string> SplitCsvLine(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

void ToDegreesMinutes(double degrees, int& whole, double& minutes) {
  double magnitude = std::fabs(degrees);
  whole = static_cast<int>(magnitude);
  minutes = RoundHalfAway((magnitude - whole) * 60, 1);
  if (minutes >= 60) {
    whole += 1;
    minutes = 0;
  }
}

std::string ShortName(std::string_view name) {
  static const std::pair<const char*, const char*> kShorter[] = {
      {" Airport", ""}, {" Airfield", ""}, {"International", "Intl"}, {"Regional", "Rgnl"},
      {"Municipal", "Muni"}, {"County", "Co"}, {"Memorial", "Mem"}};
  std::string text(name);
  for (const auto& [word, shorter] : kShorter) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word)) {
      text.replace(at, std::string_view(word).size(), shorter);
    }
  }
  return TrimRight(CutTo(text, kWptNameLen));
}

std::vector<WaypointRec> BuildWaypoints(const ImportSources& sources, const MagneticModel& model) {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> radios;
  for (const auto& row : ReadCsv(sources.frequencies)) {
    radios[row.at("airport_ident")].emplace_back(row.at("type"), row.at("frequency_mhz"));
  }

  std::vector<WaypointRec> records;
  std::set<std::string> taken;
  auto add = [&](WaypointRec rec) {
    if (rec.Ident.empty() || !taken.insert(rec.Ident).second) return;
    records.push_back(std::move(rec));
  };

  for (const auto& row : ReadCsv(sources.airports)) {
    WaypointRec rec;
    rec.Ident = AirportIdent(row);
    rec.Name = ShortName(row.at("name"));
    SetPosition(rec, ToDouble(row.at("latitude_deg")), ToDouble(row.at("longitude_deg")), model, sources.year);
    rec.Elevation = ClampElevation(ToDouble(row.at("elevation_ft")));
    SetAirportRadio(rec, radios[row.at("ident")]);
    add(std::move(rec));
  }
  for (const auto& row : ReadCsv(sources.navaids)) {
    WaypointRec rec;
    rec.Ident = CutTo(row.at("ident"), kIdentLen);
    rec.Name = ShortName(row.at("name"));
    SetPosition(rec, ToDouble(row.at("latitude_deg")), ToDouble(row.at("longitude_deg")), model, sources.year);
    rec.Elevation = ClampElevation(ToDouble(row.at("elevation_ft")));
    double khz = ToDouble(row.at("frequency_khz"));
    if (row.at("type") == "NDB") {
      rec.ComNavType = "N";
      rec.Frequency = FormatFixed(khz, 0, 0);
    } else {
      rec.ComNavType = "V";
      rec.Frequency = FormatFixed(khz / 1000, 0, 2);
    }
    add(std::move(rec));
  }
  for (const auto& row : ReadCsv(sources.fixes)) {
    WaypointRec rec;
    rec.Ident = row.at("ident");
    if (rec.Ident.size() > kIdentLen) continue;
    rec.Name = rec.Ident;
    SetPosition(rec, ToDouble(row.at("latitude_deg")), ToDouble(row.at("longitude_deg")), model, sources.year);
    rec.ComNavType = "I";
    add(std::move(rec));
  }
  return records;
}

void WriteWaypointDatabase(const std::filesystem::path& dir, const std::vector<WaypointRec>& records) {
  Store store(dir);
  WaypointFiles files;
  MakeFile(store, files.WptFile, dir / kWptDataFileName, kWaypointRecSize);
  MakeIndex(store, files.WptIdIndex, dir / kWptIdFileName, kWptKeyLen, 0);
  MakeIndex(store, files.WptNameIndex, dir / kWptNameFileName, kWptKeyLen, 1);
  if (!store.StoreOK) throw std::runtime_error("cannot create the waypoint files in " + dir.string());
  for (const WaypointRec& rec : records) {
    std::int32_t ref = 0;
    AddWaypoint(files.WptFile, ref, rec);
    std::string id = rec.Ident;
    std::string name = rec.Name;
    AddKey(files.WptIdIndex, ref, id);
    AddKey(files.WptNameIndex, ref, name);
  }
  CloseFile(files.WptFile);
  CloseIndex(files.WptIdIndex);
  CloseIndex(files.WptNameIndex);
}

}  // namespace aero::tools
