#include "tools/aeroscribe_data/export.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <pugixml.hpp>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "store/coding.h"
#include "store/free_chain.h"
#include "store/real48.h"
#include "store/recfile.h"
#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/import.h"
#include "util/cp437.h"
#include "util/bounded_read.h"
#include "util/fd.h"
#include "util/format.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {

namespace {

double Degrees(int whole, double minutes) { return whole + minutes / 60; }

// Whether `a` and `b` are stored as one 6-byte real. Where both are zero or
// normal and far inside its range, that is their sign, exponent and first 39
// bits of fraction, as EncodeReal48 keeps them.
bool SameReal48(double a, double b) {
  const auto key = [](double x) -> std::optional<std::uint64_t> {
    if (x == 0) return 0;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);  // biased by 1023; 0 and 2047 are no normal number
    if (exponent < 1023 - 120 || exponent > 1023 + 120) return std::nullopt;
    return bits >> 13;
  };
  const std::optional<std::uint64_t> ka = key(a), kb = key(b);
  if (ka && kb) return *ka == *kb;
  return EncodeReal48(a) == EncodeReal48(b);
}

// The fewest decimals of a position's degrees from which the importer gets the
// same whole degrees and the same stored minutes back (12 when none does).
int DegreesDecimals(int whole, double minutes, bool negative) {
  const double value = (negative ? -1 : 1) * Degrees(whole, minutes);
  for (int decimals = 4; decimals < 12; ++decimals) {
    int w = 0;
    double m = 0;
    ToDegreesMinutes(WrittenValue(value, decimals), w, m, 6);
    if (w == whole && SameReal48(m, minutes)) return decimals;
  }
  return 12;
}

// The decimals of the positions met so far, by their whole degrees and
// minutes: public data gives minutes to a tenth, so a few thousand of them
// serve a million waypoints, each found once instead of trying up to nine
// texts again. A slot holds the last position that fell into it.
class DegreesDecimalsMemo {
 public:
  int Find(int whole, double minutes, bool negative) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(minutes);
    const std::int32_t key = whole * 2 + negative;
    Slot& slot = slots_[((bits ^ static_cast<std::uint32_t>(key) * 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL) >> (64 - kBits)];
    if (slot.decimals == 0 || slot.minutes != bits || slot.key != key) {
      slot = {bits, key, DegreesDecimals(whole, minutes, negative)};
    }
    return slot.decimals;
  }

 private:
  static constexpr int kBits = 16;  // 64K slots of 16 bytes
  struct Slot {
    std::uint64_t minutes = 0;
    std::int32_t key = 0;
    std::int32_t decimals = 0;  // 0: empty
  };
  std::vector<Slot> slots_ = std::vector<Slot>(std::size_t{1} << kBits);
};

void AppendDegrees(std::string& out, DegreesDecimalsMemo& memo, int whole, double minutes, bool negative) {
  AppendFixed(out, (negative ? -1 : 1) * Degrees(whole, minutes), memo.Find(whole, minutes, negative));
}

// The variation east positive with the fewest decimals that give back the stored one.
void AppendVariation(std::string& out, double west) {
  for (int decimals = 1; decimals <= 12; ++decimals) {
    if (SameReal48(-WrittenValue(-west, decimals), west)) return AppendFixed(out, -west, decimals);
  }
  AppendFixed(out, -west, 12);
}

// A record's text as a CSV field in UTF-8, quoted only when it must be.
void AppendCsvText(std::string& out, std::string_view cp437) {
  const bool plain = std::all_of(cp437.begin(), cp437.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && c != ',' && c != '"' && c != '\r' && c != '\n';
  });
  if (plain && (cp437.empty() || (cp437.front() != ' ' && cp437.back() != ' '))) {
    out += cp437;
    return;
  }
  out += CsvField(Cp437ToUtf8(cp437));
}

