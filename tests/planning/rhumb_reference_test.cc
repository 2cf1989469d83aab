// Course and distance against GeographicLib's rhumb lines on a sphere of 60 nm
// per degree, over random legs of the northwestern hemisphere.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "fixtures/plans.h"
#include "planning/navigation.h"
#include "planning/performance.h"

#ifdef AERO_HAVE_GEOGRAPHICLIB
#include <GeographicLib/Rhumb.hpp>
#endif

namespace aero {
namespace {

#ifdef AERO_HAVE_GEOGRAPHICLIB

// A position with minutes to one decimal, as the waypoint fields hold it.
struct Position {
  int lat_deg;
  double lat_min;
  int lon_deg;
  double lon_min;
  double Lat() const { return lat_deg + lat_min / 60; }
  double Lon() const { return lon_deg + lon_min / 60; }
};

Position RandomPosition(std::mt19937& rng) {
  std::uniform_int_distribution<int> lat(0, 75), lon(0, 178), tenths(0, 599);
  return {lat(rng), tenths(rng) / 10.0, lon(rng), tenths(rng) / 10.0};
}

// Moves p by a few tenths of a minute: the short legs of the sweep.
Position Nudge(Position p, std::mt19937& rng) {
  std::uniform_int_distribution<int> step(-5, 5);
  auto shift = [&](int& deg, double& min) {
    double total = deg * 600 + std::round(min * 10) + step(rng);
    if (total < 0) total = -total;
    deg = static_cast<int>(total) / 600;
    min = (static_cast<int>(total) % 600) / 10.0;
  };
  shift(p.lat_deg, p.lat_min);
  shift(p.lon_deg, p.lon_min);
  return p;
}

TEST(RhumbReference, AgreesWithGeographicLibOnRandomLegs) {
  // A sphere on which one degree of arc is 60 nm.
  const GeographicLib::Rhumb rhumb(60 * 180 / std::numbers::pi, 0);
  std::mt19937 rng(20261223);
  for (int n = 0; n < 1600; ++n) {
    Position a = RandomPosition(rng);
    Position b = RandomPosition(rng);
    switch (n % 4) {
      case 1: b.lat_deg = a.lat_deg, b.lat_min = a.lat_min; break;  // same parallel
      case 2: b.lon_deg = a.lon_deg, b.lon_min = a.lon_min; break;  // same meridian
      case 3: b = Nudge(a, rng); break;                            // short leg
      default: break;
    }
    if (a.Lat() == b.Lat() && a.Lon() == b.Lon()) continue;
    const Route route = fixtures::MakeRoute({{"A", "", a.lat_deg, a.lat_min, a.lon_deg, a.lon_min, 0, 0},
                                             {"B", "", b.lat_deg, b.lat_min, b.lon_deg, b.lon_min, 0, 0}});
    PlanLeg leg;
    const double course = LegCourseAndDistance(route.points[0], route.points[1], leg);
    double s12 = 0, azi12 = 0;
    rhumb.Inverse(a.Lat(), -a.Lon(), b.Lat(), -b.Lon(), s12, azi12);
    double diff = std::fmod(course - azi12 + 720, 360);
    if (diff > 180) diff -= 360;
    const auto where = ::testing::Message() << a.Lat() << "N " << a.Lon() << "W to " << b.Lat() << "N " << b.Lon()
                                            << "W";
    ASSERT_NEAR(leg.LegDistance, s12, 0.01) << where;
    ASSERT_NEAR(diff, 0, 0.01) << where << ": " << course << " vs " << azi12;
    ASSERT_GE(course, 0) << where;
    ASSERT_LT(course, 360) << where;
  }
}

#else

TEST(RhumbReference, AgreesWithGeographicLibOnRandomLegs) { GTEST_SKIP() << "GeographicLib is not installed"; }

#endif

}  // namespace
}  // namespace aero
