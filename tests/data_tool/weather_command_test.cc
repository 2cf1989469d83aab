// aeroscribe-data weather, in-process: reports kept from saved files, which of
// them WEATHER.ASB keeps, the listing of --show, and the runs that keep nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "util/date_time.h"
#include "support/temp_dir.h"
#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/weather_command.h"
#include "util/textfile.h"
#include "weather/weather_file.h"

namespace aero::tools {
namespace {

namespace fs = std::filesystem;
using aero::testing::TempDir;

// The fixed moment passed to RunWeather as the time of reading. Reports carry only day, hour and
// minute, so the month and year come from here: 251853Z becomes 2026-12-25T18:53Z, 27 minutes
// earlier.
std::time_t ReadAt() {
  return UtcSeconds(2026, 12, 25, 19, 20);
}

struct WeatherRun {
  int code = -1;
  std::string out, err;
};

// Calls RunWeather directly instead of going through the command line, so that the clock can be
// set. GoogleTest builds a new fixture for each test, so no WEATHER.ASB carries over from one test
// to another, while runs within a test build on each other.
class WeatherCommand : public ::testing::Test {
 protected:
  // File names are taken relative to the test's directory. A DataError becomes kExitDataError with
  // its text added after whatever was already written to err, so tests check refusals the same way
  // whether they were thrown or returned.
  WeatherRun Weather(const std::vector<std::string>& files, bool show = false) {
    WeatherOptions o;
    o.data_dir = dir_.path().string();
    for (const std::string& f : files) o.files.push_back((dir_ / f).string());
    o.show = show;
    std::ostringstream out, err;
    WeatherRun run;
    try {
      run.code = RunWeather(o, out, err, ReadAt());
    } catch (const DataError& e) {
      err << e.what();
      run.code = kExitDataError;
    }
    run.out = out.str();
    run.err = err.str();
    return run;
  }
  // Binary mode keeps the \r\n endings as given. The temporary stream closes at the end of the
  // statement, so the text is on disk before the next run reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // The result of ReadWholeFile is not checked here, so tests that care whether the file exists
  // ask fs::exists.
  std::string Kept() const {
    std::string text;
    ReadWholeFile(dir_ / kWeatherFileName, text);
    return text;
  }
  TempDir dir_;
};

TEST_F(WeatherCommand, KeepsTheLatestOfEachStationAndNamesWhatCannotBeRead) {
  Write("metars.txt",
        "METAR KSEZ 251753Z 20010KT 10SM CLR 11/M04 A3003=\r\n"
        "METAR KSEZ 251853Z AUTO 21015G25KT 10SM CLR 12/M04 A3002 RMK AO2=\r\n"
        "METAR KFLG 21015KT 10SM=\r\n");
  // The TAF has no closing = and goes on over an indented second line; it must come back as one
  // report on one line.
  Write("tafs.txt",
        "TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050\n"
        "      FM252200 24015G25KT 5SM -SHRA BKN030\n");
  const WeatherRun first = Weather({"metars.txt", "tafs.txt"});
  EXPECT_EQ(first.code, kExitDataError);  // one report could not be read; the rest are kept
  EXPECT_NE(first.err.find("metars.txt line 3: METAR KFLG 21015KT: no issue time ddhhmmZ after KFLG"),
            std::string::npos)
      << first.err;
  // The three are two METARs of KSEZ and its TAF. The 17:53Z METAR and the TAF count as new, and
  // the 18:53Z METAR replaces the first within the same run.
  EXPECT_NE(first.out.find("3 reports read from 2 files: 2 new, 1 replacing an older one, 0 dropped"),
            std::string::npos)
      << first.out;
  // A METAR and a TAF of one station do not displace each other. The whole text is compared, so
  // order, line endings and the full issue time before each report matter too.
  EXPECT_EQ(Kept(),
            "AEROSCRIBE WEATHER 1\r\n"
            "2026-12-25T18:53Z METAR KSEZ 251853Z AUTO 21015G25KT 10SM CLR 12/M04 A3002 RMK AO2\r\n"
            "2026-12-25T17:20Z TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050 FM252200 24015G25KT 5SM -SHRA BKN030\r\n");

  // An older METAR read later is dropped, and said so; the file stays as it was.
  Write("old.txt", "KSEZ 251653Z 19008KT 10SM CLR 10/M04 A3004\n");
  const std::string before = Kept();
  const WeatherRun older = Weather({"old.txt"});
  EXPECT_EQ(older.code, kExitOk) << older.err;
  EXPECT_NE(older.out.find("dropped, older than the one kept: METAR KSEZ 251653Z (" + (dir_ / "old.txt").string() +
                           " line 1)"),
            std::string::npos)
      << older.out;
  EXPECT_EQ(Kept(), before);
  EXPECT_FALSE(fs::exists(dir_ / "WEATHER.ASB.BAK"));  // nothing to save
}

// A file of reports saved weeks ago and read again: its reports are of the
// month before, older than today's, and never take their place.
TEST_F(WeatherCommand, AReportOfAPastMonthDoesNotReplaceTodays) {
  Write("today.txt", "METAR KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002\n");
  // The nearest 9th is 9 January, just under 15 days ahead, while 9 December lies 16 days back.
  // Dating by nearness alone would put this report in the future and let it win.
  Write("stale.txt", "METAR KSEZ 091853Z 09005KT 10SM CLR 15/M01 A3010\n");
  ASSERT_EQ(Weather({"today.txt"}).code, kExitOk);
  const std::string kept = Kept();
  const WeatherRun stale = Weather({"stale.txt"});
  EXPECT_EQ(stale.code, kExitOk) << stale.err;
  EXPECT_NE(stale.out.find("dropped, older than the one kept: METAR KSEZ 091853Z"), std::string::npos) << stale.out;
  EXPECT_EQ(Kept(), kept);
}

TEST_F(WeatherCommand, ShowListsTheReportsDecodedAndEscapesWhatTheFileHolds) {
  // Written straight to WEATHER.ASB, bypassing the import, so that a raw escape byte is in the
  // file when it is listed.
  Write(kWeatherFileName,
        "AEROSCRIBE WEATHER 1\r\n"
        "2026-12-25T19:12Z SPECI KFLG 251912Z 36008KT 1 1/2SM -SN BR OVC008 M02/M05 A2981 \x1b[2J\r\n"
        "2026-12-25T17:20Z TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050 TEMPO 2600/2604 2SM TSRA BKN015CB\r\n");
  const WeatherRun show = Weather({}, true);
  EXPECT_EQ(show.code, kExitOk) << show.err;
  EXPECT_NE(show.out.find("Kept in WEATHER.ASB: 2 reports of 2 stations"), std::string::npos);
  EXPECT_NE(show.out.find("KFLG  SPECI issued 2026-12-25 19:12Z: IFR"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("wind from 360 true at 8 kt; visibility 1 1/2 SM; light snow (-SN); mist (BR); overcast 800 "
                          "ft; ceiling 800 ft; temperature -2 C, dew point -5 C; altimeter 29.81 inHg"),
            std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("not understood, as given: \\x1B[2J"), std::string::npos) << show.out;
  EXPECT_EQ(show.out.find('\x1b'), std::string::npos);
  // 2600/2604 runs from hour 00 to hour 04 of the 26th, and BKN015 is 15 hundreds of feet, which
  // is also the ceiling.
  EXPECT_NE(show.out.find("TEMPO 2026-12-26 00:00Z to 2026-12-26 04:00Z: visibility 2 SM; thunderstorm rain (TSRA); "
                          "broken 1500 ft CB; ceiling 1500 ft"),
            std::string::npos)
      << show.out;
}

TEST_F(WeatherCommand, NothingIsKeptOverADamagedFileOrWhileTheDirectoryIsHeld) {
  Write("metar.txt", "METAR KSEZ 251853Z 21015KT 10SM CLR 12/M04 A3002\n");
  const std::string damaged = "AEROSCRIBE WEATHER 1\r\n2026-12-25T18:53Z METAR KSEZ\r\n";
  Write(kWeatherFileName, damaged);
  const WeatherRun refused = Weather({"metar.txt"});
  EXPECT_EQ(refused.code, kExitDataError);
  EXPECT_NE(refused.err.find("is damaged (line 2: no issue time ddhhmmZ after KSEZ)"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Kept(), damaged);

  // With the damaged file gone, the next refusal can come only from the lock.
  fs::remove(dir_ / kWeatherFileName);
  {
    const WaypointFilesLock program(dir_.path(), false);  // as the program holds it while it runs
    const WeatherRun held = Weather({"metar.txt"});
    EXPECT_EQ(held.code, kExitDataError);
    EXPECT_NE(held.err.find("is in use"), std::string::npos) << held.err;
    EXPECT_FALSE(fs::exists(dir_ / kWeatherFileName));
  }
  // The lock ended with the block above, so the same import now succeeds.
  EXPECT_EQ(Weather({"metar.txt"}).code, kExitOk);
  EXPECT_EQ(Weather({"metar.txt"}, true).code, kExitUsage);  // files and --show
}

}  // namespace
}  // namespace aero::tools