// Record text as XML character data: UTF-8, with control bytes (which XML 1.0
// cannot hold) as blanks.
std::string XmlText(const std::string& cp437) {
  std::string text = Cp437ToUtf8(cp437);
  for (char& c : text) {
    // The cast matters where char is signed: without it the bytes of multi-byte UTF-8 characters
    // would be negative and be blanked as well. Tabs and line breaks also become blanks.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

std::string Save(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// Call this before adding the root element, since nodes are appended in order and the declaration
// must come first. With it present pugixml adds no default declaration of its own.
void Declaration(pugi::xml_document& doc) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
}

void TextChild(pugi::xml_node parent, const char* name, const std::string& text) {
  parent.append_child(name).text().set(text.c_str());
}

// Garmin's identifiers and comments are upper-case letters, digits, blanks and
// slashes; a comment holds 25 characters.
std::string GarminComment(const std::string& name) {
  // Upper-casing comes before the filter so that small letters survive it. After the filter the
  // text is plain ASCII, so the cut cannot split a character, and trimming last removes a blank
  // the cut may leave at the end. "St. Mary's" becomes "ST  MARY S".
  std::string text = UpperAscii(XmlText(name));
  for (char& c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '/')) c = ' ';
  }
  return Trim(CutTo(text, 25));
}

std::string FileSafe(const std::string& id) {
  std::string text = id;
  for (char& c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) c = '_';
  }
  return text;
}

}  // namespace

namespace {

// An identifier of at most five bytes as one integer: its bytes, and its length above them.
std::uint64_t PackedIdent(std::string_view ident) {
  std::uint64_t packed = std::uint64_t{std::min<std::size_t>(ident.size(), kIdentLen)} << 40;
  for (std::size_t i = 0; i < ident.size() && i < kIdentLen; ++i) {
    packed |= std::uint64_t{static_cast<unsigned char>(ident[i])} << (8 * i);
  }
  return packed;
}

constexpr int kMixBits = 43;  // a packed identifier's
constexpr std::uint64_t kMixMask = (std::uint64_t{1} << kMixBits) - 1;

// A one-to-one mix of the bits of a packed identifier, so that the mixes of a
// table spread evenly over its directory whatever the identifiers have in common.
std::uint64_t Mix(std::uint64_t x) {
  x = (x * 0x9E3779B97F4A7C15ULL) & kMixMask;
  x ^= x >> 19;
  x = (x * 0xBF58476D1CE4E5B9ULL) & kMixMask;
  x ^= x >> 23;
  return x;
}

// The kinds of the CSV's type column, as ExportTypeName names them.
enum Kind : std::uint8_t { kUserWaypoint, kAirport, kVor, kNdb, kFix };
constexpr std::string_view kKindNames[] = {"user waypoint", "airport", "VOR", "NDB", "fix"};

Kind KindOfFplType(std::string_view type) {
  if (type == "USER WAYPOINT") return kUserWaypoint;
  if (type == "VOR") return kVor;
  if (type == "NDB") return kNdb;
  if (type.rfind("INT", 0) == 0) return kFix;  // INT and INT-VRP
  return kAirport;
}

constexpr std::uint64_t Entry(std::uint64_t mix, Kind kind) { return mix << 3 | kind; }
constexpr std::uint64_t MixOf(std::uint64_t entry) { return entry >> 3; }

// The CSV goes out in pieces of about this size.
constexpr std::size_t kExportPieceBytes = 64 * 1024;

}  // namespace

ExportKinds::ExportKinds(const std::filesystem::path& dir, const std::string& nothing_done) {
  const std::filesystem::path list = dir / kOriginsFileName;
  NameFileWhenOutOfMemory(list, "read", [&] {
    // Room for a line of every 7 bytes (the shortest a sound line can be): the
    // pages that no entry reaches are never taken.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(list, ec);
    if (!ec) entries_.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxOriginsFileBytes) / 7 + 1));
    const WaypointOrigins scan = ScanOrigins(dir, [this](std::string_view ident, std::string_view type, std::string_view) {
      entries_.push_back(Entry(Mix(PackedIdent(ident)), KindOfFplType(type)));
    });
    RefuseDamagedOrigins(dir, scan.problems, nothing_done);
    present_ = scan.present;
    Sort(dir, nothing_done);
    MakeDirectory();
  });
}

