#include "routes/route.h"

namespace aero {

bool SameRoute(const Route& a, const Route& b) {
  if (a.RouteCount != b.RouteCount || a.RouteFromStore != b.RouteFromStore) return false;
  for (int i = 1; i <= a.RouteCount; ++i) {
    if (a.RouteId[i] != b.RouteId[i]) return false;
  }
  return true;
}

}  // namespace aero
