// METAR, SPECI and TAF reports, decoded into values. A report is read as the
// weather services write it, one group after another:
//
//   METAR KSEZ 251853Z AUTO 21015G25KT 180V240 1 1/2SM -RA BR BKN008 OVC015 12/M04 A2992 RMK AO2
//   TAF AMD KSEZ 251720Z 2518/2618 21012KT P6SM SCT050
//       FM252200 24015G25KT 5SM -SHRA BKN030 TEMPO 2600/2604 2SM TSRA BKN015CB
//       PROB30 2608/2612 VRB05KT 9999 NSW FEW020
//
// What is decoded is decoded exactly; a group that is not understood is kept
// as it stands and shown, never guessed at, and remarks (RMK ...) and a
// METAR's trend (NOSIG, BECMG, TEMPO) are kept raw. Times carry only the day
// and the UTC time: the month and year come from a reference time (when the
// file was read). A report is issued before it is read, so its issue time is
// the latest such day up to a day after the reference; its periods lie the month
// before or after the issue where that puts the day nearer.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/date_time.h"

namespace aero {

enum class ReportKind { kMetar, kSpeci, kTaf };

// METAR and SPECI are both observations: one kind for what is kept of a station.
inline bool IsObservation(ReportKind kind) { return kind != ReportKind::kTaf; }
const char* ReportKindName(ReportKind kind);  // "METAR", "SPECI", "TAF"

struct Wind {
  bool variable = false;  // VRB: no steady direction
  int direction = 0;      // degrees true; 0 with no speed is calm (00000KT)
  int speed = 0;          // in the unit given
  std::optional<int> gust;
  bool metres_per_second = false;  // MPS; otherwise knots
  std::optional<int> varies_from, varies_to;  // dddVddd, degrees true
  double SpeedKt() const;
  std::optional<double> GustKt() const;
  bool Calm() const { return speed == 0 && !gust; }
};

struct Visibility {
  double statute_miles = 0;   // as given, or the metres in statute miles
  std::optional<int> metres;  // given in metres (9999: 10 km or more)
  bool less_than = false;     // M1/4SM: less than the figure
  bool more_than = false;     // P6SM, 9999, CAVOK: the figure or more
  std::string text;           // "1 1/2SM", "9999", as given
};

enum class Cover { kFew, kScattered, kBroken, kOvercast, kVertical };  // VV: the sky obscured

struct SkyLayer {
  Cover cover = Cover::kFew;
  int height_ft = 0;  // above the station
  std::string cloud;  // "CB", "TCU" or empty
};

// A group of present or forecast weather: "-RA", "+TSRA", "VCSH", "FZFG".
struct WeatherGroup {
  std::string text;
  char intensity = 0;       // '-' light, '+' heavy, 0 moderate
  bool vicinity = false;    // VC
  std::string descriptor;   // MI BC PR DR BL SH TS FZ, or empty
  std::vector<std::string> phenomena;  // RA, SN, BR, ... in the order given
};
// "heavy thunderstorm rain", "in the vicinity showers".
std::string WeatherWords(const WeatherGroup& group);

struct Conditions {
  std::optional<Wind> wind;
  std::optional<Visibility> visibility;
  bool cavok = false;  // visibility 10 km or more, no cloud below 5000 ft, no weather
  std::vector<WeatherGroup> weather;
  bool no_significant_weather = false;  // NSW: the weather before it has ended
  bool sky_reported = false;  // a sky group, a clear-sky word or CAVOK was given
  std::string clear_sky;      // "SKC", "CLR", "NSC", "NCD", "CAVOK", or empty
  std::vector<SkyLayer> sky;  // lowest first, as given
  // A broken or overcast layer, a vertical visibility or a layer of no cover
  // given, of no height given (BKN///, VV///, //////CB from an automatic
  // station) below any ceiling given: kept raw, but the ceiling may be that
  // layer, so it is not known.
  bool ceiling_unmeasured = false;
};

// The height of the lowest broken or overcast layer or vertical visibility;
// nothing when there is none or the sky was not reported (`sky_reported`)
// (and see `ceiling_unmeasured`).
std::optional<int> CeilingFt(const Conditions& c);

enum class FlightCategory { kUnknown, kVfr, kMvfr, kIfr, kLifr };
const char* FlightCategoryName(FlightCategory category);  // "VFR", ..., "?" for unknown

// The FAA's categories from the ceiling and visibility: LIFR below 500 ft or
// 1 SM, IFR below 1000 ft or 3 SM, MVFR up to 3000 ft or 5 SM, VFR above both.
// Unknown when a figure that could make it worse is missing (a visibility not
// reported with a ceiling above 500 ft, the sky not reported, a layer that may
// be the ceiling without its height).
FlightCategory CategoryOf(const Conditions& c);

struct Altimeter {
  double value = 0;   // inches of mercury, or hectopascals with `hpa`
  bool hpa = false;   // Q1013; otherwise A2992
  double InHg() const;
  double Hpa() const;
};

enum class ChangeKind { kFrom, kBecoming, kTempo, kProb };

// One change group of a TAF: FMddhhmm, BECMG, TEMPO or PROBnn [TEMPO] with
// their period ddhh/ddhh. An FM period lasts until the next FM or the end of
// the TAF; a BECMG change is complete at the end of its period.
struct ForecastChange {
  ChangeKind kind = ChangeKind::kFrom;
  int probability = 0;  // 30 or 40 for PROB
  bool tempo = false;   // PROB30 TEMPO
  std::time_t from = 0, to = 0;
  Conditions conditions;
  std::vector<std::string> unknown;  // groups not understood, as given
  std::string text;                  // the change group as given, from its first word
};

struct Report {
  ReportKind kind = ReportKind::kMetar;
  bool amended = false, corrected = false, automatic = false;  // AMD, COR, AUTO
  bool nil = false;          // NIL: a report of no data
  bool maintenance = false;  // $: the station needs maintenance
  std::string station;
  std::time_t issued = 0;  // UTC
  // The report on one line, its heading first: what a file keeps and a page shows.
  std::string text;
  Conditions conditions;  // observed, or a TAF's first period
  std::optional<int> temperature_c, dewpoint_c;
  std::optional<Altimeter> altimeter;
  std::time_t valid_from = 0, valid_to = 0;  // TAF
  std::vector<ForecastChange> changes;       // TAF
  std::vector<std::string> unknown;          // groups not understood, as given
  std::string trend;                         // a METAR's NOSIG, BECMG ..., TEMPO ..., raw
  std::string remarks;                       // "RMK AO2 SLP132", raw
};

// Decodes one report given as its groups (any blanks between them, an ending
// '=' allowed), its own heading first if it has one. `heading_above` is the
// heading of the bulletin it stands in ("SPECI", "TAF AMD"), for a report
// without one; since a TAF is told by its validity period after the issue
// time, that heading tells only a SPECI from a METAR, and AMD or COR.
// `reference` (when it was read) gives the month and year. Nothing, with `error` saying why, when
// the report cannot be read: no station, no issue time or no such time, a TAF
// without validity or with a change group of no period or outside it, a
// report's own heading that its groups contradict.
std::optional<Report> DecodeReport(std::string_view text, std::time_t reference, std::string_view heading_above,
                                   std::string& error);

// The UTC time of `day` `hour`:`minute` (hour 24 is midnight at the day's end)
// in the month of `reference`, or the month before or after where that is
// nearer; nothing when no month near it has that day.
std::optional<std::time_t> NearestDayTime(int day, int hour, int minute, std::time_t reference);

// The issue time of a report read at `read_at`: the latest `day`
// `hour`:`minute` of that month or the two before it that is no more than a
// day after `read_at` (a clock a few hours out is allowed for); a later one
// would be a report of a past month dated into the future, and would seem
// newer than every report that is. Nothing when no such month has that day.
std::optional<std::time_t> IssueTimeBy(int day, int hour, int minute, std::time_t read_at);

}  // namespace aero