// Each identifier once: of lines of one identifier with two kinds (an import's
// and a route import's) the last in the file counts, found by a second reading.
void ExportKinds::Sort(const std::filesystem::path& dir, const std::string& nothing_done) {
  std::sort(entries_.begin(), entries_.end());
  entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
  std::unordered_map<std::uint64_t, Kind> last;  // the mixes with more than one kind
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    if (MixOf(entries_[i]) == MixOf(entries_[i - 1])) last.emplace(MixOf(entries_[i]), kUserWaypoint);
  }
  if (last.empty()) return;
  // A second reading cut short by an error would leave its kinds unknown.
  const WaypointOrigins again = ScanOrigins(dir, [&last](std::string_view ident, std::string_view type, std::string_view) {
    if (const auto it = last.find(Mix(PackedIdent(ident))); it != last.end()) it->second = KindOfFplType(type);
  });
  RefuseDamagedOrigins(dir, again.problems, nothing_done);
  std::erase_if(entries_, [&last](std::uint64_t e) {
    const auto it = last.find(MixOf(e));
    return it != last.end() && Entry(it->first, it->second) != e;
  });
}

void ExportKinds::MakeDirectory() {
  int bits = 0;  // runs of some 4 to 8 entries: a cache line or two to look through
  while (bits < 30 && (std::size_t{2} << bits) <= entries_.size() / 2) ++bits;
  directory_shift_ = kMixBits - bits;
  directory_.assign((std::size_t{1} << bits) + 1, 0);
  std::size_t at = 0;
  for (std::size_t run = 0; run < directory_.size(); ++run) {
    while (at < entries_.size() && (MixOf(entries_[at]) >> directory_shift_) < run) ++at;
    directory_[run] = static_cast<std::uint32_t>(at);
  }
}

std::string_view ExportKinds::TypeName(const WaypointRec& w) const {
  if (!present_) return kKindNames[KindOfFplType(PublicFplType(w))];
  const std::uint64_t mix = Mix(PackedIdent(w.Ident));
  const std::size_t run = static_cast<std::size_t>(mix >> directory_shift_);
  for (std::size_t i = directory_[run]; i < directory_[run + 1]; ++i) {
    if (MixOf(entries_[i]) == mix) return kKindNames[entries_[i] & 7];
  }
  return kKindNames[kUserWaypoint];
}

void ForEachRecordInUse(const std::filesystem::path& path, std::size_t records_per_piece, const RecordEach& each) {
  const auto fail = [&path](int err) { throw DataError("cannot read " + path.string() + ": " + std::strerror(err)); };
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) throw DataError(path.string() + " is not a regular file");
  // Record numbers are 32 bits: a data file larger than they reach is damage.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxWptDataFileBytes) {
    throw DataError(path.string() + " is larger than its 32-bit record numbers reach: it is damaged");
  }
  const auto records = static_cast<std::int32_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size) / kWaypointRecSize, kMaxRecordCount));
  if (records < 1) return;
  std::uint8_t link[4];
  // A link past the end of the file ends the chain; one that cannot be read
  // must not: the free records after it would pass for records in use.
  const auto read_link = [&](off_t at) -> std::optional<std::int32_t> {
    const long got = ReadFully(fd.Get(), link, at);
    if (got < 0) fail(errno);
    if (got != sizeof link) return std::nullopt;
    return GetI32(link);
  };
  const std::optional<std::int32_t> first = read_link(file_header::kFirstFree);
  if (!first) fail(errno);
  const std::vector<bool> free = WalkFreeChain(*first, records, [&](std::int32_t p) {
    return read_link(static_cast<off_t>(p) * kWaypointRecSize + kFreeLinkOffset);
  }).free;
  records_per_piece = std::max<std::size_t>(records_per_piece, 1);
  std::vector<std::uint8_t> piece(records_per_piece * kWaypointRecSize);
  // 64 bits: the last piece may reach beyond the largest record number.
  for (std::int64_t start = 0; start < records; start += static_cast<std::int64_t>(records_per_piece)) {
    const long got = ReadFully(fd.Get(), piece, static_cast<off_t>(start) * kWaypointRecSize);
    if (got < 0) fail(errno);
    const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(records, start + got / kWaypointRecSize));
    for (auto n = static_cast<std::int32_t>(std::max<std::int64_t>(start, 1)); n < end; ++n) {
      const std::uint8_t* rec = piece.data() + static_cast<std::size_t>(n - start) * kWaypointRecSize;
      if (!free[n] && GetI32(rec) == 0 && !each(n, rec)) return;
    }
    if (got < static_cast<long>(piece.size())) return;  // the file ends here
  }
}

