#include "tools/aeroscribe_data/import.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "store/real48.h"
#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/csv_pieces.h"
#include "tools/aeroscribe_data/work_pool.h"
#include "util/bounded_read.h"
#include "util/cp437.h"
#include "util/format.h"

namespace aero::tools {

namespace {

// A field as a message quotes it: at most 20 characters, control bytes as '?'.
std::string Quoted(std::string_view field) {
  std::string text;
  for (char c : field.substr(0, 20)) text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  if (field.size() > 20) text += "...";
  return "\"" + text + "\"";
}

// A source file with its header, read in pieces as its rows are taken.
struct Source {
  Source(const std::filesystem::path& path, const std::vector<std::string>& required) {
    name = path.string();
    if (const std::string why = OpenCsvSource(path, name, required, table, rows); !why.empty()) throw DataError(why);
    const std::string missing = table->Require(required);
    if (!missing.empty()) throw DataError(missing);
  }
  std::string name;
  std::size_t rows = 0;  // the records it is expected to hold
  std::optional<CsvTable> table;
};

// The identifiers taken so far, packed into integers (never 0), in a table of
// open addressing sized to what is expected (not to a power of two): 11 to 21
// bytes an identifier, where a node-based set takes some 40, and a large import
// is held to its records.
class PackedIdentSet {
 public:
  // False when `packed` is there already.
  bool Insert(std::uint64_t packed) {
    if (!Fits(count_ + 1, slots_.size())) Grow();
    for (std::size_t i = Slot(packed);; i = Next(i)) {
      if (slots_[i] == packed) return false;
      if (slots_[i] == 0) {
        slots_[i] = packed;
        ++count_;
        return true;
      }
    }
  }
  // Room for `more` identifiers without a regrowth on the way (which holds the
  // old table and the new one at once).
  void Reserve(std::size_t more) {
    const std::size_t size = std::max<std::size_t>(1024, (count_ + more) * 4 / 3 + 1);
    if (size > slots_.size()) Rehash(size);
  }

 private:
  // At most three quarters of the slots taken: the probes stay short.
  static bool Fits(std::size_t count, std::size_t slots) { return 4 * count <= 3 * slots; }
  // The hash's high half scaled to the table's size (below 2^32 slots) by a
  // multiplication, not a mask.
  std::size_t Slot(std::uint64_t packed) const {
    const std::uint64_t high = (packed * 0x9E3779B97F4A7C15ull) >> 32;
    return static_cast<std::size_t>((high * slots_.size()) >> 32);
  }
  std::size_t Next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
  void Grow() { Rehash(std::max<std::size_t>(1024, 2 * slots_.size())); }
  void Rehash(std::size_t size) {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(size, 0);
    for (const std::uint64_t packed : old) {
      if (packed == 0) continue;
      std::size_t i = Slot(packed);
      while (slots_[i] != 0) i = Next(i);
      slots_[i] = packed;
    }
  }
  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

class Reader {
 public:
  Reader(const ImportSources& sources, const MagneticModel& model) : sources_(sources), model_(model) {
    model_.Declination(0, 0, 0, sources_.year);  // the year's coefficients, before the threads read them
  }

  ImportBatch Run() {
    const Selection& sel = sources_.selection;
    // What runs out of memory is told with the source it was reading.
    const auto reading = [](const std::filesystem::path& path, auto read) {
      try {
        NameFileWhenOutOfMemory(path, "import", read);
      } catch (const CsvReadError& e) {
        throw DataError(e.what());
      }
    };
    if (sources_.frequencies) reading(*sources_.frequencies, [&] { ReadFrequencies(*sources_.frequencies); });
    if (sources_.airports) reading(*sources_.airports, [&] { ReadAirports(*sources_.airports); });
    // Navaids and fixes carry no region: they are kept inside the box the user
    // gave, or else inside the box around the airports of the regions, grown by
    // half a degree.
    if (sel.box) {
      box_ = sel.box;
    } else if (!sel.regions.empty() || !sel.countries.empty()) {
      box_ = airports_box_;
      if (box_) {
        box_->south -= 0.5;
        box_->west -= 0.5;
        box_->north += 0.5;
        box_->east += 0.5;
      } else {
        box_ = GeoBox{1, 1, 0, 0};  // no airport selected: an empty box
      }
    }
    if (sources_.navaids) reading(*sources_.navaids, [&] { ReadNavaids(*sources_.navaids); });
    if (sources_.fixes) reading(*sources_.fixes, [&] { ReadFixes(*sources_.fixes); });
    if (batch_.records.capacity() > 2 * batch_.records.size()) batch_.records.shrink_to_fit();
    return std::move(batch_);
  }

