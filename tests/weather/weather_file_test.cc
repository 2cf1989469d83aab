// Reports read from files as pilots save them, and WEATHER.ASB: its lines, its
// damage, and which report of a station it keeps.
#include <gtest/gtest.h>

#include <fstream>

#include "util/date_time.h"
#include "support/temp_dir.h"
#include "weather/report_reader.h"
#include "weather/weather_file.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

// Feeds saved report text through the reader, then takes decoded reports through the kept file:
// written, parsed, loaded from disk and merged with newer arrivals. The samples are decoded
// against one fixed moment, 2026-12-25 19:20 UTC, so the results do not depend on the day the
// tests run. The parser of the kept file is handed no such moment; each of its lines carries a
// full date.
std::time_t Utc(int day, int hour, int minute) {
  return UtcSeconds(2026, 12, day, hour, minute);
}

// A group such as 251853Z gives day, hour and minute but no month or year; those are settled from
// this time. It lies eight minutes after the latest sample, 251912Z.
const std::time_t kReadAt = Utc(25, 19, 20);

// A page of the weather service's text output and a bulletin, as saved.
const std::vector<std::string> kSaved = {
    "2026/12/25 18:53",
    "KSEZ 251853Z AUTO 21015G25KT 10SM CLR 12/M04 A3002 RMK AO2",
    "",
    "FTUS45 KPSR 251720",
    "TAF",
    "KSEZ 251720Z 2518/2618 21012KT P6SM SCT050",
    "      FM252200 24015G25KT 5SM -SHRA BKN030",
    "      TEMPO 2600/2604 2SM TSRA BKN015CB=",
    "KPRC 251720Z 2518/2618 VRB03KT P6SM SKC=",
    "METAR KFLG 251856Z 36008KT",
    "1 1/2SM -SN BR OVC008 M02/M05 A2981=",
    "METAR KXYZ 21015KT 10SM=",
    "SPECI KPRC 251912Z 19012KT 3SM BR BKN009 05/04 A2990= KGCN 251851Z 00000KT P6SM SKC M08/M14 A3021=",
    "this line is junk",
};

std::string Joined(const std::string& eol) {
  std::string text;
  for (const std::string& line : kSaved) text += line + eol;
  return text;
}

TEST(ReportReaderTest, SavedPagesAndBulletinsWithAnyLineEnds) {
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CR LF");
    const ReportsRead read = ReadReports(Joined(eol), kReadAt);
    ASSERT_EQ(read.reports.size(), 6u);
    const std::vector<std::string> texts = {
        "METAR KSEZ 251853Z AUTO 21015G25KT 10SM CLR 12/M04 A3002 RMK AO2",
        "TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050 FM252200 24015G25KT 5SM -SHRA BKN030 TEMPO 2600/2604 2SM "
        "TSRA BKN015CB",
        "TAF KPRC 251720Z 2518/2618 VRB03KT P6SM SKC",
        "METAR KFLG 251856Z 36008KT 1 1/2SM -SN BR OVC008 M02/M05 A2981",
        "SPECI KPRC 251912Z 19012KT 3SM BR BKN009 05/04 A2990",
        "METAR KGCN 251851Z 00000KT P6SM SKC M08/M14 A3021",
    };
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(read.reports[i].text, texts[i]);
    EXPECT_EQ(read.lines, (std::vector<int>{2, 6, 9, 10, 13, 13}));
    EXPECT_EQ(read.reports[1].changes.size(), 2u);
    EXPECT_DOUBLE_EQ(read.reports[3].conditions.visibility->statute_miles, 1.5);
    EXPECT_EQ(read.problems, (std::vector<std::string>{
                                 "line 12: METAR KXYZ 21015KT: no issue time ddhhmmZ after KXYZ",
                                 "line 14: not a report: this line is",
                             }));
  }
}

TEST(ReportReaderTest, EndlessOrForeignTextIsNamedNotKept) {
  const ReportsRead long_one = ReadReports("METAR KSEZ 251853Z" + std::string(20000, 'X'), kReadAt);
  EXPECT_TRUE(long_one.reports.empty());
  ASSERT_EQ(long_one.problems.size(), 1u);
  EXPECT_NE(long_one.problems[0].find("line 1: longer than any report"), std::string::npos);
  // The message spells the escape byte out as \x1B instead of passing it on raw, and names the
  // first bad character though \x07 follows. The next line still yields its report.
  const ReportsRead escape = ReadReports("METAR KSEZ 251853Z 21015KT \x1b]0;x\x07\nKGCN 251851Z 00000KT P6SM SKC", kReadAt);
  ASSERT_EQ(escape.reports.size(), 1u);
  EXPECT_EQ(escape.problems, std::vector<std::string>{"line 1: holds a character no report has (\\x1B)"});
  // A file of nothing else is summed up after the first hundred.
  std::string junk;
  // 5000 bad lines give 100 messages and one summary, 101 entries, the last counting 5000 - 100 =
  // 4900.
  for (int i = 0; i < 5000; ++i) junk += "junk\n";
  const ReportsRead lots = ReadReports(junk, kReadAt);
  ASSERT_EQ(lots.problems.size(), 101u);
  EXPECT_EQ(lots.problems[99], "line 100: not a report: junk");
  EXPECT_EQ(lots.problems[100], "... and 4900 more problems");
}

Report Decode(const std::string& text) {
  std::string error;
  auto r = DecodeReport(text, kReadAt, {}, error);
  EXPECT_TRUE(r) << error;
  return r.value_or(Report{});
}