long WriteWaypointsCsv(const std::filesystem::path& dir, const ExportKinds& kinds,
                       const std::function<bool(std::string_view)>& put, std::size_t records_per_piece) {
  std::string out;
  out.reserve(kExportPieceBytes + 1024);
  DegreesDecimalsMemo memo;
  for (std::size_t i = 0; i < kWaypointCsvColumns.size(); ++i) out.append(i ? "," : "").append(kWaypointCsvColumns[i]);
  out += '\n';
  long count = 0;
  bool written = true;
  ForEachRecordInUse(dir / kWptDataFileName, records_per_piece, [&](std::int32_t, const std::uint8_t* rec) {
    const WaypointRec w = DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize>(rec, kWaypointRecSize));
    AppendCsvText(out, w.Ident);
    out.append(",").append(kinds.TypeName(w)).append(",");
    AppendCsvText(out, w.Name);
    out += ',';
    AppendDegrees(out, memo, w.LatDeg, w.LatMin, false);
    out += ',';
    AppendDegrees(out, memo, w.LonDeg, w.LonMin, true);
    char elevation[16];
    out.append(",").append(elevation, std::to_chars(elevation, elevation + sizeof elevation, w.Elevation).ptr).append(",");
    AppendVariation(out, w.MagVar);
    for (const std::string* text : {&w.PatternAlt, &w.ComNavType, &w.Frequency}) {
      out += ',';
      AppendCsvText(out, *text);
    }
    out += '\n';
    ++count;
    if (out.size() < kExportPieceBytes) return true;
    written = put(out);
    out.clear();
    return written;
  });
  if (written && !out.empty()) written = put(out);
  return written ? count : -1;
}

StoredWaypoints StoredWaypointsNamed(const std::filesystem::path& dir, const std::unordered_set<std::string>& idents) {
  StoredWaypoints stored;
  ForEachRecordInUse(dir / kWptDataFileName, kExportPieceRecords, [&](std::int32_t ref, const std::uint8_t* rec) {
    WaypointRec w = DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize>(rec, kWaypointRecSize));
    if (!idents.contains(w.Ident)) return true;
    // The lower record of two with one identifier is the one reached by it.
    stored.by_ident.emplace(w.Ident, stored.records.size());
    stored.records.emplace_back(ref, std::move(w));
    return true;
  });
  return stored;
}

WaypointOrigins OriginsNamed(const std::filesystem::path& dir, const std::unordered_set<std::string>& idents) {
  std::map<std::string, WaypointOrigin> by_ident;
  WaypointOrigins origins = ScanOrigins(dir, [&](std::string_view ident, std::string_view type, std::string_view country) {
    std::string id(ident);
    if (idents.contains(id)) by_ident[std::move(id)] = {std::string(type), std::string(country)};
  });
  if (!origins.unreadable) origins.by_ident = std::move(by_ident);
  return origins;
}

std::string ExportRouting::Name() const {
  std::string name;
  for (const WaypointRec* w : points) name += (name.empty() ? "" : "-") + w->Ident;
  return name;
}

