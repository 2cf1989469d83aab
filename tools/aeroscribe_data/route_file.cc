/*
 * Turns a GPX or FPL document into routes of points, with two levels of failure. ReadRouteFile
 * checks the file itself, then ParseRouteDocument checks size, encoding and document type before
 * the root element selects ParseGpx or ParseFpl. A fault of the whole document gives nullopt and
 * `error`, whose text starts with a verb so that it reads on from a file name. A fault in a point
 * or its lookup becomes the route's `problem`: the first one is kept and parsing goes on, so the
 * route still has its full list of points and a name.
 */
#include "tools/aeroscribe_data/route_file.h"

#include <sys/stat.h>

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include "util/format.h"
#include "util/textfile.h"

namespace aero::tools {

namespace {

// GPX gives elevations in metres: 100 m becomes about 328.08 ft. FPL elevations are passed on with
// a factor of 1.
constexpr double kFeetPerMetre = 1 / 0.3048;

// Element names without a namespace prefix ("gpx:rte" is "rte").
std::string_view LocalName(const pugi::xml_node& node) {
  // The view points into the document's memory and is valid only as long as the document is.
  std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Looks at direct children only and takes the first match. Without one it returns an empty node,
// which pugixml lets callers query as usual, so lookups can be chained without a check at each
// step.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && LocalName(child) == name) return child;
  }
  return {};
}

std::vector<pugi::xml_node> Children(const pugi::xml_node& node, std::string_view name) {
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && LocalName(child) == name) found.push_back(child);
  }
  return found;
}

// A missing element and an empty one both give "", so callers cannot tell them apart.
std::string ChildText(const pugi::xml_node& node, std::string_view name) {
  return Trim(Child(node, name).child_value());
}

