// aeroscribe-data import --runways, export --runways and check, in-process, on
// the sample database and the sample region's real runways.csv.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "runways/runways_file.h"
#include "support/temp_dir.h"
#include "data_tool/tool_run.h"
#include "util/textfile.h"
#include "weather/weather_file.h"

namespace aero::tools {
namespace {

namespace fs = std::filesystem;
using aero::testing::TempDir;

const fs::path kRunwaysCsv = fs::path(AERO_SOURCE_DIR) / "tools" / "data" / "runways.csv";
const fs::path kSample = fs::path(AERO_SOURCE_DIR) / "data" / "sample";
const std::string kHeader =
    "id,airport_ref,airport_ident,length_ft,width_ft,surface,lighted,closed,le_ident,le_latitude_deg,"
    "le_longitude_deg,le_elevation_ft,le_heading_degT,le_displaced_threshold_ft,he_ident,he_latitude_deg,"
    "he_longitude_deg,he_elevation_ft,he_heading_degT,he_displaced_threshold_ft\n";
const std::string kSedona =
    "241376,,KSEZ,5132,100,,1,0,03,34.84370041,-111.7949982,4736,45.8,,21,34.85350037,-111.7819977,4827,225.8,\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadText(const fs::path& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

class RunwaysCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) fs::copy_file(kSample / name, dir_ / name);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  ToolRun Import(const fs::path& csv) {
    return Tool({"import", "--data-dir", dir_.path().string(), "--runways", csv.string()});
  }
  TempDir dir_;
};

TEST_F(RunwaysCommand, RealFileRoundTripsByteForByteForTheAirportsOfTheDatabase) {
  const ToolRun imported = Import(kRunwaysCsv);
  ASSERT_EQ(imported.code, kExitOk) << imported.all();
  EXPECT_NE(imported.out.find("1311 runways of 980 airports imported"), std::string::npos) << imported.out;
  EXPECT_NE(imported.out.find("41 skipped (airport not in the waypoint database), 0 refused"), std::string::npos);

  const ToolRun exported = Tool({"export", "--data-dir", dir_.path().string(), "--runways", "-"});
  ASSERT_EQ(exported.code, kExitOk) << exported.all();
  const std::vector<std::string> in = Lines(ReadText(kRunwaysCsv)), out = Lines(exported.out);
  // Every row kept comes back as it was, in its order; the rows left out are
  // those of airports that the database does not hold (its US-nnnn idents).
  std::vector<std::string> kept_in;
  for (std::size_t i = 1; i < in.size(); ++i) {
    if (in[i].find(",,US-") == std::string::npos) kept_in.push_back(in[i]);
  }
  ASSERT_EQ(out.size(), kept_in.size() + 1);
  EXPECT_EQ(out[0], in[0]);
  for (std::size_t i = 0; i < kept_in.size(); ++i) ASSERT_EQ(out[i + 1], kept_in[i]) << "row " << i + 1;

  const RunwaysFileRead kept = LoadRunways(dir_.path());
  const std::vector<Runway> sedona = RunwaysOf(kept.runways, "KSEZ");
  ASSERT_EQ(sedona.size(), 1u);
  EXPECT_EQ(sedona[0].length_ft.Value(), 5132);
  EXPECT_EQ(sedona[0].high.heading_true.Value(), 225.8);
  const std::vector<Runway> bare = RunwaysOf(kept.runways, "00AZ");
  ASSERT_EQ(bare.size(), 1u);  // length and width only: kept with what it has
  EXPECT_FALSE(bare[0].low.Present());
  EXPECT_EQ(Tool({"check", "--data-dir", dir_.path().string()}).code, kExitOk);
}

