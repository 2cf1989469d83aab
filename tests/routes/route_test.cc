// Whether a route is the same routing as before (the planning dialog keeps the
// inputs typed for a route only while it is), and how a route takes its IDs.
#include "routes/route.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace aero {
namespace {

Route FourPoints() {
  Route r;
  SetRouteIds(r, {"KPHX", "KSEZ", "KFLG", "KGCN"});
  return r;
}

TEST(SameRoute, AnyPointOrTheCountChangedMakesAnotherRouting) {
  const struct {
    const char* change;
    std::function<void(Route&)> apply;
    bool same;
  } cases[] = {
      {"nothing", [](Route&) {}, true},
      {"the names and positions only",
       [](Route& r) {
         r.points[1].RouteName = "Sedona";
         r.points[2].RouteElev = 7014;
       },
       true},
      {"the departure", [](Route& r) { r.points[0].RouteId = "KDVT"; }, false},
      {"a middle point", [](Route& r) { r.points[2].RouteId = "KPRC"; }, false},
      {"the destination", [](Route& r) { r.points[3].RouteId = "KPGA"; }, false},
      {"the count, one point fewer", [](Route& r) { r.points.pop_back(); }, false},
      {"the count, one point more",
       [](Route& r) {
         r.points.push_back(r.points[0]);
         r.points.back().RouteId = "KPGA";
       },
       false},
      {"recalled from the store", [](Route& r) { r.RouteFromStore = true; }, false},
  };
  for (const auto& c : cases) {
    Route changed = FourPoints();
    c.apply(changed);
    EXPECT_EQ(SameRoute(FourPoints(), changed), c.same) << c.change;
    EXPECT_EQ(SameRoute(changed, FourPoints()), c.same) << c.change << ", the other way round";
  }
}

// A route never holds more points than a plan has legs for: IDs past the limit
// are left out, and every point starts without the data of another.
TEST(SetRouteIds, KeepsAtMostThirteenFreshPoints) {
  std::vector<std::string> ids;
  for (char c = 'A'; c <= 'N'; ++c) ids.push_back(std::string(1, c));
  Route r;
  SetRouteIds(r, {"KPHX", "KSEZ"});
  r.points[0].RouteElev = 1135;
  SetRouteIds(r, ids);
  ASSERT_EQ(r.points.size(), static_cast<std::size_t>(kMaxRoutePoints));
  EXPECT_EQ(r.points.back().RouteId, "M");
  EXPECT_EQ(r.points.front().RouteId, "A");
  EXPECT_EQ(r.points.front().RouteElev, 0);
  EXPECT_EQ(RouteIds(r), std::vector<std::string>(ids.begin(), ids.begin() + kMaxRoutePoints));
}

}  // namespace
}  // namespace aero