TEST(WeatherFileTest, OneReportALineAfterItsTimeOfIssue) {
  const std::vector<Report> reports = {Decode("METAR KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002"),
                                       Decode("TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050 FM252200 24015KT P6SM")};
  const std::string text = WeatherFileText(reports);
  EXPECT_EQ(text,
            "AEROSCRIBE WEATHER 1\r\n"
            "2026-12-25T18:53Z METAR KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002\r\n"
            "2026-12-25T17:20Z TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050 FM252200 24015KT P6SM\r\n");
  // The time in front supplies the month and year the report itself lacks, so the issue time and
  // the start of the FM period come back equal.
  const WeatherFileRead read = ParseWeatherFile(text);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.reports.size(), 2u);
  EXPECT_EQ(read.reports[0].issued, reports[0].issued);
  EXPECT_EQ(read.reports[1].changes[0].from, reports[1].changes[0].from);
  EXPECT_EQ(WeatherFileText(read.reports), text);
}

TEST(WeatherFileTest, DamagedLinesAreNamedAndTheRestRead) {
  const WeatherFileRead read = ParseWeatherFile(
      "AEROSCRIBE WEATHER 1\r\n"
      "2026-12-25T18:53Z METAR KSEZ 251853Z 21015KT 10SM CLR 12/M04 A3002\r\n"
      "2026-12-24T18:53Z METAR KPRC 251853Z 21015KT 10SM CLR 12/M04 A3002\r\n"
      "2026-12-25T18:53Z KFLG 251853Z 21015KT\r\n"
      "2026-02-30T18:53Z METAR KFLG 301853Z 21015KT\r\n"
      "2026-12-25T17:20Z TAF KSEZ 251720Z 21012KT\r\n"
      "2026-12-25T18:51Z METAR KGCN 251851Z 00000KT P6SM SKC M08/M14 A3021");
  ASSERT_EQ(read.reports.size(), 1u);
  EXPECT_EQ(read.reports[0].station, "KSEZ");
  EXPECT_EQ(read.problems, (std::vector<std::string>{
                               "line 3: the report's issue time is not 2026-12-24T18:53Z",
                               "line 4: the report has no heading METAR, SPECI or TAF",
                               "line 5: no time YYYY-MM-DDTHH:MMZ of issue before the report",
                               "line 6: a TAF without its validity period ddhh/ddhh",
                               "line 7: cut short before its line end; left out",
                           }));
  EXPECT_EQ(ParseWeatherFile("AEROSCRIBE WINDS 1\r\n").problems,
            std::vector<std::string>{"line 1: not a file of reports kept by aeroscribe-data weather"});
}

TEST(WeatherFileTest, ATooLargeFileIsRefusedBeforeItIsRead) {
  testing::TempDir dir;
  std::ofstream(dir / kWeatherFileName) << "AEROSCRIBE WEATHER 1\r\n";
  // The stream above is a temporary, closed at the end of its statement, so the header is on disk
  // before the file is stretched to one byte over the limit.
  fs::resize_file(dir / kWeatherFileName, kMaxWeatherFileBytes + 1);
  const WeatherFileRead read = LoadWeather(dir.path());
  EXPECT_TRUE(read.present);
  EXPECT_TRUE(read.reports.empty());
  EXPECT_EQ(read.problems, std::vector<std::string>{
                               "cannot read it: it is larger than 16 MB, which no file of its kind is (16.0 MB)"});
  EXPECT_FALSE(LoadWeather(dir / "elsewhere").present);
}

TEST(WeatherFileTest, KeepsTheLatestObservationAndTafOfEachStation) {
  const std::vector<Report> kept = {Decode("METAR KSEZ 251853Z 21015KT 10SM CLR 12/M04 A3002"),
                                    Decode("TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050")};
  const std::vector<Report> incoming = {
      Decode("METAR KSEZ 251753Z 20010KT 10SM CLR 11/M04 A3003"),          // older: dropped
      Decode("SPECI KSEZ 251912Z 22020G30KT 5SM BKN030 11/M04 A3001"),     // a SPECI replaces the METAR
      Decode("TAF KSEZ 251720Z 2518/2618 21012KT P6SM SCT050"),            // the very report
      Decode("TAF AMD KSEZ 251720Z 2518/2618 22015KT P6SM SCT050"),        // same time, amended: replaces
      Decode("METAR KFLG 251856Z 36008KT 10SM CLR M01/M05 A2981"),         // another station
      Decode("TAF KSEZ 251120Z 2512/2612 21012KT P6SM SCT050"),            // an older TAF: dropped
  };
  const KeptReports out = KeepReports(kept, incoming);
  // One result for each incoming report, in order of arrival. METAR and SPECI compete for one
  // place per station and the TAF has its own, so the two KSEZ places plus KFLG make three
  // reports.
  EXPECT_EQ(out.results, (std::vector<KeepResult>{KeepResult::kOlder, KeepResult::kReplaced, KeepResult::kAlreadyKept,
                                                  KeepResult::kReplaced, KeepResult::kAdded, KeepResult::kOlder}));
  ASSERT_EQ(out.reports.size(), 3u);
  EXPECT_EQ(out.reports[0].text, "METAR KFLG 251856Z 36008KT 10SM CLR M01/M05 A2981");
  EXPECT_EQ(out.reports[1].text, "SPECI KSEZ 251912Z 22020G30KT 5SM BKN030 11/M04 A3001");
  EXPECT_EQ(out.reports[2].text, "TAF AMD KSEZ 251720Z 2518/2618 22015KT P6SM SCT050");
}

}  // namespace
}  // namespace aero