 private:
  // What one row of a source gives, made on the pool's threads from the row
  // alone; the reader takes the outcomes in the order of the rows (Take).
  struct Outcome {
    enum class Kind { kNothing, kRecord, kRefused, kOutside } kind = Kind::kNothing;
    std::string why;              // kRefused
    WaypointBytes record{};       // kRecord: encoded, its variation in it
    std::string ident;            // kRecord
    bool airport = false;         // kRecord: grows the airports' box
    double lat = 0, lon = 0;
  };

  static bool Refuse(Outcome& out, std::string why) {
    out.kind = Outcome::Kind::kRefused;
    out.why = std::move(why);
    return false;
  }
  static bool Outside(Outcome& out) {
    out.kind = Outcome::Kind::kOutside;
    return false;
  }

  // The position of a row, or false with the row refused.
  static bool Position(const Source& src, const CsvRow& row, double& lat, double& lon, Outcome& out) {
    const CsvTable& t = *src.table;
    const std::string_view lat_text = t.Field(row, "latitude_deg"), lon_text = t.Field(row, "longitude_deg");
    const auto la = ParseNumber(lat_text), lo = ParseNumber(lon_text);
    if (!la) return Refuse(out, "latitude_deg " + Quoted(lat_text) + " is not a number");
    if (!lo) return Refuse(out, "longitude_deg " + Quoted(lon_text) + " is not a number");
    if (std::fabs(*la) > 90) return Refuse(out, "latitude_deg " + Quoted(lat_text) + " is out of range");
    if (std::fabs(*lo) > 180) return Refuse(out, "longitude_deg " + Quoted(lon_text) + " is out of range");
    lat = *la;
    lon = *lo;
    return true;
  }

  static bool InHemisphere(double lat, double lon, Outcome& out) {
    if (lat >= 0 && lon <= 0) return true;
    return Refuse(out, "outside the hemisphere the program serves (north latitudes, west longitudes)");
  }

  // An identifier as the database keeps it (upper case), or false with the reason.
  static bool ValidIdent(std::string& id, std::string& why) {
    if (id.empty()) return why = "no identifier", false;
    if (id.size() > kIdentLen) return why = "identifier " + Quoted(id) + " is longer than 5 characters", false;
    for (char c : id) {
      const auto b = static_cast<unsigned char>(c);
      if (b <= 0x20 || b >= 0x7F) return why = "identifier " + Quoted(id) + " holds a blank or an unusual character", false;
    }
    id = UpperAscii(id);
    return true;
  }

  // Feet from an optional elevation field, clamped to the record's range.
  static bool Elevation(const Source& src, const CsvRow& row, int& feet, Outcome& out) {
    const std::string_view text = src.table->Field(row, "elevation_ft");
    feet = 0;
    if (Trim(text).empty()) return true;
    const auto value = ParseNumber(text);
    if (!value) return Refuse(out, "elevation_ft " + Quoted(text) + " is not a number");
    if (*value < -2000 || *value > 40000) return Refuse(out, "elevation_ft " + Quoted(text) + " is out of range");
    feet = static_cast<int>(std::lround(std::fmin(14000, std::fmax(-250, *value))));
    return true;
  }

  static void SetPosition(WaypointRec& rec, double lat, double lon, int decimals) {
    ToDegreesMinutes(lat, rec.LatDeg, rec.LatMin, decimals);
    ToDegreesMinutes(lon, rec.LonDeg, rec.LonMin, decimals);
  }

  // The record of a row that gives one, with the model's variation at its
  // position unless the source gave its own. Each variation is computed alone,
  // so neither the order nor the thread changes a result.
  void Give(WaypointRec rec, double lat, double lon, bool variation_due, Outcome& out) const {
    // The database keeps variation west positive; the model gives declination east positive.
    if (variation_due) rec.MagVar = RoundHalfAway(-model_.Declination(lat, lon, 0, sources_.year), 1);
    // Near the magnetic poles the variation passes what the record holds: the
    // row is refused, rather than the whole import failing its check.
    if (std::fabs(rec.MagVar) > kMaxMagVar) {
      Refuse(out, "the magnetic variation at its position, " + FormatFixed(std::fabs(rec.MagVar), 0, 1) +
                      (rec.MagVar > 0 ? " W" : " E") + ", is beyond the 90 degrees a waypoint can hold");
      return;
    }
    rec.Status = 0;
    out.kind = Outcome::Kind::kRecord;
    out.record = EncodeWaypoint(rec);
    out.ident = std::move(rec.Ident);
    out.lat = lat;
    out.lon = lon;
  }

