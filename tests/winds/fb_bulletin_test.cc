#include "winds/fb_bulletin.h"

#include <gtest/gtest.h>

#include <string>

namespace aero {
namespace {

// The heading and level line of the bulletins the US weather service sends.
const std::string kHead =
    "000\n"
    "FBUS31 KWNO 030801\n"
    "FD1US1\n"
    "DATA BASED ON 030600Z\n"
    "VALID 031200Z   FOR USE 0800-1500Z. TEMPS NEG ABV 24000\n"
    "\n"
    "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n";

const std::time_t kMarch3 = UtcSeconds(2026, 3, 3, 8, 30);

FbBulletin Decode(const std::string& lines) { return DecodeFbBulletin(kHead + lines, kMarch3); }

FbGroup Wind(int dir, int speed) { return {true, false, dir, speed, false, 0}; }
FbGroup Wind(int dir, int speed, int temp) { return {true, false, dir, speed, true, temp}; }
FbGroup Calm(int temp) { return {true, true, 0, 0, true, temp}; }

// Each coding rule, read from real station lines: the level's index in
// 3000..39000 ft and the group expected there.
TEST(FbBulletin, StationLinesDecodeByEveryCodingRule) {
  struct Case {
    const char* line;
    int level;
    FbGroup expected;
    const char* rule;
  };
  const Case cases[] = {
      {"SFO 1916 2222+07 2134+04 2142+00 2257-12 2370-25 248341 740249 750755", 0, Wind(190, 16), "3000 ft: wind only"},
      {"SFO 1916 2222+07 2134+04 2142+00 2257-12 2370-25 248341 740249 750755", 1, Wind(220, 22, 7), "plus temperature"},
      {"SFO 1916 2222+07 2134+04 2142+00 2257-12 2370-25 248341 740249 750755", 5, Wind(230, 70, -25), "minus at 24000"},
      {"SFO 1916 2222+07 2134+04 2142+00 2257-12 2370-25 248341 740249 750755", 6, Wind(240, 83, -41),
       "above 24000 negative without sign"},
      {"SFO 1916 2222+07 2134+04 2142+00 2257-12 2370-25 248341 740249 750755", 7, Wind(240, 102, -49),
       "direction + 50: 100 kt and more"},
      {"BIH      9900    2014+08 2320+05 2533-12 2640-23 257239 751045 762356", 0, FbGroup{}, "no group near the station"},
      {"BIH      9900    2014+08 2320+05 2533-12 2640-23 257239 751045 762356", 1, {true, true, 0, 0, false, 0},
       "9900 light and variable, no temperature within 2500 ft"},
      {"BIH      9900    2014+08 2320+05 2533-12 2640-23 257239 751045 762356", 7, Wind(250, 110, -45), "7510"},
      {"IMB              2015+02 2222-03 2233-17 2136-28 193644 225152 214460", 1, FbGroup{}, "two levels left out"},
      {"IMB              2015+02 2222-03 2233-17 2136-28 193644 225152 214460", 2, Wind(200, 15, 2), "first group"},
      {"FWA 9900 2605+16 2708+12 2818+07 3025-05 2740-15 265031 265541 256053", 0, {true, true, 0, 0, false, 0},
       "9900 at 3000 ft"},
      {"BRL 3513 3314+03 3219+02 3122+00 2930-12 2837-25 286839 279847 770455", 8, Wind(270, 104, -55), "7704"},
      {"BRL 3513 3314+03 3219+02 3122+00 2930-12 2837-25 286839 279847 770455", 3, Wind(310, 22, 0), "+00"},
      {"GEG      9900-01 2611-08 2819-14 2627-25 2638-37 254753 264854 273852", 1, Calm(-1), "9900 with a temperature"},
      {"XXX 3610 7799+05 2611-08 2819-14 2627-25 2638-37 254753 264854 779955", 1, Wind(270, 199, 5),
       "7799: 199 kt or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + ": " + c.line);
    const FbBulletin b = Decode(std::string(c.line) + "\n");
    ASSERT_EQ(b.stations.size(), 1u);
    EXPECT_EQ(b.stations[0].groups[c.level], c.expected);
  }
}

TEST(FbBulletin, ValidTimeAndPeriodTakeTheMonthOfTheReadingDate) {
  struct Case {
    const char* valid_line;
    std::time_t read_at, valid, from, to;
  };
  const Case cases[] = {
      // the period inside the valid day
      {"VALID 031200Z   FOR USE 0800-1500Z.", kMarch3, UtcSeconds(2026, 3, 3, 12, 0), UtcSeconds(2026, 3, 3, 8, 0),
       UtcSeconds(2026, 3, 3, 15, 0)},
      // the period begins the day before the valid time and ends on its day
      {"VALID 040000Z   FOR USE 2000-0300Z.", kMarch3, UtcSeconds(2026, 3, 4, 0, 0), UtcSeconds(2026, 3, 3, 20, 0),
       UtcSeconds(2026, 3, 4, 3, 0)},
      // a bulletin of the 28th read on the 1st belongs to the month before
      {"VALID 281800Z   FOR USE 1400-2100Z.", UtcSeconds(2026, 3, 1, 0, 30), UtcSeconds(2026, 2, 28, 18, 0),
       UtcSeconds(2026, 2, 28, 14, 0), UtcSeconds(2026, 2, 28, 21, 0)},
      // one of the 1st read on the 31st of December, to the next year
      {"VALID 010600Z   FOR USE 0200-0900Z.", UtcSeconds(2026, 12, 31, 23, 0), UtcSeconds(2027, 1, 1, 6, 0),
       UtcSeconds(2027, 1, 1, 2, 0), UtcSeconds(2027, 1, 1, 9, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valid_line);
    const std::string text = std::string(c.valid_line) +
                             "\n\nFT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n"
                             "FWA 9900 2605+16 2708+12 2818+07 3025-05 2740-15 265031 265541 256053\n";
    const FbBulletin b = DecodeFbBulletin(text, c.read_at);
    EXPECT_EQ(UtcText(b.valid), UtcText(c.valid));
    EXPECT_EQ(UtcText(b.from), UtcText(c.from));
    EXPECT_EQ(UtcText(b.to), UtcText(c.to));
  }
}

// A bulletin of several station lines, CR LF ended, with the heading of the
// product page around it.
TEST(FbBulletin, ReadsEveryStationAndKeepsTheirLines) {
  std::string text = "(Extracted from FBUS31 KWNO 030801)\r\n" + kHead +
                     "BRL 3513 3314+03 3219+02 3122+00 2930-12 2837-25 286839 279847 770455\r\n"
                     "GLD      1923    2022+03 2111-01 2120-14 2437-25 246839 257848 269456\r\n";
  const FbBulletin b = DecodeFbBulletin(text, kMarch3);
  ASSERT_EQ(b.stations.size(), 2u);
  EXPECT_EQ(b.stations[1].ident, "GLD");
  EXPECT_EQ(b.stations[1].groups[1], Wind(190, 23));
  EXPECT_EQ(b.station_lines, (std::vector<int>{9, 10}));
}

TEST(FbBulletin, MalformedBulletinsAreRefusedWithTheirLine) {
  struct Case {
    std::string text;
    const char* message;
  };
  const std::string good = "BRL 3513 3314+03 3219+02 3122+00 2930-12 2837-25 286839 279847 770455\n";
  const Case cases[] = {
      {kHead + good + "DSM 3008 3222+04 3325+01 3224-01 2927-13 2833-25 286139 277948\n",
       "line 9: the line is cut short: it ends at column 62, the 39000 ft group at column 69"},
      {kHead + "DSM 3008 3222+4  3325+01 3224-01 2927-13 2833-25 286139 277948 279456\n",
       "line 8: DSM the 6000 ft group '3222+4' has 6 characters, not 4 or 7"},
      {kHead + "DSM 300   3222+04 3325+01 3224-01 2927-13 2833-25 286139 277948 279456\n",
       "line 8: DSM the 3000 ft group '300' has 3 characters, not 4 (no temperature at 3000 ft)"},
      {kHead + "DSM 3008+05 222+04 3325+01 3224-01 2927-13 2833-25 286139 277948 279456\n",
       "line 8: the 6000 ft group is out of its column (column 9)"},
      {kHead + "DSM 3008 3222+04 3325+01 3224-01 2927-13 2833-25 28613- 277948 279456\n",
       "line 8: DSM the 30000 ft group '28613-': the temperature is not two digits"},
      {kHead + "DSM 9910 3222+04 3325+01 3224-01 2927-13 2833-25 286139 277948 279456\n",
       "line 8: DSM the 3000 ft group '9910': direction 99 is light and variable, 9900, only"},
      {kHead + "DSM 4510 3222+04 3325+01 3224-01 2927-13 2833-25 286139 277948 279456\n",
       "line 8: DSM the 3000 ft group '4510' has no direction (45)"},
      {"VALID 031200Z   FOR USE 0800-1500Z.\nFT  3000    6000   12000   18000   24000  30000  34000  39000\n" + good,
       "line 2: the level line has no 9000 ft level"},
      {"DATA BASED ON 030600Z\nFT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n" + good,
       "no VALID line: not an FB winds and temperatures aloft bulletin"},
      {"VALID 031200Z   FOR USE 0800-1500Z.\n" + good, "line 2: a station line before the level line (FT  3000 ...)"},
      {"VALID 0312Z   FOR USE 0800-1500Z.\n", "line 1: the VALID time is not DDHHMMZ: VALID 0312Z   FOR USE 0800-1500Z."},
      {"VALID 031200Z\n", "line 1: no FOR USE period HHMM-HHMMZ: VALID 031200Z"},
      {kHead + good + "this is no station\n", "line 9: not a station line: this is no station"},
      {"Dear pilot, the winds are light.\n", "no VALID line: not an FB winds and temperatures aloft bulletin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      DecodeFbBulletin(c.text, kMarch3);
      ADD_FAILURE() << "accepted";
    } catch (const WindsError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace aero