std::vector<ExportRouting> ResolveRoutings(const StoredRoutings& table, const StoredWaypoints& stored,
                                           std::vector<std::string>& problems) {
  std::vector<ExportRouting> routings;
  for (int p = 1; p <= table.StoredRoutingCount(); ++p) {
    const std::vector<std::string> ids = RoutingIds(table.routings[static_cast<std::size_t>(p - 1)]);
    std::string joined;
    for (const std::string& id : ids) joined += (joined.empty() ? "" : "-") + id;
    ExportRouting routing;
    routing.number = p;
    std::string missing;
    for (const std::string& id : ids) {
      const auto it = stored.by_ident.find(id);
      if (it == stored.by_ident.end()) {
        missing += (missing.empty() ? "" : ", ") + id;
        continue;
      }
      const WaypointRec& w = stored.records[it->second].second;
      if (w.LatDeg < 0 || Degrees(w.LatDeg, w.LatMin) > 90 || w.LonDeg < 0 || Degrees(w.LonDeg, w.LonMin) > 180) {
        problems.push_back("routing " + std::to_string(p) + " (" + joined + "): the position of " + id +
                           " is out of range; the routing is left out");
        missing = "-";
        break;
      }
      routing.points.push_back(&w);
    }
    if (missing == "-") continue;
    if (!missing.empty()) {
      problems.push_back("routing " + std::to_string(p) + " (" + joined + "): the waypoint database holds no " +
                         missing + "; the routing is left out");
      continue;
    }
    routings.push_back(std::move(routing));
  }
  return routings;
}

std::string RoutingsGpx(const std::vector<ExportRouting>& routings, const WaypointOrigins& origins) {
  pugi::xml_document doc;
  Declaration(doc);
  pugi::xml_node gpx = doc.append_child("gpx");
  gpx.append_attribute("version") = "1.1";
  gpx.append_attribute("creator") = "Aeroscribe";
  gpx.append_attribute("xmlns") = "http://www.topografix.com/GPX/1/1";
  gpx.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  gpx.append_attribute("xsi:schemaLocation") =
      "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd";
  TextChild(gpx.append_child("metadata"), "name", "Aeroscribe stored routings");
  for (const ExportRouting& routing : routings) {
    pugi::xml_node rte = gpx.append_child("rte");
    TextChild(rte, "name", routing.Name());
    TextChild(rte, "number", std::to_string(routing.number));
    for (const WaypointRec* w : routing.points) {
      pugi::xml_node pt = rte.append_child("rtept");
      pt.append_attribute("lat") = FormatFixed(Degrees(w->LatDeg, w->LatMin), 0, 6).c_str();
      pt.append_attribute("lon") = FormatFixed(-Degrees(w->LonDeg, w->LonMin), 0, 6).c_str();
      // Elements in the order of the schema's wptType.
      TextChild(pt, "ele", FormatFixed(w->Elevation * 0.3048, 0, 1));
      TextChild(pt, "name", XmlText(w->Ident));
      // Other tools label a point by its comment (gpsbabel's "Description"):
      // the comment is the waypoint's name, the radio goes in the description.
      if (!w->Name.empty()) TextChild(pt, "cmt", XmlText(w->Name));
      const std::string radio = Trim(ComNavLabel(w->ComNavType)) + (w->Frequency.empty() ? "" : " " + w->Frequency);
      if (!Trim(radio).empty()) TextChild(pt, "desc", XmlText(Trim(radio)));
      TextChild(pt, "type", ExportTypeName(*w, origins));
    }
  }
  return Save(doc);
}

// With origins present, an identifier they lack is a user waypoint without a country, and a known
// one with no type of its own falls back to the type derived from the record. Without origins
// every waypoint gets that derived type and a blank country.
FplWaypointKind FplKind(const WaypointRec& w, const WaypointOrigins& origins) {
  if (origins.present) {
    const auto it = origins.by_ident.find(w.Ident);
    if (it == origins.by_ident.end()) return {"USER WAYPOINT", ""};
    const bool country_fits = it->second.country.size() == 2 &&
                              std::all_of(it->second.country.begin(), it->second.country.end(), [](char c) {
                                return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                              });
    return {it->second.fpl_type.empty() ? PublicFplType(w) : it->second.fpl_type,
            country_fits ? it->second.country : ""};
  }
  return {PublicFplType(w), ""};
}

std::string ExportTypeName(const WaypointRec& w, const WaypointOrigins& origins) {
  const std::string type = FplKind(w, origins).type;
  if (type == "USER WAYPOINT") return "user waypoint";
  if (type == "VOR" || type == "NDB") return type;
  if (type.rfind("INT", 0) == 0) return "fix";  // INT and INT-VRP
  return "airport";
}