  // The outcomes of a source's rows, made on the pool from pieces of its text
  // parsed there, and taken in the order of the rows while the next pieces are
  // parsed.
  template <class Convert>
  void ReadRows(Source& src, Convert convert) {
    ReadCsvInPieces<Outcome>(
        *src.table, pool_,
        [this, &src, &convert](const CsvRow& row, Outcome& out) {
          if (!row.error.empty()) {
            Refuse(out, row.error);
            return;
          }
          convert(src, row, out);
        },
        [this, &src](std::size_t line, Outcome& out) { Take(src, line, out); });
  }

  void Take(const Source& src, std::size_t line, Outcome& out) {
    switch (out.kind) {
      case Outcome::Kind::kNothing:
        break;
      case Outcome::Kind::kRefused:
        batch_.refused.push_back({src.name, line, std::move(out.why)});
        break;
      case Outcome::Kind::kOutside:
        ++batch_.outside_selection;
        break;
      case Outcome::Kind::kRecord:
        Add(out);
        if (out.airport) GrowAirportsBox(out.lat, out.lon);
        break;
    }
  }

  // Room for the lines a source is expected to hold, so that the records are
  // seldom moved; what a selection leaves unused is given back in Run.
  void Reserve(const Source& src) {
    batch_.records.reserve(batch_.records.size() + src.rows);
    taken_.Reserve(src.rows);
  }

  void Add(const Outcome& out) {
    // An identifier of at most five characters packed into an integer.
    std::uint64_t packed = out.ident.size();
    for (std::size_t i = 0; i < out.ident.size(); ++i) {
      packed |= std::uint64_t{static_cast<unsigned char>(out.ident[i])} << (8 * (i + 1));
    }
    if (!taken_.Insert(packed)) {
      batch_.repeated.push_back(out.ident);
      return;
    }
    batch_.records.push_back(out.record);
  }

  void ReadFrequencies(const std::filesystem::path& path) {
    Source src(path, {"airport_ident", "type", "frequency_mhz"});
    CsvTable& t = *src.table;
    CsvRow row;
    while (t.Next(row)) {
      if (!row.error.empty()) {
        batch_.refused.push_back({src.name, row.line, row.error});
        continue;
      }
      const std::string mhz = Trim(t.Field(row, "frequency_mhz"));
      const auto value = ParseNumber(mhz);
      if (!value) {
        batch_.refused.push_back({src.name, row.line, "frequency_mhz " + Quoted(mhz) + " is not a number"});
        continue;
      }
      if (*value <= 0 || *value >= 10000) {
        batch_.refused.push_back({src.name, row.line, "frequency_mhz " + Quoted(mhz) + " is out of range"});
        continue;
      }
      radios_[std::string(t.Field(row, "airport_ident"))].emplace_back(t.Field(row, "type"), mhz);
    }
  }

  // The identifier of an airport: its own when it has 5 characters or fewer (the
  // ICAO-style K-codes), else the FAA code.
  static std::string AirportIdent(const CsvTable& t, const CsvRow& row) {
    for (const char* column : {"ident", "local_code", "gps_code"}) {
      const std::string id = Trim(t.Field(row, column));
      if (!id.empty() && id.size() <= kIdentLen && id.rfind("US-", 0) != 0) return id;
    }
    return {};
  }

  // The one radio of an airport the record holds: tower before CTAF, Unicom, ATIS.
  void SetAirportRadio(WaypointRec& rec, const std::string& airport) const {
    const auto it = radios_.find(airport);
    if (it == radios_.end()) return;
    static const std::pair<const char*, const char*> kPreference[] = {
        {"TWR", "T"}, {"CTAF", "C"}, {"UNIC", "U"}, {"ATIS", "A"}};
    for (const auto& [kind, letter] : kPreference) {
      for (const auto& [type, mhz] : it->second) {
        if (type == kind && mhz.size() <= kFrequencyLen) {
          rec.ComNavType = letter;
          rec.Frequency = mhz;
          return;
        }
      }
    }
  }

