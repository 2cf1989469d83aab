#include "weather/report.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "weather/groups.h"

namespace aero {

namespace {

constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;
constexpr double kHpaPerInHg = 33.8639;

// A report's groups, the ending '=' gone.
std::vector<std::string> SplitGroups(std::string_view text) {
  std::vector<std::string> groups;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) groups.emplace_back(text.substr(start, i - start));
  }
  while (!groups.empty()) {
    std::string& last = groups.back();
    while (!last.empty() && last.back() == '=') last.pop_back();
    if (!last.empty()) break;
    groups.pop_back();
  }
  return groups;
}

std::string Join(const std::vector<std::string>& groups, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to && i < groups.size(); ++i) text += (text.empty() ? "" : " ") + groups[i];
  return text;
}

// The heading words at `i` ("METAR", "TAF AMD", "SPECI COR"), moved past.
struct Heading {
  std::optional<ReportKind> kind;
  bool amended = false, corrected = false;
  std::string words;
};
Heading ReadHeading(const std::vector<std::string>& groups, std::size_t& i) {
  Heading h;
  if (i >= groups.size()) return h;
  const std::string& word = groups[i];
  if (word == "METAR") h.kind = ReportKind::kMetar;
  if (word == "SPECI") h.kind = ReportKind::kSpeci;
  if (word == "TAF") h.kind = ReportKind::kTaf;
  if (!h.kind) return h;
  h.words = word;
  for (++i; i < groups.size() && (groups[i] == "AMD" || groups[i] == "COR"); ++i) {
    (groups[i] == "AMD" ? h.amended : h.corrected) = true;
    h.words += " " + groups[i];
  }
  return h;
}

// The periods of a TAF and its changes, read near `reference`.
std::optional<std::pair<std::time_t, std::time_t>> ReadPeriod(std::string_view group, std::time_t reference) {
  const auto p = ParsePeriodGroup(group);
  if (!p) return std::nullopt;
  const auto from = NearestDayTime(p->from_day, p->from_hour, 0, reference);
  if (!from) return std::nullopt;
  const auto to = NearestDayTime(p->to_day, p->to_hour, 0, *from);
  if (!to || *to <= *from) return std::nullopt;
  return std::make_pair(*from, *to);
}

// The groups of a METAR after its issue time.
void ReadObservation(const std::vector<std::string>& g, std::size_t i, Report& r) {
  while (i < g.size()) {
    const std::string& group = g[i];
    if (group == "RMK") {
      r.remarks = Join(g, i, g.size());
      break;
    }
    if (group == "NOSIG" || group == "BECMG" || group == "TEMPO") {
      std::size_t end = i;
      while (end < g.size() && g[end] != "RMK") ++end;
      r.trend = Join(g, i, end);
      i = end;
      continue;
    }
    bool* flag = group == "AUTO" ? &r.automatic : group == "COR" ? &r.corrected : group == "NIL" ? &r.nil
                 : group == "$"  ? &r.maintenance
                                 : nullptr;
    if (flag) {
      *flag = true;
      ++i;
      continue;
    }
    if (!r.temperature_c) {
      if (const auto t = ParseTemperatureGroup(group)) {
        r.temperature_c = t->temperature;
        r.dewpoint_c = t->dewpoint;
        ++i;
        continue;
      }
    }
    if (!r.altimeter) {
      if ((r.altimeter = ParseAltimeterGroup(group))) {
        ++i;
        continue;
      }
    }
    const std::size_t used = TakeConditionGroup(g, i, r.conditions);
    if (used == 0) r.unknown.push_back(group);
    i += std::max<std::size_t>(used, 1);
  }
  if (!g.empty() && g.back() == "$") r.maintenance = true;
}

