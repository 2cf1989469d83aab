#include "runway_page/runway_page.h"

#include <algorithm>

#include "console/colors.h"
#include "planning/plan_text.h"
#include "runways/runways_file.h"
#include "util/format.h"
#include "weather/report_text.h"
#include "weather/weather_file.h"

namespace aero {
namespace {

// Both airports share rows 2 to 24, in a box each across the whole width.
constexpr int kFirstRow = 2, kLastRow = 24;
constexpr int kBoxLeft = 1, kBoxRight = 80;
constexpr int kTextCol = 3;
constexpr std::size_t kTextWidth = kBoxRight - kTextCol - 1;
// The columns of an end's row.
constexpr int kMarkCol = 3, kIdentCol = 5, kLengthCol = 10, kSurfaceCol = 21, kLightsCol = 30;
constexpr int kHeadCol = 37, kCrossCol = 50, kTakeoffCol = 60;
constexpr char kMostIntoWindMark = '\x10';  // the PC's right-pointing triangle

const char* kImportHint = "Import them with:  aeroscribe-data import --runways runways.csv";

int EndCount(const RunwayBrief& r) { return static_cast<int>(r.ends.size()); }

int EndRowsOf(const AirportBrief& a) {
  int rows = 0;
  for (const RunwayBrief& r : a.runways) rows += EndCount(r);
  return rows;
}

// A forecast's changes in force, one a row, so that none is cut off the page
// (a TEMPO or PROB group can be the worst weather of the arrival); past this
// many the last row names the rest together.
constexpr std::size_t kMostChangeRows = 3;

int ChangeRowsOf(const AirportBrief& a) {
  return static_cast<int>(std::min(a.weather.possible.size(), kMostChangeRows));
}

// The rows of an airport's box besides its ends' rows: the edges, the report,
// the forecast's changes in force, the column heading (or the two lines saying
// there are no runways) and the takeoff verdicts.
int FixedRowsOf(const AirportBrief& a) {
  int rows = 3 + ChangeRowsOf(a) + (a.runways.empty() ? 2 : 1);
  return rows + (a.exceeding.empty() ? 0 : 1) + (a.cautioned.empty() ? 0 : 1);
}

// How many rows of ends each airport shows when both do not fit: the smaller
// list whole where it takes no more than half of the room.
std::pair<int, int> EndRowsShown(const RunwaysBrief& b, int room) {
  const int dep = EndRowsOf(b.departure), dest = EndRowsOf(b.destination);
  if (dep + dest <= room) return {dep, dest};
  const int dep_rows = std::min(dep, std::max(room / 2, room - dest));
  return {dep_rows, room - dep_rows};
}

std::string LengthText(const RunwayBrief& r) {
  return PadLeft(r.length_ft ? FormatThousands(*r.length_ft) + " ft" : std::string("--"), 9);
}

std::string LightsText(const RunwayBrief& r) {
  if (!r.lighted) return "--";
  return *r.lighted ? "lit" : "unlit";
}

// The plan's ground run and 50-ft distance, and the share of the runway the
// 50-ft distance takes, in the colour of its verdict.
void DrawTakeoff(Console& con, int row, const RunwaysBrief& b, const RunwayBrief& r) {
  if (!b.takeoff_known) {
    con.WriteAt(kTakeoffCol, row, kWhite, "Not Avail");
    return;
  }
  std::string text = FormatFitted(b.takeoff_roll_ft, 5, 0) + "/" + FormatFitted(b.takeoff_fifty_foot_ft, 5, 0);
  std::uint8_t attr = kWhite;
  switch (r.takeoff) {
    case TakeoffVerdict::kNotKnown: text += "   --"; break;
    case TakeoffVerdict::kWithin: break;
    case TakeoffVerdict::kCaution: attr = kYellow; break;
    case TakeoffVerdict::kExceeds: attr = kLightRed; break;
  }
  if (r.takeoff != TakeoffVerdict::kNotKnown) text += FormatFitted(r.fifty_foot_share * 100, 5, 0) + "%";
  con.WriteAt(kTakeoffCol, row, attr, text);
}

void DrawEnd(Console& con, int row, const RunwaysBrief& b, const AirportBrief& a, const RunwayBrief& r,
             const EndBrief& e) {
  if (e.most_into_wind) con.WriteAt(kMarkCol, row, kYellow, std::string(1, kMostIntoWindMark));
  con.WriteAt(kIdentCol, row, kWhite, CutTo(e.ident.empty() ? r.name : e.ident, 4));
  con.WriteAt(kLengthCol, row, kWhite, LengthText(r));
  con.WriteAt(kSurfaceCol, row, kWhite, CutTo(r.surface.empty() ? "--" : r.surface, 8));
  if (r.closed.value_or(false)) {
    con.WriteAt(kLightsCol, row, kLightRed, "CLOSED");
  } else {
    con.WriteAt(kLightsCol, row, kWhite, LightsText(r));
  }
  if (e.wind.known) {
    const std::string along = HeadwindText(e.wind);
    con.WriteAt(kHeadCol, row, along.rfind("tail", 0) == 0 ? kYellow : kWhite, along);
    con.WriteAt(kCrossCol, row, kWhite, CrosswindText(e.wind));
  }
  if (a.departure) DrawTakeoff(con, row, b, r);
}

void DrawColumnHeading(Console& con, int row, const AirportBrief& a) {
  con.WriteAt(kIdentCol, row, kLightCyan, "Rwy");
  con.WriteAt(kLengthCol, row, kLightCyan, "   Length");
  con.WriteAt(kSurfaceCol, row, kLightCyan, "Surface");
  con.WriteAt(kLightsCol, row, kLightCyan, "Lights");
  con.WriteAt(kHeadCol, row, kLightCyan, "Head/tail");
  con.WriteAt(kCrossCol, row, kLightCyan, "Crosswind");
  if (a.departure) con.WriteAt(kTakeoffCol, row, kLightCyan, " Roll/50 ft  of rwy");
}

// The age of a report at `now`: "(12 min ago)", "(2 h 05 min ago)", "(3 days ago)".
std::string AgeText(std::time_t issued, std::time_t now) {
  if (now < issued) return "";
  const long minutes = static_cast<long>((now - issued) / 60);
  if (minutes < 60) return "(" + FormatInt(minutes) + " min ago)";
  if (minutes < 48 * 60) return "(" + FormatInt(minutes / 60) + " h " + TwoDigits(minutes % 60) + " min ago)";
  return "(" + FormatInt(minutes / (24 * 60)) + " days ago)";
}

std::tm UtcParts(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

// An issue time as the report writes it, day and UTC time: "251853Z".
std::string IssueText(std::time_t t) {
  const std::tm tm = UtcParts(t);
  return TwoDigits(tm.tm_mday) + TwoDigits(tm.tm_hour) + TwoDigits(tm.tm_min) + "Z";
}

// A TAF period as the report writes one: "2522/2604".
std::string PeriodText(std::time_t from, std::time_t to) {
  const auto ddhh = [](std::time_t t) {
    const std::tm tm = UtcParts(t);
    return TwoDigits(tm.tm_mday) + TwoDigits(tm.tm_hour);
  };
  return ddhh(from) + "/" + ddhh(to);
}

// The report the winds came from, with its time, on one line; or why there is none.
std::string ReportRowText(const AirportBrief& a, std::time_t now) {
  const StationWeather& w = a.weather;
  if (w.report) {
    const Report& r = *w.report;
    // The report's own day and time keep the line short enough for its figures.
    std::string text = std::string(ReportKindName(r.kind)) + " " + IssueText(r.issued) + " ";
    text += IsObservation(r.kind) ? AgeText(r.issued, now) : PeriodText(w.period_from, w.period_to);
    return text + "  " + ReportLine(r, w.conditions);
  }
  if (a.wind_status == WindStatus::kNoReports) {
    return "No weather reports are kept: aeroscribe-data weather FILE keeps them.";
  }
  if (a.departure) return "No METAR of " + a.ident + " is kept: no winds.";
  return "No TAF of " + a.ident + " for " + UtcText(*a.weather_for) + " and no METAR are kept: no winds.";
}

// What the lower edge of the box says of the winds.
std::string WindCaption(const AirportBrief& a) {
  switch (a.wind_status) {
    case WindStatus::kComponents: break;
    case WindStatus::kNoWind: return " the report gives no wind: no components ";
    case WindStatus::kVariable: return " a variable wind has no components ";
    case WindStatus::kNoReports:
    case WindStatus::kNoReport: return "";
  }
  if (a.wind->Calm()) return " calm ";
  for (const RunwayBrief& r : a.runways) {
    for (const EndBrief& e : r.ends) {
      if (e.most_into_wind) return std::string(" ") + kMostIntoWindMark + " most into the wind ";
    }
  }
  return a.runways.empty() ? "" : " no runway heading known ";
}

void DrawBoxHeading(Console& con, int top, const RunwaysBrief& b, const AirportBrief& a) {
  const std::string name = std::string(a.departure ? " DEPARTURE " : " DESTINATION ") + a.ident + " ";
  con.WriteAt(kTextCol, top, kYellow, name);
  std::string right = " elevation " + FormatThousands(a.elevation_ft) + " ft ";
  if (a.departure) {
    right += " density altitude " + FormatThousands(b.density_altitude_ft) + " ft ";
  } else if (a.weather.report && !IsObservation(a.weather.report->kind)) {
    right += " forecast for " + UtcText(*a.weather_for) + " ";
  }
  con.WriteAt(kBoxRight - 1 - static_cast<int>(right.size()), top, kLightCyan, right);
}

// The lines of the takeoff verdicts at the departure.
void DrawVerdicts(Console& con, int& row, const RunwaysBrief& b, const AirportBrief& a) {
  const auto names = [](const std::vector<std::string>& runways) {
    std::string text;
    for (const std::string& n : runways) text += (text.empty() ? "" : ", ") + n;
    return text;
  };
  const std::string fifty = " (" + FormatThousands(b.takeoff_fifty_foot_ft) + " ft to clear 50 ft)";
  if (!a.exceeding.empty()) {
    con.WriteAt(kTextCol, row++, kLightRed + kBlink,
                CutTo(std::string(kTakeoffExceedsText) + " " + names(a.exceeding) + fifty, kTextWidth));
  }
  if (!a.cautioned.empty()) {
    con.WriteAt(kTextCol, row++, kYellow,
                CutTo("CAUTION: TAKEOFF DISTANCE OVER " + FormatFixed(kTakeoffCautionShare * 100, 0, 0) +
                          "% OF RUNWAY " + names(a.cautioned) + fifty,
                      kTextWidth));
  }
}

bool HasMostIntoWindEnd(const RunwayBrief& r) {
  return std::any_of(r.ends.begin(), r.ends.end(), [](const EndBrief& e) { return e.most_into_wind; });
}

// Which runways fit whole in `rows` rows (one of them kept for the line naming
// those left out, when some are): the runways of the ends most into the wind
// first, so that the page never leaves out the one it marks, then the others
// in their order.
std::vector<bool> RunwaysShown(const AirportBrief& a, int rows) {
  std::vector<bool> shown(a.runways.size(), EndRowsOf(a) <= rows);
  if (EndRowsOf(a) <= rows) return shown;
  int used = 0;
  for (const bool favoured : {true, false}) {
    for (std::size_t n = 0; n < a.runways.size(); ++n) {
      if (HasMostIntoWindEnd(a.runways[n]) != favoured) continue;
      const int need = EndCount(a.runways[n]);
      if (used + need > rows - 1) break;
      shown[n] = true;
      used += need;
    }
  }
  return shown;
}

// The runways that fit in `rows` rows, whole, in their order, and a line
// naming those left out.
void DrawEnds(Console& con, int& row, const RunwaysBrief& b, const AirportBrief& a, int rows) {
  const std::vector<bool> shown = RunwaysShown(a, rows);
  std::string left_out = "not shown for want of room:";
  for (std::size_t n = 0; n < a.runways.size(); ++n) {
    if (!shown[n]) {
      left_out += " " + a.runways[n].name;
      continue;
    }
    for (const EndBrief& e : a.runways[n].ends) DrawEnd(con, row++, b, a, a.runways[n], e);
  }
  if (std::find(shown.begin(), shown.end(), false) == shown.end()) return;
  con.WriteAt(kTextCol, row++, kLightCyan, CutTo(left_out, kTextWidth));
}

// One airport's box from row `top`; returns the row after it.
int DrawAirport(Console& con, int top, const RunwaysBrief& b, const AirportBrief& a, int end_rows,
                std::time_t now) {
  int row = top + 1;
  const bool has_report = a.weather.report.has_value();
  con.WriteAt(kTextCol, row++, has_report ? kWhite : kYellow, CutTo(ReportRowText(a, now), kTextWidth));
  const std::vector<ForecastChange>& possible = a.weather.possible;
  for (std::size_t k = 0; k < possible.size() && k < kMostChangeRows; ++k) {
    std::string text = (k == 0 ? "also in force: " : "               ") + possible[k].text;
    if (k + 1 == kMostChangeRows) {
      for (std::size_t more = k + 1; more < possible.size(); ++more) text += "  " + possible[more].text;
    }
    con.WriteAt(kTextCol, row++, kYellow, CutTo(text, kTextWidth));
  }
  if (a.runways.empty()) {
    con.WriteAt(kTextCol, row++, kYellow,
                b.runways_kept ? "No runways of " + a.ident + " are kept." : std::string("No runways are kept."));
    con.WriteAt(kTextCol, row++, kYellow, kImportHint);
  } else {
    DrawColumnHeading(con, row++, a);
    DrawEnds(con, row, b, a, end_rows);
    if (a.departure) DrawVerdicts(con, row, b, a);
  }
  con.DrawBox(kBoxLeft, top, kBoxRight, row);
  DrawBoxHeading(con, top, b, a);
  const std::string caption = WindCaption(a);
  if (!caption.empty()) con.WriteAt(kTextCol, row, kYellow, caption);
  return row + 1;
}

}  // namespace

void DrawRunwayPage(Console& con, const RunwaysBrief& brief, const RunwayPageFiles& files, std::time_t now_utc) {
  con.SetWindow(1, 1, 80, 25);
  con.ShowTitle("Departure and Destination Runways");
  con.SetBorder(kDarkGray);
  const int problem_rows = files.problems.empty() ? 0 : 1;
  const int room = kLastRow - kFirstRow + 1 - problem_rows - FixedRowsOf(brief.departure) -
                   FixedRowsOf(brief.destination);
  const auto [dep_rows, dest_rows] = EndRowsShown(brief, room);
  int row = DrawAirport(con, kFirstRow, brief, brief.departure, dep_rows, now_utc);
  row = DrawAirport(con, row, brief, brief.destination, dest_rows, now_utc);
  if (problem_rows > 0) {
    std::string text = files.problems.front();
    if (files.problems.size() > 1) text += " (and " + FormatInt(static_cast<long>(files.problems.size()) - 1) + " more)";
    con.WriteAt(kTextCol, kLastRow, kLightRed, CutTo(text, kTextWidth));
  }
  con.ShowFooter("Press any key to return to the flight plan");
}

void ShowRunwayPage(Console& con, const std::filesystem::path& data_dir, const Plan& plan, std::time_t now_utc,
                    std::time_t destination_eta_utc) {
  const RunwaysFileRead runways = LoadRunways(data_dir);
  const WeatherFileRead weather = LoadWeather(data_dir);
  RunwayPageFiles files;
  for (const std::string& p : runways.problems) files.problems.push_back(std::string(kRunwaysFileName) + " " + p);
  for (const std::string& p : weather.problems) files.problems.push_back(std::string(kWeatherFileName) + " " + p);
  const RunwaysBrief brief = BriefRunways(plan, runways.runways, weather.reports, destination_eta_utc);

  const ScreenBuffer before = con;
  const std::string footer = con.FooterText;
  DrawRunwayPage(con, brief, files, now_utc);
  con.WaitKey();
  static_cast<ScreenBuffer&>(con) = before;
  con.FooterText = footer;
  con.Present();
}

}  // namespace aero