  static bool ListHas(const std::vector<std::string>& list, std::string_view value) {
    for (const std::string& v : list) {
      if (v == value) return true;
    }
    return false;
  }

  void ReadAirports(const std::filesystem::path& path) {
    const Selection& sel = sources_.selection;
    std::vector<std::string> required = {"ident", "name", "latitude_deg", "longitude_deg"};
    if (!sel.regions.empty()) required.push_back("iso_region");
    if (!sel.countries.empty()) required.push_back("iso_country");
    Source src(path, required);
    Reserve(src);
    const bool own = src.table->Has("comnav_type");  // written by export
    ReadRows(src, [this, own](const Source& s, const CsvRow& row, Outcome& out) { ConvertAirport(s, row, own, out); });
  }

  void ConvertAirport(const Source& src, const CsvRow& row, bool own, Outcome& out) const {
    const Selection& sel = sources_.selection;
    const CsvTable& t = *src.table;
    if (!sel.regions.empty() && !ListHas(sel.regions, Trim(t.Field(row, "iso_region")))) return void(Outside(out));
    if (!sel.countries.empty() && !ListHas(sel.countries, Trim(t.Field(row, "iso_country")))) return void(Outside(out));
    double lat = 0, lon = 0;
    if (!Position(src, row, lat, lon, out)) return;
    if (sel.box && !sel.box->Contains(lat, lon)) return void(Outside(out));
    if (!InHemisphere(lat, lon, out)) return;
    WaypointRec rec;
    rec.Ident = own ? Trim(t.Field(row, "ident")) : AirportIdent(t, row);
    std::string why;
    if (rec.Ident.empty() && !own) return void(Refuse(out, "no identifier of 5 characters or fewer"));
    if (!ValidIdent(rec.Ident, why)) return void(Refuse(out, why));
    if (!Elevation(src, row, rec.Elevation, out)) return;
    bool variation_due = true;
    if (own && !ReadOwnFields(src, row, rec, lat, lon, variation_due, out)) return;
    if (!own) {
      rec.Name = ShortName(Utf8ToCp437(t.Field(row, "name")));
      SetPosition(rec, lat, lon, 1);
      SetAirportRadio(rec, std::string(t.Field(row, "ident")));
    }
    Give(std::move(rec), lat, lon, variation_due, out);
    out.airport = true;
  }

  // The fields of a waypoint file written by export, taken as they stand.
  static bool ReadOwnFields(const Source& src, const CsvRow& row, WaypointRec& rec, double lat, double lon,
                            bool& variation_due, Outcome& out) {
    const CsvTable& t = *src.table;
    // Minutes to a millionth: the decimals the file was written with, without the
    // noise of the conversion to degrees and back.
    SetPosition(rec, lat, lon, 6);
    const std::string_view var = t.Field(row, "magnetic_variation_deg");
    if (!Trim(var).empty()) {
      const auto east = ParseNumber(var);
      if (!east || std::fabs(*east) > kMaxMagVar) return Refuse(out, "magnetic_variation_deg " + Quoted(var) + " is not a variation");
      rec.MagVar = -*east;
      variation_due = false;  // the file's own
    }
    rec.Name = CutTo(Utf8ToCp437(t.Field(row, "name")), kWptNameLen);
    rec.PatternAlt = CutTo(Utf8ToCp437(t.Field(row, "pattern_altitude")), kPatternAltLen);
    rec.ComNavType = CutTo(Utf8ToCp437(t.Field(row, "comnav_type")), kComNavTypeLen);
    rec.Frequency = CutTo(Utf8ToCp437(t.Field(row, "frequency")), kFrequencyLen);
    return true;
  }

  void GrowAirportsBox(double lat, double lon) {
    if (!airports_box_) {
      airports_box_ = GeoBox{lat, lon, lat, lon};
      return;
    }
    airports_box_->south = std::fmin(airports_box_->south, lat);
    airports_box_->north = std::fmax(airports_box_->north, lat);
    airports_box_->west = std::fmin(airports_box_->west, lon);
    airports_box_->east = std::fmax(airports_box_->east, lon);
  }

