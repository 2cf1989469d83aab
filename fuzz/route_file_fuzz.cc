// The route reader of aeroscribe-data (GPX and Garmin FPL from any source) on
// arbitrary bytes, and the planning of an import from what it reads: it must
// end, take only coordinates in range, and give no routing outside the table's
// limits or through an identifier the database cannot hold.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "tools/aeroscribe_data/route_file.h"
#include "tools/aeroscribe_data/route_import.h"
#include "util/terminal_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  aero::tools::NamedRouteFile file{"fuzz.gpx", aero::tools::ParseRouteDocument(bytes, error), error};
  if (!file.routes && error.empty()) std::abort();
  if (file.routes) {
    for (const auto& route : file.routes->routes) {
      if (!route.problem.empty()) continue;
      for (const auto& p : route.points) {
        if (!(std::fabs(p.lat) <= 90) || !(std::fabs(p.lon) <= 180)) std::abort();
      }
    }
  }
  static const aero::tools::MagneticModel model{};
  static const aero::tools::StoredWaypoints stored{};
  static const auto table = std::make_unique<aero::StoredRoutings>();
  const aero::tools::RouteImportPlan plan =
      aero::tools::PlanRouteImport({file}, stored, *table, aero::tools::WaypointOrigins{}, model, 2026.975);
  if (plan.table->StoredRoutingCount() > aero::kMaxStoredRoutings) std::abort();
  for (const aero::StoredRouting& routing : plan.table->routings) {
    const std::size_t len = routing.points.size();
    if (len < aero::kMinRoutingPoints || len > aero::kMaxRoutePoints) std::abort();
    for (const std::string& id : aero::RoutingIds(routing)) {
      if (!aero::tools::IdentProblem(id).empty()) std::abort();
    }
  }
  for (const std::string& line : plan.refused) {
    for (const char c : aero::EscapedText(line)) {
      if (static_cast<unsigned char>(c) < 0x20) std::abort();  // nothing raw reaches a terminal
    }
  }
  return 0;
}
