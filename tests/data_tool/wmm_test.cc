/*
 * Checks the magnetic model from both sides: a loaded coefficient file must reproduce tabulated
 * declinations row by row, and a broken or absent file must yield no model.
 */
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
  // The first line is dropped unparsed; column titles would make std::stod throw.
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
    // Read only to step past its column; the comparison uses the one after it.
    std::getline(row, magvar, ',');
    std::getline(row, geomagnetism, ',');
    double d = model->Declination(std::stod(lat), std::stod(lon), std::stod(alt), std::stod(year));
    EXPECT_NEAR(d, std::stod(geomagnetism), 0.0006) << label;
    ++compared;
  }
  // Without this floor, a table with no rows would pass with nothing compared.
  EXPECT_GE(compared, 20);
}

TEST(MagneticModel, RefusesAMalformedFile) {
  std::filesystem::path bad = std::filesystem::temp_directory_path() / "aero-bad.cof";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it. The coefficient row stops after its third value.
  std::ofstream(bad) << "    2025.0            WMM-2025     11/13/2024\n  1  0  -29351.8\n";
  EXPECT_FALSE(MagneticModel::Load(bad).has_value());
  EXPECT_FALSE(MagneticModel::Load(kData / "missing.cof").has_value());
  std::filesystem::remove(bad);
}

}  // namespace
}  // namespace aero::tools
