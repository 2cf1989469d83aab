// The routes of a file written by an EFB, a web planner or gpsbabel: GPX 1.1 and
// 1.0 (`<rte>`, one route each) and Garmin FPL v1 (`<route>` with its
// `<waypoint-table>`), told apart by their content, not by their name.
//
// A route file comes from anywhere, so the reader trusts nothing: the file must
// be a regular file of at most kMaxRouteFileBytes, valid UTF-8, without a
// document type declaration (so no entity, internal or external, is ever
// expanded), and every coordinate a number in range.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aero::tools {

inline constexpr std::size_t kMaxRouteFileBytes = 8u << 20;

struct RouteFilePoint {
  std::string ident;  // as the file gives it, blanks around it removed
  std::string name;   // UTF-8; the identifier when the file gives none
  double lat = 0, lon = 0;  // degrees, north and east positive
  std::optional<double> elevation_ft;
  std::string fpl_type;  // FPL only: "AIRPORT", "VOR", "USER WAYPOINT", ...
  std::string country;   // FPL only: the waypoint's country code
};

struct RouteFileRoute {
  std::string name;  // the file's route name, or its points joined by "-"
  std::vector<RouteFilePoint> points;
  std::string problem;  // set when the route cannot be taken (a bad coordinate)
};

struct RouteFile {
  std::string format;  // "GPX 1.1", "GPX 1.0", "FPL"
  std::vector<RouteFileRoute> routes;
};

// The routes of a document; nullopt with `error` set when the document as a
// whole is refused (not XML, not UTF-8, a DTD, no route in it, ...).
std::optional<RouteFile> ParseRouteDocument(std::string_view bytes, std::string& error);

// The same for a file, after checking that it is a regular file of a size a
// route file can have.
std::optional<RouteFile> ReadRouteFile(const std::filesystem::path& path, std::string& error);

// The position of the first byte that is not valid UTF-8, or nullopt.
std::optional<std::size_t> InvalidUtf8At(std::string_view bytes);

}  // namespace aero::tools