// A decimal number and nothing else: "34.5", "-112", not "34,5", "1e400" or "nan".
std::optional<double> StrictNumber(std::string_view text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  const char* first = t.data();
  // from_chars takes a leading minus but not a plus, so the plus is stepped over.
  if (*first == '+') ++first;
  double value = 0;
  // The fixed format stops at an exponent and from_chars ignores the locale, so "1e400" ends at
  // the "e" and "34,5" at the comma; the test of `end` then refuses both. "nan" and "inf" do
  // parse, which is why isfinite is needed.
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Sets `problem` when a coordinate is not a number in its range.
bool Coordinate(std::string_view text, const char* what, double limit, double& value, std::string& problem) {
  const auto number = StrictNumber(text);
  if (!number) {
    problem = std::string("a point's ") + what + " \"" + CutTo(Trim(text), 20) + "\" is not a number";
    return false;
  }
  // The limit itself is allowed: a latitude of 90 passes, 90.1 does not. On failure `value` is
  // left as it was.
  if (std::fabs(*number) > limit) {
    problem = std::string("a point's ") + what + " " + CutTo(Trim(text), 20) + " is out of range";
    return false;
  }
  value = *number;
  return true;
}

void Elevation(std::string_view text, double to_feet, RouteFilePoint& point, std::string& problem) {
  // No elevation is not a fault; elevation_ft stays unset. The message below names the point, so
  // its identifier must be filled in before this is called.
  if (Trim(text).empty()) return;
  const auto number = StrictNumber(text);
  if (!number) {
    problem = "the elevation \"" + CutTo(Trim(text), 20) + "\" of " + point.ident + " is not a number";
    return;
  }
  point.elevation_ft = *number * to_feet;
}

// KPHX and PXR give "KPHX-PXR". The dash depends on the text so far, so points without an
// identifier at the start add none.
std::string JoinedName(const RouteFileRoute& route) {
  std::string name;
  for (const RouteFilePoint& p : route.points) name += (name.empty() ? "" : "-") + p.ident;
  return name.empty() ? "(no name)" : name;
}

RouteFileRoute GpxRoute(const pugi::xml_node& rte) {
  RouteFileRoute route;
  route.name = ChildText(rte, "name");
  for (const pugi::xml_node& pt : Children(rte, "rtept")) {
    RouteFilePoint point;
    point.ident = ChildText(pt, "name");
    // The comment is what tools show as a point's label; the description may
    // be anything (our own export puts the radio there).
    point.name = ChildText(pt, "cmt");
    if (point.name.empty()) point.name = ChildText(pt, "desc");
    if (point.name.empty()) point.name = point.ident;
    // Once a problem is set, the remaining points are added without being checked and keep
    // latitude and longitude 0. The positions of a route with a problem are therefore not to be
    // used. A missing attribute reads as "" and is reported as not a number.
    if (route.problem.empty() && Coordinate(pt.attribute("lat").value(), "latitude", 90, point.lat, route.problem)) {
      Coordinate(pt.attribute("lon").value(), "longitude", 180, point.lon, route.problem);
    }
    if (route.problem.empty()) Elevation(ChildText(pt, "ele"), kFeetPerMetre, point, route.problem);
    route.points.push_back(std::move(point));
  }
  // Has to wait until the loop is done, as the substitute name is made from the points.
  if (route.name.empty()) route.name = JoinedName(route);
  return route;
}

std::optional<RouteFile> ParseGpx(const pugi::xml_node& gpx, std::string& error) {
  const std::string version = gpx.attribute("version").value();
  // A missing version attribute reads as "" and is refused here as well.
  if (version != "1.1" && version != "1.0") {
    error = "is a GPX file of version \"" + CutTo(version, 10) + "\"; GPX 1.1 and 1.0 are read";
    return std::nullopt;
  }
  RouteFile file;
  file.format = "GPX " + version;
  for (const pugi::xml_node& rte : Children(gpx, "rte")) file.routes.push_back(GpxRoute(rte));
  if (file.routes.empty()) {
    error = Child(gpx, "wpt") ? "holds waypoints (<wpt>) but no route (<rte>); only routes are imported"
                              : "holds no route (<rte>)";
    return std::nullopt;
  }
  return file;
}

// An FPL's route points name entries of its waypoint table by identifier, type
// and country code.
std::string TableKey(std::string_view ident, std::string_view type, std::string_view country) {
  // The line ends keep the parts apart: without them "AB" with "C" and "A" with "BC" would give
  // the same key.
  return std::string(ident) + '\n' + std::string(type) + '\n' + std::string(country);
}

std::optional<RouteFile> ParseFpl(const pugi::xml_node& plan, std::string& error) {
  std::map<std::string, RouteFilePoint> table;
  // One fault anywhere in the table becomes the route's problem, even when the route does not pass
  // that waypoint.
  std::string table_problem;
  for (const pugi::xml_node& w : Children(Child(plan, "waypoint-table"), "waypoint")) {
    RouteFilePoint point;
    point.ident = ChildText(w, "identifier");
    point.fpl_type = ChildText(w, "type");
    point.country = ChildText(w, "country-code");
    point.name = ChildText(w, "comment");
    if (point.name.empty()) point.name = point.ident;
    if (table_problem.empty() && Coordinate(ChildText(w, "lat"), "latitude", 90, point.lat, table_problem)) {
      Coordinate(ChildText(w, "lon"), "longitude", 180, point.lon, table_problem);
    }
    if (table_problem.empty()) Elevation(ChildText(w, "elevation"), 1.0, point, table_problem);
    // Of two entries with one key the first is kept. The key is complete before the point is moved
    // from: std::move only casts, and the move itself happens inside emplace.
    table.emplace(TableKey(point.ident, point.fpl_type, point.country), std::move(point));
  }
  const pugi::xml_node route_node = Child(plan, "route");
  if (!route_node) {
    error = "is a flight plan without a route (<route>)";
    return std::nullopt;
  }
  RouteFile file;
  file.format = "FPL";
  RouteFileRoute route;
  route.name = ChildText(route_node, "route-name");
  route.problem = table_problem;
  for (const pugi::xml_node& rp : Children(route_node, "route-point")) {
    const std::string ident = ChildText(rp, "waypoint-identifier");
    // All three parts must match. A route point that leaves out the country code its table entry
    // has is not found.
    const auto it = table.find(
        TableKey(ident, ChildText(rp, "waypoint-type"), ChildText(rp, "waypoint-country-code")));
    if (it == table.end()) {
      if (route.problem.empty()) route.problem = "the route point " + CutTo(ident, 20) + " is not in the waypoint table";
      route.points.push_back(RouteFilePoint{ident, ident, 0, 0, std::nullopt, "", ""});
      continue;
    }
    // Copied rather than moved, because a route may pass the same waypoint twice.
    route.points.push_back(it->second);
  }
  if (route.name.empty()) route.name = JoinedName(route);
  file.routes.push_back(std::move(route));
  return file;
}

}  // namespace

