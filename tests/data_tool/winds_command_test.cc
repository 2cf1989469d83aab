// aeroscribe-data winds run in-process: FB bulletins placed by a waypoint
// database imported from the shipped data, GRIB2 files made with ecCodes, and
// the bad files that must leave nothing kept.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/winds_command.h"
#include "winds/forecast_file.h"
#include "winds/forecast_limits.h"
#include "winds/grib_maker.h"
#include "winds/std_atmosphere.h"
#include "winds/wind_fill.h"

namespace aero::tools {
namespace {

namespace fs = std::filesystem;
using aero::testing::TempDir;

const fs::path kSources = fs::path(AERO_SOURCE_DIR) / "tools" / "data";
const std::time_t kReadAt = UtcSeconds(2026, 3, 3, 8, 30);

struct WindsRun {
  int code = -1;
  std::string out, err;
};

WindsRun Winds(const fs::path& dir, std::vector<std::string> args) {
  WindsOptions o;
  o.data_dir = dir.string();
  for (const std::string& a : args) {
    if (a == "--show") {
      o.show = true;
    } else {
      o.files.push_back(a);
    }
  }
  std::ostringstream out, err;
  WindsRun run;
  try {
    run.code = RunWinds(o, out, err, kReadAt);
  } catch (const DataError& e) {
    err << e.what();
    run.code = kExitDataError;
  }
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The airports and navaids of Arizona and New Mexico in a fresh data directory.
class WindsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ostringstream out, err;
    ASSERT_EQ(RunDataTool({"import", "--data-dir", dir_.path().string(), "--airports",
                           (kSources / "airports.csv").string(), "--navaids", (kSources / "navaids.csv").string(),
                           "--region", "US-AZ,US-NM", "--date", "2026.2"},
                          out, err, false, AERO_DATA_BINARY),
              kExitOk)
        << err.str();
  }
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  bool Kept() const { return fs::exists(dir_ / kWindsFileName); }
  std::string KeptText() const {
    std::ifstream in(dir_ / kWindsFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempDir dir_;
};

// A file of `size` bytes that begins with `head`, the rest a hole: as large as
// a test needs without the disk.
fs::path Sparse(const fs::path& path, const std::string& head, std::uintmax_t size) {
  std::ofstream(path, std::ios::binary) << head;
  fs::resize_file(path, size);
  return path;
}

const std::string kBulletin =
    "(Extracted from FBUS31 KWNO 030801)\n"
    "FD1US1\n"
    "DATA BASED ON 030600Z\n"
    "VALID 031200Z   FOR USE 0800-1500Z. TEMPS NEG ABV 24000\n"
    "\n"
    "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n"
    "ABQ              2714+03 2719-02 2732-14 2741-26 275642 275650 275559\n"
    "PHX 9900 2408+14 2512+07 2618+01 2629-12 2640-24 266139 267248 750857\n"
    "ZZZ 9900 2408+14 2512+07 2618+01 2629-12 2640-24 266139 267248 750857\n";

TEST_F(WindsCommand, ABulletinIsKeptWithItsStationsPlacedAndShown) {
  const WindsRun run = Winds(dir_.path(), {Write("fb.txt", kBulletin).string()});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("valid 2026-03-03 12:00Z, for use 3 Mar 0800Z to 3 Mar 1500Z: 2 stations"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("skipped, not in the waypoint database: ZZZ"), std::string::npos) << run.out;
  const auto kept = LoadForecast(dir_.path());
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->stations.size(), 2u);
  EXPECT_EQ(kept->stations[0].placed_by, "ABQ");   // the VOR
  EXPECT_EQ(kept->stations[1].placed_by, "KPHX");  // no VOR PHX: the airport

  const WindsRun show = Winds(dir_.path(), {"--show"});
  EXPECT_EQ(show.code, kExitOk);
  EXPECT_NE(show.out.find("ABQ 35.04N 106.82W  5749 ft  placed by ABQ"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("PHX "), std::string::npos) << show.out;
}

// Each bad file is refused with its line or message, and a forecast kept
// before stays as it was.
TEST_F(WindsCommand, BadFilesAreRefusedAndNothingIsKept) {
  ASSERT_EQ(Winds(dir_.path(), {Write("good.txt", kBulletin).string()}).code, kExitOk);
  std::string before;
  {
    std::ifstream in(dir_ / kWindsFileName, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  test::GribLayout layout;
  layout.lat_first = 36, layout.lon_first = 248;
  const fs::path no_v = dir_ / "no_v.grib2";
  test::WriteGrib(no_v, layout, {test::PlaneFields({850})[0], test::PlaneFields({850})[2]});
  const fs::path far = dir_ / "far.grib2";
  test::GribLayout far_layout = layout;
  far_layout.lon_first = 10;  // over Europe
  test::WriteGrib(far, far_layout, test::PlaneFields({850}));
  const std::string head = kBulletin.substr(0, kBulletin.find("ABQ"));
  const struct {
    fs::path file;
    const char* message;
  } cases[] = {
      {Write("cut.txt", head + "ABQ              2714+03 2719-02 2732-14 2741-26 275642\n"),
       "cut.txt line 7: the line is cut short"},
      {Write("length.txt", head + "ABQ              2714+3  2719-02 2732-14 2741-26 275642 275650 275559\n"),
       "length.txt line 7: ABQ the 9000 ft group '2714+3' has 6 characters"},
      {Write("levels.txt", "VALID 031200Z   FOR USE 0800-1500Z.\n"
                           "FT  3000    6000    9000   12000   18000   24000  30000  34000\n"),
       "levels.txt line 2: the level line has no 39000 ft level"},
      {Write("text.grib2", "not a grib file\n"), "text.grib2 is not a GRIB2 file"},
      {Write("zeros.bin", std::string(64, '\0')), "zeros.bin is not a GRIB2 file"},
      {no_v, "no_v.grib2 hold no v wind on pressure levels"},
      {far, "far.grib2: its grid does not reach the area of the waypoints"},
      {Write("nostation.txt", head + "ZZZ 9900 2408+14 2512+07 2618+01 2629-12 2640-24 266139 267248 750857\n"),
       "none of the bulletin's 1 stations is in the waypoint database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    const WindsRun run = Winds(dir_.path(), {c.file.string()});
    EXPECT_EQ(run.code, kExitDataError);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    std::ifstream in(dir_ / kWindsFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  }
  // Through the command line: files and --show together are a usage error.
  std::ostringstream out, err;
  EXPECT_EQ(RunDataTool({"winds", "--data-dir", dir_.path().string(), "--show", "x"}, out, err, false, AERO_DATA_BINARY),
            kExitUsage);
}

TEST_F(WindsCommand, AGribForecastIsCutToTheDatabaseArea) {
  test::GribLayout layout;  // 0.5 degree from 45N 130W to 20N 90W, rows from the north
  layout.lat_first = 45, layout.lon_first = 230, layout.step = 0.5, layout.ni = 81, layout.nj = 51;
  const fs::path file = dir_ / "gfs.grib2";
  test::WriteGrib(file, layout, test::PlaneFields({1000, 850, 700, 500, 300}));
  // A temperature field at 2 m of the surface and a level without v, both passed over.
  test::WriteGrib(file, layout, {{"t", 200, [](double, double) { return 220; }}});
  const WindsRun run = Winds(dir_.path(), {file.string()});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("200 hPa left out: it lacks u"), std::string::npos) << run.out;
  const auto kept = LoadForecast(dir_.path());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->grid.levels_hpa, (std::vector<double>{1000, 850, 700, 500, 300}));
  // Kept: the area of Arizona and New Mexico with a degree around it, not the
  // whole file; the values there are the file's.
  EXPECT_LT(kept->grid.nlat * kept->grid.nlon, 30 * 40);
  const PointForecast abq = WindAt(*kept, 35.0438, 106.8163, PressureAltitudeFt(850));
  EXPECT_NEAR(abq.speed, std::hypot(35.0438 + 8.5, 106.8163 / 2 - 50) * 1.943844, 1e-3);
  EXPECT_THROW(WindAt(*kept, 44, 125, 5000), WindsError);  // in the file, far from every waypoint
  EXPECT_EQ(UtcText(kept->from), "2026-12-25 16:30Z");
  EXPECT_EQ(UtcText(kept->to), "2026-12-25 19:30Z");
}

// The file: 1,074 bytes, three constant messages of 5000 x 3000 points
// 0.005 degree apart, which the reader of WINDS.ASB could never read back once
// kept. Refused, and the forecast kept before stays, with no .BAK made of it.
TEST_F(WindsCommand, AGridLargerThanAForecastCanHoldIsRefusedAndTheKeptOneStays) {
  ASSERT_EQ(Winds(dir_.path(), {Write("good.txt", kBulletin).string()}).code, kExitOk);
  const std::string before = KeptText();
  test::GribLayout fine;
  fine.lat_first = 45, fine.lon_first = 240, fine.ni = 5000, fine.nj = 3000, fine.step = 0.005;
  const fs::path file = dir_ / "fine.grib2";
  test::WriteConstantGrib(file, fine, {{"u", 850}, {"v", 850}, {"t", 850}}, 250);
  const WindsRun run = Winds(dir_.path(), {file.string()});
  EXPECT_EQ(run.code, kExitDataError);
  EXPECT_NE(run.err.find("fine.grib2 message 1 (u at 850 hPa): a grid of 5000 x 3000 points, more than a forecast "
                         "can hold"),
            std::string::npos)
      << run.err << run.out;
  EXPECT_TRUE(KeptText() == before) << "WINDS.ASB changed";
  EXPECT_FALSE(fs::exists(dir_ / "WINDS.ASB.BAK"));
}

// Every input is held to the size of its kind before it is read: a file of
// zeros passed for GRIB2 is not scanned through, a bulletin or a WINDS.ASB of
// no such size not taken into memory.
TEST_F(WindsCommand, FilesLargerThanTheirKindAreRefusedBeforeTheyAreRead) {
  const std::string text_head = kBulletin + std::string(8192, '\n');  // a text file to the classifier
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{Sparse(dir_ / "fb.txt", text_head, kMaxFbFileBytes + 1).string()},
       "fb.txt is larger than 1 MB, which no FB bulletin is"},
      {{Sparse(dir_ / "zeros.grib2", "", kMaxGribFileBytes + 1).string()},
       "zeros.grib2 is larger than 1 GB, which no forecast needs: keep only its u, v and t on pressure levels"},
      {{"--show"}, "WINDS.ASB is larger than 96 MB, which no kept forecast is"},
  };
  Sparse(dir_ / kWindsFileName, "AEROSCRIBE WINDS 1\r\n", kMaxWindsFileBytes + 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const WindsRun run = Winds(dir_.path(), c.args);
    EXPECT_EQ(run.code, kExitDataError);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(fs::file_size(dir_ / kWindsFileName), kMaxWindsFileBytes + 1);
  }
}

// Memory that runs out while a file is read is a sentence naming the file, with
// exit 1: the command runs in a child process whose address space has room for
// little more than it holds already.
TEST_F(WindsCommand, RunningOutOfMemoryNamesTheFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves address space beyond any limit";
#endif
  test::GribLayout layout;  // 4,000,000 points: 32 MB of values decoded
  layout.lat_first = 40, layout.lon_first = 240, layout.ni = 2000, layout.nj = 2000, layout.step = 0.005;
  const fs::path grib = dir_ / "wide.grib2";
  test::WriteConstantGrib(grib, layout, {{"u", 850}, {"v", 850}, {"t", 850}}, 250);
  const std::string asb = (dir_ / kWindsFileName).string();
  Sparse(asb, "", 64 << 20);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"winds", "--data-dir", dir_.path().string(), "--show"},
       "there is not enough memory to read " + asb + " (64 MB)"},
      {{"winds", "--data-dir", dir_.path().string(), "--box", "30,-120,40,-110", grib.string()},
       "not enough memory to read " + grib.string() + " (at message "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipe_fds[0]);
      std::ifstream status("/proc/self/status");
      std::string line;
      rlim_t in_use = 0;
      while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) in_use = std::stoull(line.substr(7)) * 1024;
      }
      const rlimit limit{in_use + (24 << 20), in_use + (24 << 20)};
      ::setrlimit(RLIMIT_AS, &limit);
      std::ostringstream out, err;
      const int code = RunDataTool(c.args, out, err, false, AERO_DATA_BINARY);
      const std::string said = err.str();
      (void)!::write(pipe_fds[1], said.data(), said.size());
      ::_exit(code);
    }
    ::close(pipe_fds[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), kExitDataError) << said;
    EXPECT_NE(said.find("aeroscribe-data: " + c.message), std::string::npos) << said;
  }
}

// winds claims the data directory as every writing command does: while the
// program (or another command) holds it, nothing is kept.
TEST_F(WindsCommand, NothingIsKeptWhileTheDirectoryIsClaimed) {
  const fs::path bulletin = Write("fb.txt", kBulletin);
  const int claim = ::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(claim, LOCK_EX | LOCK_NB), 0);
  std::ostringstream out, err;
  EXPECT_EQ(RunDataTool({"winds", "--data-dir", dir_.path().string(), bulletin.string()}, out, err, false,
                        AERO_DATA_BINARY),
            kExitDataError);
  EXPECT_NE(err.str().find("the data directory " + dir_.path().string() + " is in use"), std::string::npos) << err.str();
  EXPECT_FALSE(Kept());
  ::close(claim);
  EXPECT_EQ(Winds(dir_.path(), {bulletin.string()}).code, kExitOk);
  EXPECT_TRUE(Kept());
}

}  // namespace
}  // namespace aero::tools