// The change group that starts at `i` (FM, BECMG, TEMPO, PROB), moved past its
// words; nothing when `i` starts none, or with `error` set for a change of no
// period that can be read.
std::optional<ForecastChange> StartChange(const std::vector<std::string>& g, std::size_t& i, std::time_t reference,
                                          std::string& error) {
  ForecastChange c;
  const std::string& word = g[i];
  if (const auto fm = ParseFromGroup(word)) {
    const auto at = NearestDayTime(fm->day, fm->hour, fm->minute, reference);
    if (!at) {
      error = word + " is no time of the TAF's validity";
      return std::nullopt;
    }
    c.kind = ChangeKind::kFrom;
    c.from = *at;
    ++i;
    return c;
  }
  if (word == "BECMG" || word == "TEMPO") {
    c.kind = word == "BECMG" ? ChangeKind::kBecoming : ChangeKind::kTempo;
  } else if (word == "PROB30" || word == "PROB40") {
    c.kind = ChangeKind::kProb;
    c.probability = word == "PROB30" ? 30 : 40;
    if (i + 1 < g.size() && g[i + 1] == "TEMPO") {
      c.tempo = true;
      ++i;
    }
  } else {
    return std::nullopt;
  }
  ++i;
  const auto period = i < g.size() ? ReadPeriod(g[i], reference) : std::nullopt;
  if (!period) {
    error = word + " without its period ddhh/ddhh";
    return std::nullopt;
  }
  c.from = period->first;
  c.to = period->second;
  ++i;
  return c;
}

// The groups of a TAF after its validity period: the first period's, then each change's.
std::string ReadForecast(const std::vector<std::string>& g, std::size_t i, Report& r) {
  ForecastChange* current = nullptr;
  std::size_t current_start = 0;
  std::optional<std::time_t> last_from;
  const auto close = [&](std::size_t end) {
    if (current) current->text = Join(g, current_start, end);
  };
  while (i < g.size()) {
    if (g[i] == "RMK") {
      r.remarks = Join(g, i, g.size());
      break;
    }
    const std::size_t start = i;
    std::string error;
    std::optional<ForecastChange> change = StartChange(g, i, r.valid_from, error);
    if (!error.empty()) return error;
    if (change) {
      if (change->from < r.valid_from || change->from > r.valid_to || change->to > r.valid_to) {
        return g[start] + " lies outside the validity of the TAF";
      }
      // Each FM period ends where the next begins: they must follow in time.
      if (change->kind == ChangeKind::kFrom) {
        if (last_from && change->from <= *last_from) return g[start] + " is not later than the FM before it";
        last_from = change->from;
      }
      close(start);
      r.changes.push_back(std::move(*change));
      current = &r.changes.back();
      current_start = start;
      continue;
    }
    Conditions& conditions = current ? current->conditions : r.conditions;
    const std::size_t used = TakeConditionGroup(g, i, conditions);
    if (used == 0) (current ? current->unknown : r.unknown).push_back(g[i]);
    i += std::max<std::size_t>(used, 1);
  }
  close(i);
  // An FM period lasts until the next one begins, or to the end of the TAF.
  std::time_t end = r.valid_to;
  for (auto it = r.changes.rbegin(); it != r.changes.rend(); ++it) {
    if (it->kind != ChangeKind::kFrom) continue;
    it->to = end;
    end = it->from;
  }
  return {};
}