// `i` moves on only after a whole character has passed, so the position returned is that of the
// character's first byte, even when a later byte is the bad one.
std::optional<std::size_t> InvalidUtf8At(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      // 0xC0 and 0xC1 are left out below because they could only begin overlong forms.
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07;
    } else {
      // Continuation bytes without a lead byte, 0xC0, 0xC1 and everything from 0xF5 up end here.
      return i;
    }
    // A character cut off by the end of the input; this test also keeps the loop below within the
    // bytes.
    if (i + len > bytes.size()) return i;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(bytes[i + k]);
      if ((cc & 0xC0) != 0x80) return i;
      // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 41 = 233,
      // which is U+00E9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return i;
    }
    i += len;
  }
  return std::nullopt;
}

std::optional<RouteFile> ParseRouteDocument(std::string_view bytes, std::string& error) {
  // ReadRouteFile has tested the size already, but this covers callers that pass bytes directly
  // and a file that grew between the test and the read.
  if (bytes.size() > kMaxRouteFileBytes) {
    error = "is larger than " + std::to_string(kMaxRouteFileBytes >> 20) + " MB, which no route file is";
    return std::nullopt;
  }
  if (const auto bad = InvalidUtf8At(bytes)) {
    error = "is not valid UTF-8 (byte " + std::to_string(*bad + 1) + ")";
    return std::nullopt;
  }
  pugi::xml_document doc;
  // parse_doctype is essential: by default pugixml skips the declaration without leaving a node,
  // and the loop below would find nothing to refuse. The encoding is fixed so that the parser
  // reads the bytes as what they were just checked to be, instead of detecting it.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
  if (!parsed) {
    error = std::string("is not XML that can be read: ") + parsed.description() + " at byte " +
            std::to_string(parsed.offset + 1);
    return std::nullopt;
  }
  // Entities are what the billion laughs and the external-entity attacks are
  // made of, and no route file needs a DTD: refuse the document whole.
  for (const pugi::xml_node& node : doc.children()) {
    if (node.type() == pugi::node_doctype) {
      error = "holds a document type declaration (<!DOCTYPE>), which a route file never needs";
      return std::nullopt;
    }
  }
  const pugi::xml_node root = doc.document_element();
  if (LocalName(root) == "gpx") return ParseGpx(root, error);
  if (LocalName(root) == "flight-plan") return ParseFpl(root, error);
  error = "is neither a GPX file nor a Garmin flight plan (FPL)";
  return std::nullopt;
}

std::optional<RouteFile> ReadRouteFile(const std::filesystem::path& path, std::string& error) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted. Testing the type before
  // opening matters, since opening a pipe could wait for a writer without end.
  if (::stat(path.c_str(), &st) != 0) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "is not a file (a directory, a device or a pipe)";
    return std::nullopt;
  }
  // Tested before the read, so that an oversized file is not loaded into memory first.
  if (static_cast<std::size_t>(st.st_size) > kMaxRouteFileBytes) {
    error = "is larger than " + std::to_string(kMaxRouteFileBytes >> 20) + " MB, which no route file is";
    return std::nullopt;
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  return ParseRouteDocument(bytes, error);
}

}  // namespace aero::tools
