// Whether a route is the same routing as before: the planning dialog keeps the
// inputs typed for a route only while it is.
#include "routes/route.h"

#include <gtest/gtest.h>

#include <functional>

namespace aero {
namespace {

Route FourPoints() {
  Route r;
  r.RouteCount = 4;
  r.RouteId[1] = "KPHX";
  r.RouteId[2] = "KSEZ";
  r.RouteId[3] = "KFLG";
  r.RouteId[4] = "KGCN";
  return r;
}

TEST(SameRoute, AnyPointOrTheCountChangedMakesAnotherRouting) {
  const struct {
    const char* change;
    std::function<void(Route&)> apply;
    bool same;
  } cases[] = {
      {"nothing", [](Route&) {}, true},
      {"the names and positions only", [](Route& r) { r.RouteName[2] = "Sedona"; r.RouteElev[3] = 7014; }, true},
      {"the departure", [](Route& r) { r.RouteId[1] = "KDVT"; }, false},
      {"a middle point", [](Route& r) { r.RouteId[3] = "KPRC"; }, false},
      {"the destination", [](Route& r) { r.RouteId[4] = "KPGA"; }, false},
      {"the count, one point fewer", [](Route& r) { r.RouteCount = 3; }, false},
      {"the count, one point more", [](Route& r) { r.RouteId[5] = "KPGA"; r.RouteCount = 5; }, false},
      {"recalled from the store", [](Route& r) { r.RouteFromStore = true; }, false},
  };
  for (const auto& c : cases) {
    Route changed = FourPoints();
    c.apply(changed);
    EXPECT_EQ(SameRoute(FourPoints(), changed), c.same) << c.change;
    EXPECT_EQ(SameRoute(changed, FourPoints()), c.same) << c.change << ", the other way round";
  }
}

}  // namespace
}  // namespace aero
