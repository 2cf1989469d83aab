#include "tools/waypoint_import.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace aero::tools {
namespace {

TEST(WaypointImport, DegreesAndMinutesCarryAMinuteThatRoundsToSixty) {
  struct Case {
    double degrees;
    int whole;
    double minutes;
  } cases[] = {{33.435302, 33, 26.1}, {-112.005905, 112, 0.4}, {34.99999, 35, 0.0}, {-110.9995, 111, 0.0}};
  for (const Case& c : cases) {
    int whole = 0;
    double minutes = 0;
    ToDegreesMinutes(c.degrees, whole, minutes);
    EXPECT_EQ(whole, c.whole) << c.degrees;
    EXPECT_DOUBLE_EQ(minutes, c.minutes) << c.degrees;
  }
}

TEST(WaypointImport, NamesAreShortenedThenCutToThirteen) {
  EXPECT_EQ(ShortName("Phoenix Sky Harbor International Airport"), "Phoenix Sky H");
  EXPECT_EQ(ShortName("Sedona Airport"), "Sedona");
  EXPECT_EQ(ShortName("Kingman Municipal Airport"), "Kingman Muni");
}

TEST(WaypointImport, CsvQuotingKeepsCommasAndQuotes) {
  auto fields = SplitCsvLine("a,\"Herlong, CA\",\"say \"\"hi\"\"\",\r");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[1], "Herlong, CA");
  EXPECT_EQ(fields[2], "say \"hi\"");
  EXPECT_EQ(fields[3], "");
}

// The real source data: identifiers as a pilot types them, one radio per
// airport, navaid frequencies in MHz, variations west positive.
TEST(WaypointImport, BuildsRecordsFromTheSourceData) {
  const std::filesystem::path data = std::filesystem::path(AERO_SOURCE_DIR) / "tools" / "data";
  auto model = MagneticModel::Load(data / "WMM2025.COF");
  ASSERT_TRUE(model.has_value());
  ImportSources sources{data / "airports.csv", data / "airport-frequencies.csv", data / "navaids.csv",
                        data / "fixes.csv"};
  auto records = BuildWaypoints(sources, *model);
  auto find = [&](const std::string& id) -> const WaypointRec* {
    for (const WaypointRec& r : records) {
      if (r.Ident == id) return &r;
    }
    return nullptr;
  };
  const WaypointRec* phx = find("KPHX");
  ASSERT_NE(phx, nullptr);
  EXPECT_EQ(phx->LatDeg, 33);
  EXPECT_DOUBLE_EQ(phx->LatMin, 26.1);
  EXPECT_EQ(phx->LonDeg, 112);
  EXPECT_DOUBLE_EQ(phx->LonMin, 0.4);
  EXPECT_DOUBLE_EQ(phx->MagVar, -9.6);
  EXPECT_EQ(phx->Elevation, 1135);
  EXPECT_EQ(phx->ComNavType, "T");
  const WaypointRec* pxr = find("PXR");
  ASSERT_NE(pxr, nullptr);
  EXPECT_EQ(pxr->ComNavType, "V");
  EXPECT_EQ(pxr->Frequency, "115.60");
  for (const WaypointRec& r : records) {
    ASSERT_FALSE(r.Ident.empty());
    ASSERT_LE(r.Ident.size(), 5u) << r.Ident;
    ASSERT_LE(r.Name.size(), 13u) << r.Name;
  }
}

}  // namespace
}  // namespace aero::tools
