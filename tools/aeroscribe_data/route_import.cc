#include "tools/aeroscribe_data/route_import.h"

#include <cmath>
#include <map>

#include "tools/aeroscribe_data/import.h"
#include "util/cp437.h"
#include "util/format.h"

namespace aero::tools {

namespace {

constexpr double kEarthRadiusNm = 3440.065;
constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;

double StoredLat(const WaypointRec& w) { return w.LatDeg + w.LatMin / 60; }
double StoredLon(const WaypointRec& w) { return -(w.LonDeg + w.LonMin / 60); }

std::string Nm(double nm) { return FormatFixed(nm, 0, nm < 10 ? 1 : 0) + " nm"; }

// Names go into a record of CP437 text shown on the screen: control bytes become blanks.
std::string RecordName(const std::string& utf8) {
  std::string name = Utf8ToCp437(utf8);
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return CutTo(Trim(name), kWptNameLen);
}

// Garmin's types as the record's com/nav letter.
std::string ComNavOfFplType(const std::string& type) {
  if (type == "VOR") return "V";
  if (type == "NDB") return "N";
  if (type == "INT" || type == "INT-VRP") return "I";
  return "";
}

class Planner {
 public:
  Planner(const StoredWaypoints& stored, const StoredRoutings& table, const WaypointOrigins& origins,
          const MagneticModel& model, double year)
      : stored_(stored), model_(model), year_(year) {
    plan_.table = std::make_unique<StoredRoutings>(table);
    plan_.origins = origins;
  }

  void File(const NamedRouteFile& file) {
    if (!file.routes) {
      plan_.refused.push_back(file.display + ": " + file.error);
      return;
    }
    for (const RouteFileRoute& route : file.routes->routes) Route(file.display, route);
  }

  RouteImportPlan Take() { return std::move(plan_); }

 private:
  struct Pending {
    std::vector<WaypointRec> adds;
    std::vector<std::pair<std::string, WaypointOrigin>> origins;
  };

  void Route(const std::string& file, const RouteFileRoute& route) {
    const std::string label = file + ": route " + Shown(route.name);
    auto refuse = [&](const std::string& why) { plan_.refused.push_back(label + ": " + why); };
    if (!route.problem.empty()) return refuse(route.problem);
    const int count = static_cast<int>(route.points.size());
    if (count < kMinRoutingPoints || count > kMaxRoutePoints) {
      return refuse("it has " + std::to_string(count) + " point" + (count == 1 ? "" : "s") + "; a routing has " +
                    std::to_string(kMinRoutingPoints) + " to " + std::to_string(kMaxRoutePoints));
    }
    Pending pending;
    std::vector<std::string> ids;
    for (const RouteFilePoint& point : route.points) {
      std::string why = Point(point, pending);
      if (!why.empty()) return refuse(why);
      // Route entry refuses the same waypoint twice in a row: a leg of no length.
      if (!ids.empty() && ids.back() == point.ident) return refuse(point.ident + " follows itself");
      ids.push_back(point.ident);
    }
    std::string joined;
    for (const std::string& id : ids) joined += (joined.empty() ? "" : "-") + id;
    if (AlreadyStored(ids)) {
      plan_.skipped.push_back(label + " (" + joined + "): the same routing is stored already");
      return;
    }
    if (plan_.table->StoredRoutingCount() >= kMaxStoredRoutings) {
      return refuse("the table holds " + std::to_string(kMaxStoredRoutings) + " routings already, the most it can");
    }
    Store(ids);
    for (WaypointRec& rec : pending.adds) {
      new_by_ident_[rec.Ident] = plan_.new_waypoints.size();
      plan_.new_waypoints.push_back(std::move(rec));
    }
    for (auto& [ident, origin] : pending.origins) {
      plan_.origins.by_ident[ident] = origin;
      plan_.new_origins.emplace_back(ident, origin);
      plan_.origins_changed = true;
    }
    plan_.added.push_back(label + " (" + joined + ")");
  }

