// A route made in another tool comes back in: gpsbabel writes it from a CSV as
// GPX 1.1 and as GPX 1.0, aeroscribe-data imports both into the sample database,
// and the real program recalls the routing with "/" and plans it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/plan_flow.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"
#include "util/textfile.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::Field;
using testing::TempDir;
using testing::TmuxSession;

const fs::path kDataTool = fs::path(AERO_BINARY).parent_path() / "aeroscribe-data";

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// gpsbabel's own reading of a CSV of points, made into one route.
void Gpsbabel(const fs::path& csv, const std::string& version, const fs::path& gpx) {
  ASSERT_EQ(Shell("gpsbabel -i unicsv -f " + Quoted(csv) + " -x transform,rte=wpt -o gpx,gpxver=" + version + " -F " +
                Quoted(gpx)),
            0)
      << "gpsbabel (Debian package gpsbabel) must be installed";
  std::string text;
  ASSERT_TRUE(ReadWholeFile(gpx, text));
  ASSERT_NE(text.find("<gpx version=\"" + version + "\""), std::string::npos) << text;
}

TEST(RouteImportEndToEnd, GpsbabelRoutesImportAndAreRecalledAndPlanned) {
  TempDir dir;
  testing::SeedSampleData(dir.path());
  std::ofstream(dir / "sedona.csv") << "name,lat,lon,ele,desc\n"
                                       "KPHX,33.4343,-112.0116,,Phoenix Sky Harbor\n"
                                       "BELRK,34.7905,-111.7601,1500,Bell Rock\n"
                                       "KFLG,35.1385,-111.6712,,Flagstaff\n";
  std::ofstream(dir / "prescott.csv") << "name,lat,lon,desc\n"
                                         "KSEZ,34.8486,-111.7884,Sedona\n"
                                         "KPRC,34.6545,-112.4196,Prescott\n";
  ASSERT_NO_FATAL_FAILURE(Gpsbabel(dir / "sedona.csv", "1.1", dir / "sedona.gpx"));
  ASSERT_NO_FATAL_FAILURE(Gpsbabel(dir / "prescott.csv", "1.0", dir / "prescott.gpx"));
  ASSERT_EQ(Shell(Quoted(kDataTool) + " import --data-dir " + Quoted(dir.path()) + " --routes " +
                Quoted(dir / "sedona.gpx") + " " + Quoted(dir / "prescott.gpx") + " > " + Quoted(dir / "out.txt")),
            0);
  std::string summary;
  ASSERT_TRUE(ReadWholeFile(dir / "out.txt", summary));
  EXPECT_NE(summary.find("2 routings added, 1 new waypoint added"), std::string::npos) << summary;

  TmuxSession tmux(dir.path());
  testing::ReachMainMenu(tmux);  // no notice about a missing FPDATA.ASB on the way
  tmux.Type("1");
  ASSERT_TRUE(tmux.WaitFor("Enter wpts or")) << tmux.Screen();
  Field(tmux, "/");
  ASSERT_TRUE(tmux.WaitFor("Which flight plan number?")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("KPHX-BELRK-KFLG"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("KSEZ-KPRC"), std::string::npos) << tmux.Screen();
  Field(tmux, "1");
  // The new waypoint as the import made it: the file's name, its elevation in feet.
  ASSERT_TRUE(tmux.WaitFor("Bell Rock")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Press any key to continue")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("4921"), std::string::npos) << tmux.Screen();
  tmux.Type("x");
  ASSERT_NO_FATAL_FAILURE(testing::ChooseFirstAircraft(tmux));
  for (int leg = 0; leg < 2; ++leg) {
    Field(tmux, "8500");
    Field(tmux, "270");
    Field(tmux, "10");
  }
  ASSERT_TRUE(tmux.WaitFor("Enter the temperature of the departure airport")) << tmux.Screen();
  for (int n = 0; n < 6; ++n) Field(tmux);  // temperature, fuel, power, descent, costs
  ASSERT_TRUE(tmux.WaitFor("Remaining at destination:")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("KPHX-BELRK"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("BELRK-KFLG"), std::string::npos) << tmux.Screen();
}

}  // namespace
}  // namespace aero
