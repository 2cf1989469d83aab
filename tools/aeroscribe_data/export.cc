#include "tools/aeroscribe_data/export.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "store/real48.h"
#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/import.h"
#include "util/cp437.h"
#include "util/format.h"

namespace aero::tools {

namespace {

double Degrees(int whole, double minutes) { return whole + minutes / 60; }

// The degrees of a position with the fewest decimals from which the importer
// gets the same whole degrees and the same stored minutes back.
std::string DegreesText(int whole, double minutes, bool negative) {
  const double value = (negative ? -1 : 1) * Degrees(whole, minutes);
  const Real48 want = EncodeReal48(minutes);
  for (int decimals = 4; decimals <= 12; ++decimals) {
    const std::string text = FormatFixed(value, 0, decimals);
    int w = 0;
    double m = 0;
    ToDegreesMinutes(*ParseNumber(text), w, m, 6);
    if (w == whole && EncodeReal48(m) == want) return text;
  }
  return FormatFixed(value, 0, 12);
}

// The variation east positive with the fewest decimals that give back the stored one.
std::string VariationText(double west) {
  const Real48 want = EncodeReal48(west);
  for (int decimals = 1; decimals <= 12; ++decimals) {
    const std::string text = FormatFixed(-west, 0, decimals);
    if (EncodeReal48(-*ParseNumber(text)) == want) return text;
  }
  return FormatFixed(-west, 0, 12);
}

// Record text as XML character data: UTF-8, with control bytes (which XML 1.0
// cannot hold) as blanks.
std::string XmlText(const std::string& cp437) {
  std::string text = Cp437ToUtf8(cp437);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

std::string Save(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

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

std::string WaypointsCsv(const StoredWaypoints& stored, const WaypointOrigins& origins) {
  std::string out;
  for (std::size_t i = 0; i < kWaypointCsvColumns.size(); ++i) out += (i ? "," : "") + kWaypointCsvColumns[i];
  out += "\n";
  for (const auto& [ref, w] : stored.records) {
    out += CsvField(Cp437ToUtf8(w.Ident)) + "," + ExportTypeName(w, origins) + "," + CsvField(Cp437ToUtf8(w.Name)) +
           "," + DegreesText(w.LatDeg, w.LatMin, false) + "," + DegreesText(w.LonDeg, w.LonMin, true) + "," +
           std::to_string(w.Elevation) + "," + VariationText(w.MagVar) + "," + CsvField(Cp437ToUtf8(w.PatternAlt)) +
           "," + CsvField(Cp437ToUtf8(w.ComNavType)) + "," + CsvField(Cp437ToUtf8(w.Frequency)) + "\n";
  }
  return out;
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

std::vector<std::string> FplRouteNames(const std::vector<ExportRouting>& routings) {
  std::vector<std::string> names;
  std::map<std::string, int> used;
  for (const ExportRouting& r : routings) {
    const std::string base = GarminComment(r.points.front()->Ident + " TO " + r.points.back()->Ident);
    const int n = ++used[base];
    std::string name = base;
    if (n > 1) {
      const std::string suffix = " " + std::to_string(n);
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
    const FplWaypointKind kind = FplKind(*w, origins);
    pugi::xml_node point = route.append_child("route-point");
    TextChild(point, "waypoint-identifier", XmlText(w->Ident));
    TextChild(point, "waypoint-type", kind.type);
    TextChild(point, "waypoint-country-code", kind.country);
  }
  return Save(doc);
}

std::string RoutingFileName(const ExportRouting& routing, const std::string& extension) {
  std::string number = std::to_string(routing.number);
  if (number.size() < 2) number = "0" + number;
  return number + "_" + FileSafe(routing.points.front()->Ident) + "-" + FileSafe(routing.points.back()->Ident) + "." +
         extension;
}

}  // namespace aero::tools