  // Empty when the point is a waypoint of the database or can become one
  // (then it is added to `pending`), else why the route is refused.
  std::string Point(const RouteFilePoint& point, Pending& pending) {
    if (std::string why = IdentProblem(point.ident); !why.empty()) return why;
    if (const WaypointRec* known = Known(point.ident, pending)) {
      const double apart = DistanceNm(StoredLat(*known), StoredLon(*known), point.lat, point.lon);
      if (apart > kSamePlaceNm) {
        return point.ident + " is in the waypoint database " + Nm(apart) + " from the file's position";
      }
      return "";
    }
    if (point.lat < 0 || point.lon > 0) {
      return point.ident + " lies outside the north-western hemisphere that the program serves";
    }
    WaypointRec rec;
    rec.Ident = point.ident;
    ToDegreesMinutes(point.lat, rec.LatDeg, rec.LatMin, 1);
    ToDegreesMinutes(point.lon, rec.LonDeg, rec.LonMin, 1);
    // The database keeps variation west positive; the model gives declination east positive.
    rec.MagVar = RoundHalfAway(-model_.Declination(point.lat, point.lon, 0, year_), 1);
    if (point.elevation_ft) {
      if (*point.elevation_ft < -2000 || *point.elevation_ft > 40000) {
        return "the elevation of " + point.ident + " is out of range";
      }
      rec.Elevation = static_cast<int>(std::lround(std::fmin(14000, std::fmax(-250, *point.elevation_ft))));
    }
    rec.Name = RecordName(point.name);
    rec.ComNavType = ComNavOfFplType(point.fpl_type);
    // A point an EFB knows as an airport or a navaid keeps its kind and country;
    // a user waypoint of a flight plan, a type no flight plan has and every GPX
    // point are the pilot's own.
    if (IsListedFplType(point.fpl_type)) {
      pending.origins.emplace_back(point.ident,
                                   WaypointOrigin{point.fpl_type, IsCountryCode(point.country) ? point.country : ""});
    }
    pending.adds.push_back(std::move(rec));
    return "";
  }

  const WaypointRec* Known(const std::string& ident, const Pending& pending) const {
    if (const auto it = stored_.by_ident.find(ident); it != stored_.by_ident.end()) {
      return &stored_.records[it->second].second;
    }
    if (const auto it = new_by_ident_.find(ident); it != new_by_ident_.end()) return &plan_.new_waypoints[it->second];
    for (const WaypointRec& rec : pending.adds) {
      if (rec.Ident == ident) return &rec;
    }
    return nullptr;
  }

  bool AlreadyStored(const std::vector<std::string>& ids) const {
    for (const StoredRouting& routing : plan_.table->routings) {
      if (RoutingIds(routing) == ids) return true;
    }
    return false;
  }

  void Store(const std::vector<std::string>& ids) {
    StoredRouting routing;
    for (const std::string& id : ids) routing.points.push_back({StoredWptText(id), 0});
    plan_.table->routings.push_back(std::move(routing));
  }

  static std::string Shown(const std::string& name) {
    std::string text = "\"";
    for (const char c : CutTo(name, 40)) text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return text + "\"";
  }

  const StoredWaypoints& stored_;
  const MagneticModel& model_;
  double year_;
  RouteImportPlan plan_;
  std::map<std::string, std::size_t> new_by_ident_;
};

}  // namespace

// The haversine formula on a sphere of the Earth's mean radius: within a few
// tenths of a percent of the ellipsoid, plenty for telling 1 nm apart.
double DistanceNm(double lat1, double lon1, double lat2, double lon2) {
  const double p1 = lat1 * kRadPerDeg, p2 = lat2 * kRadPerDeg;
  const double dp = p2 - p1, dl = (lon2 - lon1) * kRadPerDeg;
  const double a = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2 * kEarthRadiusNm * std::asin(std::sqrt(std::fmin(1.0, a)));
}

std::string IdentProblem(const std::string& ident) {
  if (ident.empty()) return "a point has no identifier";
  std::string shown;
  for (const char c : CutTo(ident, 20)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  shown = "\"" + shown + "\"";
  if (ident.find_first_of(" \t\r\n") != std::string::npos) return "the identifier " + shown + " holds a blank";
  if (ident.size() > kIdentLen) return "the identifier " + shown + " is longer than 5 characters";
  for (const char c : ident) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
      return "the identifier " + shown + " holds a character other than A-Z and 0-9";
    }
  }
  return "";
}

RouteImportPlan PlanRouteImport(const std::vector<NamedRouteFile>& files, const StoredWaypoints& stored,
                                const StoredRoutings& table, const WaypointOrigins& origins,
                                const MagneticModel& model, double year) {
  Planner planner(stored, table, origins, model, year);
  for (const NamedRouteFile& file : files) planner.File(file);
  return planner.Take();
}

}  // namespace aero::tools
