// Reports in the weather services' own format decoded field by field, the
// flight categories at their thresholds, and the reports that cannot be read.
#include <gtest/gtest.h>

#include <cmath>

#include "weather/report.h"
#include "weather/report_text.h"

namespace aero {
namespace {

// The moment the reports are taken to be read. They carry only a day and a time, so month and year
// come from here: 251853Z becomes 18:53 on 25 December 2026. The 251912Z in some reports is two
// minutes later than this, which the decoder allows.
const std::time_t kReadAt = UtcSeconds(2026, 12, 25, 19, 10);

// Decodes a report that is expected to be readable, with no bulletin heading. A failure is
// recorded with the decoder's message, and an empty Report is returned so that the caller can go
// on without touching an empty optional.
Report Decode(const std::string& text, std::time_t reference = kReadAt) {
  std::string error;
  auto r = DecodeReport(text, reference, {}, error);
  EXPECT_TRUE(r) << text << ": " << error;
  return r.value_or(Report{});
}

// Gives the weather groups as they were written and in their order, so a whole list can be
// compared at once.
std::vector<std::string> WeatherTexts(const Conditions& c) {
  std::vector<std::string> texts;
  for (const WeatherGroup& w : c.weather) texts.push_back(w.text);
  return texts;
}

TEST(MetarTest, UsObservationWithGustsVariableRangeAndRemarks) {
  const Report r = Decode("METAR KSEZ 251853Z AUTO 21015G25KT 180V240 10SM CLR 12/M04 A3002 RMK AO2 SLP132 T01221039 $=");
  EXPECT_EQ(r.kind, ReportKind::kMetar);
  EXPECT_EQ(r.station, "KSEZ");
  EXPECT_EQ(r.issued, UtcSeconds(2026, 12, 25, 18, 53));
  EXPECT_TRUE(r.automatic);
  const Wind& w = *r.conditions.wind;
  EXPECT_EQ(w.direction, 210);
  EXPECT_EQ(w.speed, 15);
  EXPECT_EQ(w.gust, 25);
  EXPECT_FALSE(w.variable);
  // The range 180V240 is kept beside the mean direction of 210; variable stays false, because it
  // is set for a VRB wind, which has no direction.
  EXPECT_EQ(w.varies_from, 180);
  EXPECT_EQ(w.varies_to, 240);
  EXPECT_DOUBLE_EQ(r.conditions.visibility->statute_miles, 10);
  EXPECT_EQ(r.conditions.clear_sky, "CLR");
  EXPECT_FALSE(CeilingFt(r.conditions));
  // The whole degrees come from 12/M04, where M stands for minus. The finer figures of T01221039
  // in the remarks are not used.
  EXPECT_EQ(r.temperature_c, 12);
  EXPECT_EQ(r.dewpoint_c, -4);
  EXPECT_DOUBLE_EQ(r.altimeter->InHg(), 30.02);
  EXPECT_EQ(r.remarks, "RMK AO2 SLP132 T01221039 $");  // kept raw, not decoded
  // The $ at the end of the remarks sets this flag.
  EXPECT_TRUE(r.maintenance);
  EXPECT_TRUE(r.unknown.empty());
  EXPECT_EQ(CategoryOf(r.conditions), FlightCategory::kVfr);
  // The closing = ends the report and is not part of its text.
  EXPECT_EQ(r.text, "METAR KSEZ 251853Z AUTO 21015G25KT 180V240 10SM CLR 12/M04 A3002 RMK AO2 SLP132 T01221039 $");
}

// One row a report: what must be decoded from it.
struct ObservationCase {
  std::string text;
  ReportKind kind;
  std::optional<int> direction;  // nothing: variable
  int speed;
  double miles;
  // An M before the visibility sets less_than; a P, or the metric 9999, sets more_than. The figure
  // in miles is then the bound itself, 0.25 for M1/4SM.
  bool less_than, more_than;
  std::vector<std::string> weather;
  // Height in feet of the lowest broken or overcast layer or of the vertical visibility; nothing
  // when there are just few or scattered clouds, or a clear sky.
  std::optional<int> ceiling;
  std::optional<int> temperature, dewpoint;
  // Always in inches, so a row with a Q group gives its hectopascals divided by 33.8639: Q0998 is
  // about 29.47.
  double altimeter_inhg;
  FlightCategory category;
};

TEST(MetarTest, TableOfReportsDecodedFieldByField) {
  const std::vector<ObservationCase> cases = {
      // A fraction of a mile with its whole part, snow in mist, a ceiling of 800 ft, minus temperatures.
      {"SPECI KFLG 251912Z 36008KT 1 1/2SM -SN BR BKN008 OVC015 M02/M05 A2981", ReportKind::kSpeci, 360, 8, 1.5,
       false, false, {"-SN", "BR"}, 800, -2, -5, 29.81, FlightCategory::kIfr},
      // Variable wind, less than a quarter mile in fog, the sky obscured at 200 ft.
      {"METAR KPRC 251853Z VRB03KT M1/4SM FG VV002 M01/M01 A3010", ReportKind::kMetar, std::nullopt, 3, 0.25, true,
       false, {"FG"}, 200, -1, -1, 30.10, FlightCategory::kLifr},
      // No heading; calm; more than six miles; sky clear.
      {"KGCN 251851Z 00000KT P6SM SKC M08/M14 A3021", ReportKind::kMetar, 0, 0, 6, false, true, {}, std::nullopt, -8,
       -14, 30.21, FlightCategory::kVfr},
      // Three miles in haze and a ceiling of 3000 ft: both marginal.
      {"METAR KDVT 251853Z 27008KT 3SM HZ SCT020 BKN030 23/M02 A2995", ReportKind::kMetar, 270, 8, 3, false, false,
       {"HZ"}, 3000, 23, -2, 29.95, FlightCategory::kMvfr},
      // Heavy thunderstorm rain, showers in the vicinity, freezing fog; a CB layer.
      {"METAR KABQ 251852Z 30020G35KT 5SM +TSRA VCSH FZFG BKN045CB 18/12 A2990", ReportKind::kMetar, 300, 20, 5, false,
       false, {"+TSRA", "VCSH", "FZFG"}, 4500, 18, 12, 29.90, FlightCategory::kMvfr},
      // Metres, metres per second, hectopascals and a trend: the rest of the world.
      {"METAR EGLL 251850Z 24012MPS 9999 -RA FEW012 SCT025CB 08/06 Q0998 NOSIG", ReportKind::kMetar, 240, 12,
       10000 / 1609.344, false, true, {"-RA"}, std::nullopt, 8, 6, 998 / 33.8639, FlightCategory::kVfr},
      // 800 metres: half a mile.
      {"METAR LFPG 251830Z 05004KT 0800 FG OVC003 02/02 Q1021", ReportKind::kMetar, 50, 4, 800 / 1609.344, false,
       false, {"FG"}, 300, 2, 2, 1021 / 33.8639, FlightCategory::kLifr},
  };
  for (const ObservationCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Report r = Decode(c.text);
    EXPECT_EQ(r.kind, c.kind);
    ASSERT_TRUE(r.conditions.wind);
    // A row without a direction must decode as variable, and a row with one must not; calm is
    // direction 0, not a missing one.
    EXPECT_EQ(r.conditions.wind->variable, !c.direction);
    if (c.direction) {
      EXPECT_EQ(r.conditions.wind->direction, *c.direction);
    }
    EXPECT_EQ(r.conditions.wind->speed, c.speed);
    ASSERT_TRUE(r.conditions.visibility);
    // Compared within a tolerance because metres are converted: 0800 is 800 / 1609.344, about
    // 0.497 miles.
    EXPECT_NEAR(r.conditions.visibility->statute_miles, c.miles, 1e-9);
    EXPECT_EQ(r.conditions.visibility->less_than, c.less_than);
    EXPECT_EQ(r.conditions.visibility->more_than, c.more_than);
    EXPECT_EQ(WeatherTexts(r.conditions), c.weather);
    EXPECT_EQ(CeilingFt(r.conditions), c.ceiling);
    EXPECT_EQ(r.temperature_c, c.temperature);
    EXPECT_EQ(r.dewpoint_c, c.dewpoint);
    ASSERT_TRUE(r.altimeter);
    EXPECT_NEAR(r.altimeter->InHg(), c.altimeter_inhg, 1e-9);
    // The worse of visibility and ceiling decides. At KABQ the ceiling of 4500 ft alone would be
    // VFR, but 5 miles makes it MVFR; at EGLL the scattered CB layer is no ceiling, so the report
    // stays VFR.
    EXPECT_EQ(CategoryOf(r.conditions), c.category);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(r.unknown.empty()) << r.unknown.front();
  }
}

TEST(MetarTest, WeatherGroupsTakenApart) {
  const Report r = Decode("METAR KABQ 251852Z 30020G35KT 5SM +TSRA VCSH FZFG -SHRASN BKN045CB 18/12 A2990");
  ASSERT_EQ(r.conditions.weather.size(), 4u);
  const WeatherGroup& heavy = r.conditions.weather[0];
  // The group +TSRA falls into three parts: the sign, the descriptor TS and the phenomenon RA.
  // Phenomena form a list because one group can hold several, as -SHRASN does with RA and SN.
  EXPECT_EQ(heavy.intensity, '+');
  EXPECT_EQ(heavy.descriptor, "TS");
  EXPECT_EQ(heavy.phenomena, std::vector<std::string>{"RA"});
  EXPECT_EQ(WeatherWords(heavy), "heavy thunderstorm rain");
  EXPECT_TRUE(r.conditions.weather[1].vicinity);
  // VCSH has a descriptor but no phenomenon, and the words must still come out without a gap or a
  // stray blank.
  EXPECT_EQ(WeatherWords(r.conditions.weather[1]), "in the vicinity showers");
  EXPECT_EQ(WeatherWords(r.conditions.weather[2]), "freezing fog");
  EXPECT_EQ(WeatherWords(r.conditions.weather[3]), "light showers rain snow");
  EXPECT_EQ(r.conditions.sky[0].cloud, "CB");
  EXPECT_EQ(r.conditions.wind->GustKt(), 35);
}

TEST(MetarTest, GroupsNotUnderstoodAreKeptRawNeverGuessed) {
  // Runway visual range, a direction beyond 360, a wind whose gust is no gust,
  // an altimeter no sea-level pressure has, a visibility of no such fraction.
  const Report r = Decode("METAR KPHX 251851Z 40005KT 09005G04KT R08/P6000FT 1/3SM FEW200 21/01 A0000 A2999 XYZZY");
  // Refused groups are listed in the order of the report, while FEW200, 21/01 and A2999 are
  // decoded and so do not appear. The directions and gusts fail on their values: 400 is beyond
  // 360, and a gust of 4 is below the wind of 5.
  EXPECT_EQ(r.unknown, (std::vector<std::string>{"40005KT", "09005G04KT", "R08/P6000FT", "1/3SM", "A0000", "XYZZY"}));
  EXPECT_FALSE(r.conditions.wind);
  EXPECT_FALSE(r.conditions.visibility);
  // The refused A0000 does not take the altimeter's place, so the A2999 after it still counts.
  EXPECT_DOUBLE_EQ(r.altimeter->InHg(), 29.99);
  EXPECT_EQ(CategoryOf(r.conditions), FlightCategory::kUnknown);  // no visibility: could be worse than it looks
}

TEST(MetarTest, FlightCategoryAtEachThreshold) {
  struct Case {
    std::string groups;
    FlightCategory category;
  };
  // Ceilings: above 3000 ft VFR, from 1000 MVFR, from 500 IFR, below that LIFR. Visibility: above
  // 5 miles VFR, from 3 MVFR, from 1 IFR, below that LIFR. The rows stand on both sides of these
  // steps. M1SM is LIFR although its figure is 1, because it means less than a mile.
  const std::vector<Case> cases = {
      {"10SM OVC031", FlightCategory::kVfr},  {"10SM OVC030", FlightCategory::kMvfr},
      {"10SM BKN010", FlightCategory::kMvfr}, {"10SM BKN009", FlightCategory::kIfr},
      {"10SM OVC005", FlightCategory::kIfr},  {"10SM OVC004", FlightCategory::kLifr},
      {"6SM SKC", FlightCategory::kVfr},      {"5SM SKC", FlightCategory::kMvfr},
      {"3SM SKC", FlightCategory::kMvfr},     {"2 3/4SM SKC", FlightCategory::kIfr},
      {"1SM SKC", FlightCategory::kIfr},      {"M1SM SKC", FlightCategory::kLifr},
      {"3/4SM SKC", FlightCategory::kLifr},   {"10SM SCT005 SCT010", FlightCategory::kVfr},
      {"CAVOK", FlightCategory::kVfr},        {"9999 NSC", FlightCategory::kVfr},
      {"4800 FEW010", FlightCategory::kIfr},  // 2.98 miles
      // One figure missing: known only where nothing could be worse.
      {"OVC004", FlightCategory::kLifr},      {"OVC008", FlightCategory::kUnknown},
      {"1/2SM", FlightCategory::kLifr},       {"10SM", FlightCategory::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    // The wind, temperature and altimeter around the groups are the same in each row, so only
    // visibility and sky can change the category.
    const Report r = Decode("METAR KXYZ 251853Z 18005KT " + c.groups + " 10/05 A2992");
    // Without this check a group that was not understood could pass unnoticed in the rows that
    // expect kUnknown.
    EXPECT_TRUE(r.unknown.empty());
    EXPECT_EQ(CategoryOf(r.conditions), c.category);
  }
}

TEST(TafTest, ValidityAndEveryKindOfChangeGroup) {
  const Report r = Decode(
      "TAF AMD KSEZ 251720Z 2518/2618 21012KT P6SM SCT050 "
      "FM252200 24015G25KT 5SM -SHRA BKN030 "
      "TEMPO 2600/2604 2SM TSRA BKN015CB "
      "PROB30 2608/2612 VRB05KT 1/2SM FG OVC002 "
      "PROB40 TEMPO 2610/2614 3SM BR "
      "BECMG 2614/2616 30010KT 9999 NSW SKC=");
  EXPECT_EQ(r.kind, ReportKind::kTaf);
  EXPECT_TRUE(r.amended);
  EXPECT_EQ(r.issued, UtcSeconds(2026, 12, 25, 17, 20));
  // The period 2518/2618 is written as day and hour: from the 25th at 18:00 to the 26th at 18:00.
  EXPECT_EQ(r.valid_from, UtcSeconds(2026, 12, 25, 18, 0));
  EXPECT_EQ(r.valid_to, UtcSeconds(2026, 12, 26, 18, 0));
  // The conditions before the first change group belong to the report itself; later groups keep
  // theirs apart, so the FM wind of 240 does not replace this 210.
  EXPECT_EQ(r.conditions.wind->direction, 210);
  EXPECT_TRUE(r.conditions.visibility->more_than);
  // PROB40 TEMPO is one change with a probability and a flag, so six keywords make five changes.
  ASSERT_EQ(r.changes.size(), 5u);

  const ForecastChange& fm = r.changes[0];
  EXPECT_EQ(fm.kind, ChangeKind::kFrom);
  // An FM gives day, hour and minute and has no end of its own, unlike the other groups with their
  // ddhh/ddhh period.
  EXPECT_EQ(fm.from, UtcSeconds(2026, 12, 25, 22, 0));
  EXPECT_EQ(fm.to, r.valid_to);  // the last FM lasts to the end
  EXPECT_EQ(fm.conditions.wind->gust, 25);
  EXPECT_EQ(CeilingFt(fm.conditions), 3000);
  // The text stops before the next change group, here TEMPO.
  EXPECT_EQ(fm.text, "FM252200 24015G25KT 5SM -SHRA BKN030");

  const ForecastChange& tempo = r.changes[1];
  EXPECT_EQ(tempo.kind, ChangeKind::kTempo);
  EXPECT_EQ(tempo.from, UtcSeconds(2026, 12, 26, 0, 0));
  EXPECT_EQ(tempo.to, UtcSeconds(2026, 12, 26, 4, 0));
  // The list holds only the group's own weather; the -SHRA of the FM period before it is not
  // carried over.
  EXPECT_EQ(WeatherTexts(tempo.conditions), std::vector<std::string>{"TSRA"});
  EXPECT_FALSE(tempo.conditions.wind);  // a change gives only what changes

  const ForecastChange& prob = r.changes[2];
  EXPECT_EQ(prob.kind, ChangeKind::kProb);
  EXPECT_EQ(prob.probability, 30);
  EXPECT_FALSE(prob.tempo);
  EXPECT_TRUE(prob.conditions.wind->variable);
  // Rated from the group alone: half a mile and a vertical extent of 200 ft to the overcast are
  // each low enough for LIFR.
  EXPECT_EQ(CategoryOf(prob.conditions), FlightCategory::kLifr);

  EXPECT_EQ(r.changes[3].probability, 40);
  EXPECT_TRUE(r.changes[3].tempo);
  EXPECT_EQ(r.changes[3].text, "PROB40 TEMPO 2610/2614 3SM BR");

  const ForecastChange& becmg = r.changes[4];
  EXPECT_EQ(becmg.kind, ChangeKind::kBecoming);
  EXPECT_EQ(becmg.from, UtcSeconds(2026, 12, 26, 14, 0));
  EXPECT_EQ(becmg.to, UtcSeconds(2026, 12, 26, 16, 0));
  EXPECT_TRUE(becmg.conditions.no_significant_weather);
  // The = is attached to this last group and must be removed before SKC can be recognised.
  EXPECT_EQ(becmg.conditions.clear_sky, "SKC");
}

TEST(TafTest, FromPeriodsEndAtTheNextAndHour24EndsTheDay) {
  // Issued on the 31st, read on the 1st of the next month: the 31st of the month before.
  const Report r = Decode("TAF KPHX 312330Z 0100/0124 27008KT P6SM FEW200 FM010600 VRB03KT P6SM SKC FM011800 "
                          "24010KT P6SM SCT250",
                          UtcSeconds(2027, 1, 1, 0, 5));
  EXPECT_EQ(r.issued, UtcSeconds(2026, 12, 31, 23, 30));
  // Hour 24 of the 1st is midnight at the start of the 2nd. The validity begins on day 01 after an
  // issue on the 31st, so it belongs to January 2027, not December.
  EXPECT_EQ(r.valid_to, UtcSeconds(2027, 1, 2, 0, 0));
  ASSERT_EQ(r.changes.size(), 2u);
  EXPECT_EQ(r.changes[0].from, UtcSeconds(2027, 1, 1, 6, 0));
  // The first FM ends where the second begins, at 18:00, and the second runs to the end of the
  // validity.
  EXPECT_EQ(r.changes[0].to, UtcSeconds(2027, 1, 1, 18, 0));
  EXPECT_EQ(r.changes[1].to, UtcSeconds(2027, 1, 2, 0, 0));
}

// A report is issued before it is read: never dated a month on, where it would
// seem newer than every report of today, but the month before (or the one
// before that, when the month before has no such day). A clock a few hours out
// is allowed for.
TEST(ReportTest, IssueTimeIsTheLatestNotLaterThanTheReading) {
  struct Case {
    std::string report;
    std::time_t read_at, issued;
  };
  const std::time_t christmas = UtcSeconds(2026, 12, 25, 19, 20);
  // Read on the 25th at 19:20, 260100Z is 5 hours 40 minutes ahead and is accepted as it stands,
  // but 262000Z is over 24 hours ahead and goes back to November. For 302330Z read on 1 March,
  // February has no 30th, so it becomes 30 January.
  const std::vector<Case> cases = {
      {"METAR KSEZ 091853Z 21010KT 10SM CLR", christmas, UtcSeconds(2026, 12, 9, 18, 53)},
      {"METAR KSEZ 251853Z 21010KT 10SM CLR", christmas, UtcSeconds(2026, 12, 25, 18, 53)},
      {"METAR KSEZ 260100Z 21010KT 10SM CLR", christmas, UtcSeconds(2026, 12, 26, 1, 0)},
      {"METAR KSEZ 262000Z 21010KT 10SM CLR", christmas, UtcSeconds(2026, 11, 26, 20, 0)},
      {"TAF KSEZ 312330Z 0100/0124 21010KT P6SM SKC", UtcSeconds(2027, 1, 1, 0, 5), UtcSeconds(2026, 12, 31, 23, 30)},
      {"METAR KSEZ 302330Z 21010KT 10SM CLR", UtcSeconds(2027, 3, 1, 0, 5), UtcSeconds(2027, 1, 30, 23, 30)},
  };
  for (const Case& c : cases) {
    // Compared as text, so a failure shows two dates instead of two counts of seconds.
    EXPECT_EQ(UtcText(Decode(c.report, c.read_at).issued), UtcText(c.issued)) << c.report;
  }
}

TEST(ReportTest, ReportsThatCannotBeReadSayWhy) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Each row breaks one rule. Day 32 makes 321853Z no issue time at all, hence the same message as
  // when the group is absent. FM262000 comes two hours after the validity ends, 2518/2518 has no
  // length, and FM252000 goes back behind FM252200.
  const std::vector<Case> cases = {
      {"METAR 251853Z 21015KT 10SM", "no station identifier where '251853Z' stands"},
      {"METAR KSEZ 21015KT 10SM CLR", "no issue time ddhhmmZ after KSEZ"},
      {"KSEZ 321853Z 21015KT", "no issue time ddhhmmZ after KSEZ"},
      {"TAF KSEZ 251720Z 21012KT P6SM", "a TAF without its validity period ddhh/ddhh"},
      {"METAR KSEZ 251720Z 2518/2618 21012KT", "a METAR with a TAF's validity period"},
      {"TAF KSEZ 251720Z 2518/2618 21012KT TEMPO 2SM BR", "TEMPO without its period ddhh/ddhh"},
      {"TAF KSEZ 251720Z 2518/2618 21012KT PROB30 TEMPO 2SM", "PROB30 without its period ddhh/ddhh"},
      {"TAF KSEZ 251720Z 2518/2618 21012KT FM262000 24010KT", "FM262000 lies outside the validity of the TAF"},
      {"TAF KSEZ 251720Z 2518/2518 21012KT", "no such validity period 2518/2518"},
      {"TAF KSEZ 251720Z 2518/2618 21012KT FM252200 24015KT FM252000 20010KT",
       "FM252000 is not later than the FM before it"},
      {"TAF KSEZ", "no issue time ddhhmmZ after KSEZ"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so a message left by an earlier row cannot satisfy a later one.
    std::string error;
    EXPECT_FALSE(DecodeReport(c.text, kReadAt, {}, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ReportTest, BulletinHeadingTellsSpeciAndAmendedButNotTheKind) {
  std::string error;
  const auto speci = DecodeReport("KFLG 251912Z 36008KT 10SM CLR 01/M05 A2981", kReadAt, "SPECI", error);
  ASSERT_TRUE(speci) << error;
  EXPECT_EQ(speci->kind, ReportKind::kSpeci);
  // The kind comes from the heading and is written in front of the text, so the stored report can
  // be read without its bulletin.
  EXPECT_EQ(speci->text, "SPECI KFLG 251912Z 36008KT 10SM CLR 01/M05 A2981");
  // Under a TAF heading, a report without validity is an observation.
  const auto metar = DecodeReport("KFLG 251853Z 36008KT 10SM CLR 01/M05 A2981", kReadAt, "TAF", error);
  ASSERT_TRUE(metar) << error;
  // The validity period decides between TAF and observation, whatever the heading says.
  EXPECT_EQ(metar->kind, ReportKind::kMetar);
  const auto taf = DecodeReport("KFLG 251720Z 2518/2618 36008KT P6SM SKC", kReadAt, "TAF AMD", error);
  ASSERT_TRUE(taf) << error;
  // The AMD stands only in the heading here, yet it must set the flag and also appear in the text
  // below.
  EXPECT_TRUE(taf->amended);
  EXPECT_EQ(taf->text, "TAF AMD KFLG 251720Z 2518/2618 36008KT P6SM SKC");
}

TEST(ReportTextTest, OneLineOfTheFiguresPilotsRead) {
  struct Case {
    std::string report, line;
  };
  // A line gives wind, visibility, ceiling, temperature and dewpoint, altimeter and category. Wind
  // is in knots, so 12 MPS becomes 23. An observation shows -- for a missing figure, while the TAF
  // line leaves out temperature and altimeter. CIG ? means the ceiling cannot be told, but the
  // category may still be certain: 400 metres is LIFR under any ceiling, and BKN004 or BKN040
  // below an OVC/// is itself the ceiling.
  const std::vector<Case> cases = {
      {"METAR KSEZ 251853Z 21015G25KT 10SM CLR 12/M04 A3002", "210/15G25 10SM NO CIG 12/-4C A30.02 VFR"},
      {"METAR EGLL 251850Z 24012MPS 9999 -RA FEW012 08/06 Q0998", "240/23 10KM+ NO CIG 8/6C Q0998 VFR"},
      {"METAR KPRC 251853Z VRB03KT M1/4SM FG VV002 M01/M01 A3010", "VRB/03 M1/4SM CIG 200 -1/-1C A30.10 LIFR"},
      {"SPECI KFLG 251912Z 36008KT 1 1/2SM -SN BKN008 M02/M05 A2981", "360/08 1 1/2SM CIG 800 -2/-5C A29.81 IFR"},
      {"METAR LFPG 251830Z 00000KT 0800 FG 02/ Q1021", "CALM 800M CIG ? 2/--C Q1021 LIFR"},
      {"METAR KXYZ 251853Z 10SM SCT040", "-- 10SM NO CIG --/--C -- VFR"},
      {"TAF KSEZ 251720Z 2518/2618 21012KT P6SM BKN050", "210/12 P6SM CIG 5000 VFR"},
      // An automatic station's layer of no height given may be the ceiling.
      {"METAR EDDM 251850Z AUTO 24008KT 9999 FEW020 BKN/// 05/01 Q1012", "240/08 10KM+ CIG ? 5/1C Q1012 ?"},
      {"METAR EDDH 251850Z AUTO 24008KT 9999 //////CB 05/01 Q1012", "240/08 10KM+ CIG ? 5/1C Q1012 ?"},
      {"METAR EDDF 251850Z AUTO 24008KT 0400 FG VV/// 01/01 Q1012", "240/08 400M CIG ? 1/1C Q1012 LIFR"},
      {"METAR EDDK 251850Z AUTO 24008KT 9999 BKN004 OVC/// 05/01 Q1012", "240/08 10KM+ CIG 400 5/1C Q1012 LIFR"},
      {"METAR EDDL 251850Z AUTO 24008KT 9999 BKN040 OVC/// 05/01 Q1012", "240/08 10KM+ CIG 4000 5/1C Q1012 VFR"},
  };
  for (const Case& c : cases) {
    const Report r = Decode(c.report);
    // The conditions are passed beside the report they come from; here they are the report's own,
    // not those of a change group.
    EXPECT_EQ(ReportLine(r, r.conditions), c.line) << c.report;
  }
}

}  // namespace
}  // namespace aero