TEST_F(RunwaysCommand, BadRowsAreRefusedByLineAndTheRestImported) {
  const fs::path csv = Write("runways.csv", kHeader + kSedona +
                                                "1,,KFLG,8800,150,ASP,1,0,03,35.12,-111.68,,x,,21,,,,,\n"
                                                // Phoenix's coordinates under Sedona's identifier: 85.8 NM from
                                                // 34 50.9 N 111 47.3 W by the chart's scale.
                                                "2,,KSEZ,3000,60,ASP,0,0,07,33.43,-112.01,,,,25,,,,,\n"
                                                "3,,ZZZZ,3000,60,ASP,0,0,,,,,,,,,,,,\n"
                                                "4,,KPHX,7800\n");
  const ToolRun run = Import(csv);
  EXPECT_EQ(run.code, kExitDataError);
  // Sedona's good row is held back with its refused one: taking it alone would
  // replace every runway kept of KSEZ with what is only part of the airport.
  EXPECT_NE(run.out.find("0 runways of 0 airports imported"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("left as they were, a row of theirs being refused: KFLG KSEZ"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("1 skipped (airport not in the waypoint database), 3 refused"), std::string::npos);
  EXPECT_NE(run.err.find("line 3: le_heading_degT is not a number"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 4: a threshold of this runway of KSEZ lies 85.8 NM from the waypoint KSEZ"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("line 6: has 4 fields where the header has 20"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "RUNWAYS.ASB"));
}

TEST_F(RunwaysCommand, AnImportReplacesTheRunwaysOfTheAirportsItBringsOnly) {
  ASSERT_EQ(Import(kRunwaysCsv).code, kExitOk);
  const std::size_t before = LoadRunways(dir_.path()).runways.size();
  std::string longer = kSedona;
  longer.replace(longer.find("5132"), 4, "5200");
  const ToolRun run = Import(Write("sedona.csv", kHeader + longer));
  ASSERT_EQ(run.code, kExitOk) << run.all();
  EXPECT_NE(run.out.find("replacing the runways kept of 1 airport"), std::string::npos) << run.out;
  const std::vector<Runway> after = LoadRunways(dir_.path()).runways;
  EXPECT_EQ(after.size(), before);
  EXPECT_EQ(RunwaysOf(after, "KSEZ").at(0).length_ft.Value(), 5200);
  EXPECT_EQ(RunwaysOf(after, "KPHX").size(), 3u);
  EXPECT_TRUE(fs::exists(dir_ / "RUNWAYS.ASB.BAK"));

  // A refused row of an airport leaves all its kept runways as they were, the
  // rows of it that read included; other airports' rows still go in.
  std::string sedona_again = longer, phoenix = "9,,KPHX,9000,150,ASP,1,0,08,33.43,-112.01,,x,,26,,,,,\n";
  sedona_again.replace(sedona_again.find("5200"), 4, "5300");
  const ToolRun partly = Import(Write("partly.csv", kHeader + "8,,KSEZ,1000,50,ASP,1,0,03,,,,x,,21,,,,,\n" +
                                                     sedona_again + phoenix));
  EXPECT_EQ(partly.code, kExitDataError);
  EXPECT_NE(partly.out.find("left as they were, a row of theirs being refused: KPHX KSEZ"), std::string::npos)
      << partly.out;
  const std::vector<Runway> kept = LoadRunways(dir_.path()).runways;
  EXPECT_EQ(RunwaysFileText(kept), RunwaysFileText(after));
}

TEST_F(RunwaysCommand, RefusedWholeWhenItCannotBeDoneRight) {
  ASSERT_EQ(Import(kRunwaysCsv).code, kExitOk);
  // With other sources: a mistake in the command line.
  const ToolRun mixed = Tool({"import", "--data-dir", dir_.path().string(), "--runways", kRunwaysCsv.string(),
                              "--airports", kRunwaysCsv.string()});
  EXPECT_EQ(mixed.code, kExitUsage);
  EXPECT_NE(mixed.err.find("--runways is given alone"), std::string::npos);
  // A file without the layout's columns.
  const ToolRun columns = Import(Write("airports.csv", "id,ident\n1,KSEZ\n"));
  EXPECT_EQ(columns.code, kExitDataError);
  EXPECT_NE(columns.err.find("airport_ident"), std::string::npos) << columns.err;
  // A damaged RUNWAYS.ASB is not saved over.
  const std::string damaged = ReadText(dir_ / "RUNWAYS.ASB") + "1\t2\r\n";
  Write("RUNWAYS.ASB", damaged);
  const ToolRun refused = Import(kRunwaysCsv);
  EXPECT_EQ(refused.code, kExitDataError);
  EXPECT_NE(refused.err.find("RUNWAYS.ASB in " + dir_.path().string() + " is damaged (line 1313: holds 2 fields"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadText(dir_ / "RUNWAYS.ASB"), damaged);
  // Check names the line, and a damaged WEATHER.ASB's too.
  Write(kWeatherFileName, "AEROSCRIBE WEATHER 1\r\n2026-12-25T18:53Z METAR KSEZ 241853Z 21015KT\r\n");
  const ToolRun check = Tool({"check", "--data-dir", dir_.path().string()});
  EXPECT_EQ(check.code, kExitDataError);
  EXPECT_NE(check.out.find("RUNWAYS.ASB, line 1313: holds 2 fields, not 20"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("WEATHER.ASB, line 2: the report's issue time is not 2026-12-25T18:53Z"),
            std::string::npos)
      << check.out;
}

}  // namespace
}  // namespace aero::tools