// Gives the first identifier that does not fit, or an empty string when all do. RoutingFpl does
// not test them itself, so ask here before building a plan.
std::string FplIdentProblem(const ExportRouting& routing) {
  for (const WaypointRec* w : routing.points) {
    const std::string& id = w->Ident;
    const bool fits = !id.empty() && id.size() <= 12 && std::all_of(id.begin(), id.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (!fits) {
      return "the identifier \"" + id + "\" is not one a flight plan can hold (1 to 12 of A-Z and 0-9)";
    }
  }
  return "";
}

// Names come back in the order of `routings`, each of which needs at least one point.
std::vector<std::string> FplRouteNames(const std::vector<ExportRouting>& routings) {
  std::vector<std::string> names;
  std::map<std::string, int> used;
  for (const ExportRouting& r : routings) {
    const std::string base = GarminComment(r.points.front()->Ident + " TO " + r.points.back()->Ident);
    const int n = ++used[base];
    std::string name = base;
    if (n > 1) {
      const std::string suffix = " " + std::to_string(n);
      // The base is shortened to make room for the number within 25 characters: a base of 25 is
      // cut to 23 before " 2" is added. A second "KSEA TO KPDX" becomes "KSEA TO KPDX 2".
      name = Trim(CutTo(base, 25 - suffix.size())) + suffix;
    }
    names.push_back(name);
  }
  return names;
}

std::string RoutingFpl(const ExportRouting& routing, const std::string& created, const std::string& route_name,
                       const WaypointOrigins& origins) {
  pugi::xml_document doc;
  Declaration(doc);
  pugi::xml_node plan = doc.append_child("flight-plan");
  plan.append_attribute("xmlns") = "http://www8.garmin.com/xmlschemas/FlightPlan/v1";
  TextChild(plan, "created", created);
  pugi::xml_node table = plan.append_child("waypoint-table");
  std::set<std::string> listed;
  for (const WaypointRec* w : routing.points) {
    // A routing A-B-A gives two table entries but three route points below.
    if (!listed.insert(w->Ident).second) continue;  // each waypoint once in the table
    const FplWaypointKind kind = FplKind(*w, origins);
    pugi::xml_node wpt = table.append_child("waypoint");
    TextChild(wpt, "identifier", XmlText(w->Ident));
    TextChild(wpt, "type", kind.type);
    TextChild(wpt, "country-code", kind.country);
    TextChild(wpt, "lat", FormatFixed(Degrees(w->LatDeg, w->LatMin), 0, 6));
    TextChild(wpt, "lon", FormatFixed(-Degrees(w->LonDeg, w->LonMin), 0, 6));
    TextChild(wpt, "comment", GarminComment(w->Name));
  }
  pugi::xml_node route = plan.append_child("route");
  TextChild(route, "route-name", route_name);
  TextChild(route, "flight-plan-index", "1");
  for (const WaypointRec* w : routing.points) {
    // Worked out by the same call as for the table, so that type and country of a route point
    // match its table entry.
    const FplWaypointKind kind = FplKind(*w, origins);
    pugi::xml_node point = route.append_child("route-point");
    TextChild(point, "waypoint-identifier", XmlText(w->Ident));
    TextChild(point, "waypoint-type", kind.type);
    TextChild(point, "waypoint-country-code", kind.country);
  }
  return Save(doc);
}

// The routing must have a point. Its number keeps files apart when two routings share both ends,
// and is padded to two digits so that names sort in order up to 99: routing 3 gives
// "03_KSEA-KPDX.fpl" for extension "fpl".
std::string RoutingFileName(const ExportRouting& routing, const std::string& extension) {
  std::string number = std::to_string(routing.number);
  if (number.size() < 2) number = "0" + number;
  return number + "_" + FileSafe(routing.points.front()->Ident) + "-" + FileSafe(routing.points.back()->Ident) + "." +
         extension;
}

}  // namespace aero::tools