bool IsStation(std::string_view group) {
  if (group.size() != 4 || group[0] < 'A' || group[0] > 'Z') return false;
  return std::all_of(group.begin(), group.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

int DaysIn(int year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// How far after the moment a report is read its issue time may lie: the
// clock of the computer a few hours out, or set to local time as UTC.
constexpr std::time_t kClockAllowanceSeconds = 24 * 3600;

// `day` `hour`:`minute` UTC (hour 24 the day's end) in the month `shift`
// months from that of `reference`; nothing when that month has no such day.
std::optional<std::time_t> DayTimeInMonth(int day, int hour, int minute, std::time_t reference, int shift) {
  if (day < 1 || day > 31 || hour < 0 || hour > 24 || minute < 0 || minute > 59 || (hour == 24 && minute != 0)) {
    return std::nullopt;
  }
  std::tm now{};
  gmtime_r(&reference, &now);
  int month = now.tm_mon + shift, year = now.tm_year + 1900;  // month from 0
  year += month < 0 ? (month - 11) / 12 : month / 12;
  month = ((month % 12) + 12) % 12;
  if (day > DaysIn(year, month + 1)) return std::nullopt;
  std::tm at{};
  at.tm_year = year - 1900;
  at.tm_mon = month;
  at.tm_mday = day;
  at.tm_min = minute;
  return timegm(&at) + static_cast<std::time_t>(hour) * 3600;
}

// The station, issue time and kind of a report; the error when they cannot be
// read. A TAF is told by its validity period: a bulletin's heading above the
// report tells only a SPECI from a METAR, the report's own heading must agree.
std::string ReadHead(const std::vector<std::string>& g, std::size_t& i, std::time_t reference,
                     const Heading& heading, bool own_heading, Report& r) {
  if (i >= g.size() || !IsStation(g[i])) {
    return i >= g.size() ? "no station identifier" : "no station identifier where '" + g[i] + "' stands";
  }
  r.station = g[i++];
  const auto time = i < g.size() ? ParseIssueGroup(g[i]) : std::nullopt;
  if (!time) return "no issue time ddhhmmZ after " + r.station;
  const auto issued = IssueTimeBy(time->day, time->hour, time->minute, reference);
  if (!issued) return "no such issue time " + g[i];
  r.issued = *issued;
  ++i;
  const bool has_validity = i < g.size() && ParsePeriodGroup(g[i]).has_value();
  const bool nil = i < g.size() && g[i] == "NIL";
  const ReportKind said = heading.kind.value_or(ReportKind::kMetar);
  if (has_validity) {
    r.kind = ReportKind::kTaf;
    if (own_heading && IsObservation(said)) return std::string("a ") + ReportKindName(said) + " with a TAF's validity period";
  } else if (said == ReportKind::kTaf && own_heading) {
    if (!nil) return "a TAF without its validity period ddhh/ddhh";
    r.kind = ReportKind::kTaf;
  } else {
    r.kind = said == ReportKind::kTaf ? ReportKind::kMetar : said;
  }
  return {};
}

}  // namespace

const char* ReportKindName(ReportKind kind) {
  switch (kind) {
    case ReportKind::kMetar: return "METAR";
    case ReportKind::kSpeci: return "SPECI";
    case ReportKind::kTaf: return "TAF";
  }
  return "?";
}

double Wind::SpeedKt() const { return metres_per_second ? speed * kKnotsPerMetrePerSecond : speed; }

std::optional<double> Wind::GustKt() const {
  if (!gust) return std::nullopt;
  return metres_per_second ? *gust * kKnotsPerMetrePerSecond : *gust;
}

double Altimeter::InHg() const { return hpa ? value / kHpaPerInHg : value; }
double Altimeter::Hpa() const { return hpa ? value : value * kHpaPerInHg; }

std::optional<int> CeilingFt(const Conditions& c) {
  for (const SkyLayer& layer : c.sky) {
    if (layer.cover == Cover::kBroken || layer.cover == Cover::kOvercast || layer.cover == Cover::kVertical) {
      return layer.height_ft;
    }
  }
  return std::nullopt;
}

const char* FlightCategoryName(FlightCategory category) {
  switch (category) {
    case FlightCategory::kVfr: return "VFR";
    case FlightCategory::kMvfr: return "MVFR";
    case FlightCategory::kIfr: return "IFR";
    case FlightCategory::kLifr: return "LIFR";
    case FlightCategory::kUnknown: break;
  }
  return "?";
}

FlightCategory CategoryOf(const Conditions& c) {
  FlightCategory by_visibility = FlightCategory::kUnknown, by_ceiling = FlightCategory::kUnknown;
  if (c.visibility) {
    const Visibility& v = *c.visibility;
    // "M1/4SM" is less than a quarter: a hair below the figure decides.
    const double miles = v.less_than ? v.statute_miles * (1 - 1e-9) : v.statute_miles;
    by_visibility = miles < 1   ? FlightCategory::kLifr
                    : miles < 3 ? FlightCategory::kIfr
                    : miles <= 5 ? FlightCategory::kMvfr
                                 : FlightCategory::kVfr;
  }
  if (c.sky_reported) {
    // CAVOK, NSC, NCD: no cloud below 5000 ft at least, so no ceiling that counts.
    const std::optional<int> ceiling = CeilingFt(c);
    by_ceiling = !ceiling          ? FlightCategory::kVfr
                 : *ceiling < 500  ? FlightCategory::kLifr
                 : *ceiling < 1000 ? FlightCategory::kIfr
                 : *ceiling <= 3000 ? FlightCategory::kMvfr
                                    : FlightCategory::kVfr;
  }
  // A layer of no height may be lower than any ceiling given: only LIFR stands.
  if (c.ceiling_unmeasured && by_ceiling != FlightCategory::kLifr) by_ceiling = FlightCategory::kUnknown;
  if (by_visibility == FlightCategory::kUnknown || by_ceiling == FlightCategory::kUnknown) {
    // One figure alone decides only when nothing can be worse.
    return by_visibility == FlightCategory::kLifr || by_ceiling == FlightCategory::kLifr ? FlightCategory::kLifr
                                                                                          : FlightCategory::kUnknown;
  }
  return std::max(by_visibility, by_ceiling);  // the enumerators run from best to worst
}

std::optional<std::time_t> NearestDayTime(int day, int hour, int minute, std::time_t reference) {
  std::optional<std::time_t> best;
  for (int shift = -1; shift <= 1; ++shift) {
    const auto t = DayTimeInMonth(day, hour, minute, reference, shift);
    if (t && (!best || std::llabs(*t - reference) < std::llabs(*best - reference))) best = t;
  }
  return best;
}

std::optional<std::time_t> IssueTimeBy(int day, int hour, int minute, std::time_t read_at) {
  const std::time_t latest = read_at + kClockAllowanceSeconds;
  for (int shift = 0; shift >= -2; --shift) {
    const auto t = DayTimeInMonth(day, hour, minute, latest, shift);
    if (t && *t <= latest) return t;
  }
  return std::nullopt;
}

std::optional<Report> DecodeReport(std::string_view text, std::time_t reference,
                                   std::string_view heading_above, std::string& error) {
  const std::vector<std::string> g = SplitGroups(text);
  std::size_t i = 0;
  Heading heading = ReadHeading(g, i);
  const std::size_t body = i;
  const bool own_heading = heading.kind.has_value();
  if (!own_heading) {
    const std::vector<std::string> above = SplitGroups(heading_above);
    std::size_t k = 0;
    heading = ReadHeading(above, k);
  }
  Report r;
  r.amended = heading.amended;
  r.corrected = heading.corrected;
  error = ReadHead(g, i, reference, heading, own_heading, r);
  if (!error.empty()) return std::nullopt;
  if (r.kind == ReportKind::kTaf && i < g.size() && g[i] == "NIL") {
    r.nil = true;
    r.unknown.assign(g.begin() + static_cast<std::ptrdiff_t>(i) + 1, g.end());
  } else if (r.kind == ReportKind::kTaf) {
    const auto validity = ReadPeriod(g[i], r.issued);
    if (!validity) {
      error = "no such validity period " + g[i];
      return std::nullopt;
    }
    r.valid_from = validity->first;
    r.valid_to = validity->second;
    error = ReadForecast(g, i + 1, r);
    if (!error.empty()) return std::nullopt;
  } else {
    ReadObservation(g, i, r);
  }
  // The heading the report came with, else the words of its kind.
  std::string words = heading.words;
  if (!own_heading || heading.kind != r.kind) {
    words = ReportKindName(r.kind);
    if (heading.amended && r.kind == ReportKind::kTaf) words += " AMD";
    if (heading.corrected) words += " COR";
  }
  r.text = words + " " + Join(g, body, g.size());
  return r;
}

}  // namespace aero