  // What every row of the navaids and fixes files is checked for first: its
  // position lies inside the selection and the hemisphere, and its identifier
  // fits a record. False, the row refused or passed over, when it is not imported.
  bool BeginPositionedRecord(const Source& src, const CsvRow& row, WaypointRec& rec, double& lat, double& lon,
                             Outcome& out) const {
    if (!Position(src, row, lat, lon, out)) return false;
    if (box_ && !box_->Contains(lat, lon)) return Outside(out);
    if (!InHemisphere(lat, lon, out)) return false;
    rec.Ident = Trim(src.table->Field(row, "ident"));
    std::string why;
    if (!ValidIdent(rec.Ident, why)) return Refuse(out, why);
    return true;
  }

  void ReadNavaids(const std::filesystem::path& path) {
    Source src(path, {"ident", "name", "type", "frequency_khz", "latitude_deg", "longitude_deg"});
    Reserve(src);
    ReadRows(src, [this](const Source& s, const CsvRow& row, Outcome& out) { ConvertNavaid(s, row, out); });
  }

  void ConvertNavaid(const Source& src, const CsvRow& row, Outcome& out) const {
    const CsvTable& t = *src.table;
    double lat = 0, lon = 0;
    WaypointRec rec;
    if (!BeginPositionedRecord(src, row, rec, lat, lon, out)) return;
    if (!Elevation(src, row, rec.Elevation, out)) return;
    const std::string_view khz_text = t.Field(row, "frequency_khz");
    const auto khz = ParseNumber(khz_text);
    if (!khz || *khz <= 0 || *khz >= 1e6) return void(Refuse(out, "frequency_khz " + Quoted(khz_text) + " is not a frequency"));
    rec.Name = ShortName(Utf8ToCp437(t.Field(row, "name")));
    SetPosition(rec, lat, lon, 1);
    const std::string type = Trim(t.Field(row, "type"));
    if (type.rfind("NDB", 0) == 0) {
      rec.ComNavType = "N";
      rec.Frequency = FormatFixed(*khz, 0, 0);
    } else {
      // VOR, VOR-DME and VORTAC are the VORs; a DME or TACAN alone keeps its
      // paired VHF frequency without the VOR letter.
      if (type.rfind("VOR", 0) == 0) rec.ComNavType = "V";
      rec.Frequency = FormatFixed(*khz / 1000, 0, 2);
    }
    rec.Frequency = CutTo(rec.Frequency, kFrequencyLen);
    Give(std::move(rec), lat, lon, true, out);
  }

  void ReadFixes(const std::filesystem::path& path) {
    Source src(path, {"ident", "latitude_deg", "longitude_deg"});
    Reserve(src);
    ReadRows(src, [this](const Source& s, const CsvRow& row, Outcome& out) {
      double lat = 0, lon = 0;
      WaypointRec rec;
      if (!BeginPositionedRecord(s, row, rec, lat, lon, out)) return;
      rec.Name = rec.Ident;
      SetPosition(rec, lat, lon, 1);
      rec.ComNavType = "I";
      Give(std::move(rec), lat, lon, true, out);
    });
  }

  const ImportSources& sources_;
  const MagneticModel& model_;
  ImportBatch batch_;
  PackedIdentSet taken_;
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> radios_;
  std::optional<GeoBox> airports_box_;
  std::optional<GeoBox> box_;
  WorkPool pool_{WorkPool::ThreadsForThisMachine()};
};

}  // namespace

void ToDegreesMinutes(double degrees, int& whole, double& minutes, int decimals) {
  const double magnitude = std::fabs(degrees);
  whole = static_cast<int>(magnitude);
  minutes = RoundHalfAway((magnitude - whole) * 60, decimals);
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

std::optional<GeoBox> ParseBox(std::string_view text, std::string& error) {
  double v[4];
  int n = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const auto value = ParseNumber(part);
    if (!value || n == 4) {
      error = "--box wants four numbers S,W,N,E in degrees (north and east positive), e.g. 31,-115,37,-109";
      return std::nullopt;
    }
    v[n++] = *value;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (n != 4) {
    error = "--box wants four numbers S,W,N,E, not " + std::to_string(n);
    return std::nullopt;
  }
  const GeoBox box{v[0], v[1], v[2], v[3]};
  if (box.south > box.north || box.west > box.east || std::fabs(box.south) > 90 || std::fabs(box.north) > 90 ||
      std::fabs(box.west) > 180 || std::fabs(box.east) > 180) {
    error = "--box " + std::string(text) + ": south must not be above north, west not east of east, within +-90 and +-180";
    return std::nullopt;
  }
  return box;
}

ImportBatch ReadSources(const ImportSources& sources, const MagneticModel& model) {
  return Reader(sources, model).Run();
}

}  // namespace aero::tools
