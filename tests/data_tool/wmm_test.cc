#include "tools/aeroscribe_data/wmm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace aero::tools {
namespace {

const std::filesystem::path kData = std::filesystem::path(AERO_SOURCE_DIR) / "tools" / "data";

// The reference declinations of 21 places across North America, from two
// independent WMM evaluators.
TEST(MagneticModel, MatchesTheReferenceDeclinations) {
  auto model = MagneticModel::Load(kData / "WMM2025.COF");
  ASSERT_TRUE(model.has_value());
  std::ifstream checks(kData / "declination-checks.csv");
  ASSERT_TRUE(checks.good());
  std::string line;
  std::getline(checks, line);
  int compared = 0;
  while (std::getline(checks, line)) {
    std::stringstream row(line);
    std::string label, lat, lon, alt, year, magvar, geomagnetism;
    std::getline(row, label, ',');
    std::getline(row, lat, ',');
    std::getline(row, lon, ',');
    std::getline(row, alt, ',');
    std::getline(row, year, ',');
    std::getline(row, magvar, ',');
    std::getline(row, geomagnetism, ',');
    double d = model->Declination(std::stod(lat), std::stod(lon), std::stod(alt), std::stod(year));
    EXPECT_NEAR(d, std::stod(geomagnetism), 0.0006) << label;
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

TEST(MagneticModel, RefusesAMalformedFile) {
  std::filesystem::path bad = std::filesystem::temp_directory_path() / "aero-bad.cof";
  std::ofstream(bad) << "    2025.0            WMM-2025     11/13/2024\n  1  0  -29351.8\n";
  EXPECT_FALSE(MagneticModel::Load(bad).has_value());
  EXPECT_FALSE(MagneticModel::Load(kData / "missing.cof").has_value());
  std::filesystem::remove(bad);
}

// The pool gives every point of every batch the declination the model gives
// it alone, with or without threads of its own, for batches of any size handed
// over one after the other.
TEST(DeclinationPool, ComputesEachPointOfEachBatchAsTheModelAlone) {
  const auto model = MagneticModel::Load(kData / "WMM2025.COF");
  ASSERT_TRUE(model.has_value());
  const MagneticModel alone = *model;
  for (const std::size_t threads : {0u, 1u, 5u}) {
    DeclinationPool pool(*model, 2026.975, threads);
    std::vector<std::vector<DeclinationPool::Point>> batches;
    for (const std::size_t size : {1u, 0u, 255u, 257u, 3000u, 2u}) {
      std::vector<DeclinationPool::Point> points(size);
      for (std::size_t i = 0; i < size; ++i) {
        points[i] = {static_cast<double>(i % 90), -static_cast<double>(i % 180), -999, i};
      }
      batches.push_back(std::move(points));
    }
    // Each batch is started while the one before may still be computed.
    for (auto& batch : batches) pool.Start(batch);
    pool.Wait();
    for (const auto& batch : batches) {
      for (const DeclinationPool::Point& p : batch) {
        ASSERT_EQ(p.declination, alone.Declination(p.lat, p.lon, 0, 2026.975))
            << threads << " threads, point " << p.tag << " of a batch of " << batch.size();
      }
    }
  }
}

}  // namespace
}  // namespace aero::tools
