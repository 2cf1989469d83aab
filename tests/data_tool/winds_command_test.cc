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
#include "winds/forecast_set.h"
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

WindsRun Winds(const fs::path& dir, std::vector<std::string> args, std::time_t now = kReadAt) {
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
    run.code = RunWinds(o, out, err, now);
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
  const std::vector<Forecast> all = LoadForecasts(dir_.path());
  ASSERT_EQ(all.size(), 1u);
  const Forecast* kept = &all[0];
  ASSERT_EQ(kept->stations.size(), 2u);
  EXPECT_EQ(kept->stations[0].placed_by, "ABQ");   // the VOR
  EXPECT_EQ(kept->stations[1].placed_by, "KPHX");  // no VOR PHX: the airport

  const WindsRun show = Winds(dir_.path(), {"--show"});
  EXPECT_EQ(show.code, kExitOk);
  EXPECT_NE(show.out.find("ABQ 35.04N 106.82W  5749 ft  placed by ABQ"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("PHX "), std::string::npos) << show.out;
}

// The 0600Z issue's 6-, 12- and 24-hour bulletins, each with its period.
std::string Bulletin(const char* valid_line, const char* phx) {
  return std::string("DATA BASED ON 030600Z\n") + valid_line + "\n\n" +
         "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n" +
         "PHX 9900 " + phx + " 2512+07 2618+01 2629-12 2640-24 266139 267248 750857\n";
}
const std::string kSix = Bulletin("VALID 031200Z   FOR USE 0800-1500Z. TEMPS NEG ABV 24000", "2408+14");
const std::string kTwelve = Bulletin("VALID 031800Z   FOR USE 1500-2100Z. TEMPS NEG ABV 24000", "2712+12");
const std::string kDay = Bulletin("VALID 040600Z   FOR USE 2100-0600Z. TEMPS NEG ABV 24000", "3015+08");

// Bulletins of several valid times are kept side by side, whether given at
// once or one after another; one of the same valid time replaces the one kept,
// and a forecast whose period has passed is dropped when a new one is kept.
TEST_F(WindsCommand, BulletinsOfSeveralTimesAreKeptSideBySide) {
  const WindsRun first = Winds(dir_.path(), {Write("fb06.txt", kSix).string(), Write("fb24.txt", kDay).string()});
  ASSERT_EQ(first.code, kExitOk) << first.err;
  EXPECT_NE(first.out.find("FB bulletin of fb06.txt, valid 2026-03-03 12:00Z, for use 3 Mar 0800Z to 3 Mar 1500Z"),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("FB bulletin of fb24.txt, valid 2026-03-04 06:00Z, for use 3 Mar 2100Z to 4 Mar 0600Z"),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("2 forecasts kept"), std::string::npos) << first.out;
  const WindsRun second = Winds(dir_.path(), {Write("fb12.txt", kTwelve).string()});
  ASSERT_EQ(second.code, kExitOk) << second.err;
  std::vector<Forecast> kept = LoadForecasts(dir_.path());
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].files, std::vector<std::string>{"fb06.txt"});
  EXPECT_EQ(kept[1].files, std::vector<std::string>{"fb12.txt"});
  EXPECT_EQ(kept[2].files, std::vector<std::string>{"fb24.txt"});
  EXPECT_EQ(kept[1].stations[0].groups[1].direction, 270);

  const WindsRun show = Winds(dir_.path(), {"--show"});
  EXPECT_NE(show.out.find("Kept in WINDS.ASB: 3 forecasts\n1. FB bulletin of fb06.txt"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\n2. FB bulletin of fb12.txt, valid 2026-03-03 18:00Z"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\n3. FB bulletin of fb24.txt"), std::string::npos) << show.out;

  // At 1600Z the 6-hour bulletin's period has passed; a new 12-hour one of the
  // same valid time replaces the old.
  const std::string renewed = std::string(kTwelve).replace(kTwelve.find("2712+12"), 7, "2820+11");
  const WindsRun third = Winds(dir_.path(), {Write("fb12b.txt", renewed).string()}, UtcSeconds(2026, 3, 3, 16, 0));
  ASSERT_EQ(third.code, kExitOk) << third.err;
  EXPECT_NE(third.out.find("dropped, its period of use has passed: FB bulletin of fb06.txt"), std::string::npos)
      << third.out;
  EXPECT_NE(third.out.find("replaced: the one read 2026-03-03 08:30Z of FB bulletin of fb12.txt"), std::string::npos)
      << third.out;
  kept = LoadForecasts(dir_.path());
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].files, std::vector<std::string>{"fb12b.txt"});
  EXPECT_EQ(kept[0].stations[0].groups[1].direction, 280);
  EXPECT_EQ(kept[1].files, std::vector<std::string>{"fb24.txt"});
}

// GRIB2 files of several forecast times are a forecast each, kept beside the
// bulletins; what would make the forecasts kept together more than one may
// hold is refused and leaves them as they were.
TEST_F(WindsCommand, GribFilesOfSeveralTimesAreAForecastEachWithinTheLimitsOfAll) {
  ASSERT_EQ(Winds(dir_.path(), {Write("fb06.txt", kSix).string()}).code, kExitOk);
  test::GribLayout at9, at12;
  at9.lat_first = at12.lat_first = 38, at9.lon_first = at12.lon_first = 245, at9.ni = at12.ni = 15;
  at9.nj = at12.nj = 8;
  at9.date = at12.date = 20260303, at9.time = at12.time = 600, at9.forecast_hours = 3, at12.forecast_hours = 6;
  const fs::path f003 = dir_ / "gfs.f003.grib2", f006 = dir_ / "gfs.f006.grib2";
  test::WriteGrib(f003, at9, test::PlaneFields({850, 700}));
  test::WriteGrib(f006, at12, test::PlaneFields({850, 700}));
  const WindsRun run = Winds(dir_.path(), {f003.string(), f006.string()});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  const std::vector<Forecast> kept = LoadForecasts(dir_.path());
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].source, ForecastSource::kFb);
  EXPECT_EQ(UtcText(kept[1].valid), "2026-03-03 09:00Z");
  EXPECT_EQ(kept[1].files, std::vector<std::string>{"gfs.f003.grib2"});
  EXPECT_EQ(UtcText(kept[2].valid), "2026-03-03 12:00Z");
  const auto between = ChooseForecast(kept, UtcSeconds(2026, 3, 3, 10, 0));
  ASSERT_TRUE(between);
  EXPECT_EQ(ChoiceText(*between), "GRIB2 030900-1200Z");
  const WindsRun show = Winds(dir_.path(), {"--show"});
  EXPECT_NE(show.out.find("filled from until 2026-03-03 12:00Z"), std::string::npos) << show.out;

}

// What would make the forecasts kept together more than one forecast may have
// is refused, and those kept stay as they were: here 600 bulletin files of one
// time kept, then 500 of another.
TEST_F(WindsCommand, WhatTheForecastsKeptTogetherCannotHoldIsRefused) {
  std::vector<std::string> six, twelve;
  for (int i = 0; i < 600; ++i) six.push_back(Write("six" + std::to_string(i) + ".txt", kSix).string());
  for (int i = 0; i < 500; ++i) twelve.push_back(Write("twelve" + std::to_string(i) + ".txt", kTwelve).string());
  ASSERT_EQ(Winds(dir_.path(), six).code, kExitOk);
  const std::string before = KeptText();
  const WindsRun refused = Winds(dir_.path(), twelve);
  EXPECT_EQ(refused.code, kExitDataError);
  EXPECT_NE(refused.err.find("cannot keep the forecast: the forecasts kept would come from 1100 files, more than 1000; "
                             "keep a smaller area (--box), or remove WINDS.ASB to keep the new ones alone. WINDS.ASB "
                             "is unchanged"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(KeptText() == before);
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
       "the one station of nostation.txt is not in the waypoint database"},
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
  const std::vector<Forecast> all = LoadForecasts(dir_.path());
  ASSERT_EQ(all.size(), 1u);
  const Forecast* kept = &all[0];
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
      {{"--show"}, "WINDS.ASB is larger than 112 MB, which no kept forecast is"},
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
