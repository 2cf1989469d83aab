#include "winds/fb_bulletin.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace aero {
namespace {

constexpr int kStationWidth = 3;  // the station's identifier, then a blank
constexpr int kHighSpeedOffset = 50;
constexpr int kLastTemperatureSignedFt = 24000;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
int TwoDigitsAt(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

std::string LevelName(int level_ft) { return std::to_string(level_ft) + " ft"; }

// The lines of the text, without their CR and trailing blanks.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsStationLine(const std::string& line) {
  if (line.size() <= kStationWidth || line[kStationWidth] != ' ') return false;
  for (int i = 0; i < kStationWidth; ++i) {
    const char c = line[i];
    if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)))) return false;
  }
  return true;
}

// Lines of the bulletin's heading and of the headings of the products around it.
bool IsHeadingLine(const std::string& line) {
  for (std::string_view p : {"(", "DATA BASED ON", "VALID", "FD", "FB", "TEMPS"}) {
    if (StartsWith(line, p)) return true;
  }
  return AllDigits(line);
}

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Day and time of the bulletin in the month of `read_at`, or the month before or
// after when that puts it nearer.
std::optional<std::time_t> NearestMonth(int day, int hour, int minute, std::time_t read_at) {
  std::tm now{};
  gmtime_r(&read_at, &now);
  std::optional<std::time_t> best;
  for (int shift = -1; shift <= 1; ++shift) {
    int month = now.tm_mon + 1 + shift, year = now.tm_year + 1900;
    if (month == 0) month = 12, --year;
    if (month == 13) month = 1, ++year;
    if (day > DaysIn(year, month)) continue;
    const std::time_t t = UtcSeconds(year, month, day, hour, minute);
    if (!best || std::llabs(t - read_at) < std::llabs(*best - read_at)) best = t;
  }
  return best;
}

struct ValidLine {
  std::time_t valid = 0, from = 0, to = 0;
};

// "VALID 251800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000"
ValidLine ParseValidLine(const std::string& line, int number, std::time_t read_at) {
  const std::string where = "line " + std::to_string(number) + ": ";
  std::string_view rest = std::string_view(line).substr(5);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.size() < 7 || !AllDigits(rest.substr(0, 6)) || rest[6] != 'Z') {
    throw WindsError(where + "the VALID time is not DDHHMMZ: " + line);
  }
  const int day = TwoDigitsAt(rest, 0), hour = TwoDigitsAt(rest, 2), minute = TwoDigitsAt(rest, 4);
  if (day < 1 || day > 31 || hour > 23 || minute > 59) throw WindsError(where + "no such VALID time: " + line);
  const auto valid = NearestMonth(day, hour, minute, read_at);
  if (!valid) throw WindsError(where + "no such VALID day: " + line);
  const std::size_t use = line.find("FOR USE");
  std::string_view period = use == std::string::npos ? std::string_view() : std::string_view(line).substr(use + 7);
  while (!period.empty() && period.front() == ' ') period.remove_prefix(1);
  if (period.size() < 10 || !AllDigits(period.substr(0, 4)) || period[4] != '-' || !AllDigits(period.substr(5, 4)) ||
      period[9] != 'Z') {
    throw WindsError(where + "no FOR USE period HHMM-HHMMZ: " + line);
  }
  const int from_h = TwoDigitsAt(period, 0), from_m = TwoDigitsAt(period, 2);
  int to_h = TwoDigitsAt(period, 5);
  const int to_m = TwoDigitsAt(period, 7);
  if (from_h > 24 || to_h > 24 || from_m > 59 || to_m > 59) throw WindsError(where + "no such FOR USE time: " + line);
  // The period starts at its hour on the valid day or the day before, whichever
  // is the last such time not after the valid time, and ends at the first time
  // of its end hour after the start.
  ValidLine v;
  v.valid = *valid;
  const std::time_t midnight = *valid - (*valid % 86400);
  v.from = midnight + from_h * 3600 + from_m * 60;
  if (v.from > v.valid) v.from -= 86400;
  v.to = v.from - (v.from % 86400) + to_h * 3600 + to_m * 60;
  while (v.to <= v.from) v.to += 86400;
  return v;
}

struct Slot {
  int level_ft = 0;
  std::size_t first = 0, last = 0;  // columns, from 0
};

// "FT  3000    6000 ..." gives the column of each level's group.
std::vector<Slot> ParseLevelLine(const std::string& line, int number) {
  const std::string where = "line " + std::to_string(number) + ": ";
  std::vector<Slot> slots;
  std::size_t prev_last = kStationWidth - 1;
  std::size_t i = 2;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t begin = i;
    while (i < line.size() && line[i] != ' ') ++i;
    const std::string token = line.substr(begin, i - begin);
    if (!AllDigits(token) || token.size() > 5) throw WindsError(where + "the level line has " + Quoted(token) + ", not a level in feet");
    slots.push_back({std::stoi(token), prev_last + 2, i - 1});
    prev_last = i - 1;
  }
  std::vector<int> levels;
  for (const Slot& s : slots) levels.push_back(s.level_ft);
  for (int level : kFbLevels) {
    if (std::find(levels.begin(), levels.end(), level) == levels.end()) {
      throw WindsError(where + "the level line has no " + LevelName(level) + " level");
    }
  }
  if (levels.size() != kFbLevels.size() || !std::equal(levels.begin(), levels.end(), kFbLevels.begin())) {
    throw WindsError(where + "the level line does not list the levels 3000 to 39000 ft in order: " + line);
  }
  return slots;
}

FbStation ParseStationLine(const std::string& line, int number, const std::vector<Slot>& slots) {
  const std::string where = "line " + std::to_string(number) + ": ";
  if (line.size() < slots.back().last + 1) {
    throw WindsError(where + "the line is cut short: it ends at column " + std::to_string(line.size()) + ", the " +
                     LevelName(slots.back().level_ft) + " group at column " + std::to_string(slots.back().last + 1));
  }
  FbStation station;
  station.ident = line.substr(0, kStationWidth);
  std::size_t expect_blank = kStationWidth;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const Slot& s = slots[k];
    for (std::size_t c = expect_blank; c < s.first; ++c) {
      if (line[c] != ' ') {
        throw WindsError(where + "the " + LevelName(s.level_ft) + " group is out of its column (column " +
                         std::to_string(c + 1) + ")");
      }
    }
    expect_blank = s.last + 1;
    const std::string text = line.substr(s.first, s.last - s.first + 1);
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) continue;  // a level near the station
    const std::size_t b = text.find_last_not_of(' ');
    const std::string group = text.substr(a, b - a + 1);
    try {
      station.groups[k] = DecodeFbGroup(group, s.level_ft);
    } catch (const WindsError& e) {
      throw WindsError(where + station.ident + " " + e.what());
    }
  }
  if (line.size() > slots.back().last + 1) {
    throw WindsError(where + "text after the " + LevelName(slots.back().level_ft) + " group, at column " +
                     std::to_string(slots.back().last + 2));
  }
  return station;
}

}  // namespace

FbGroup DecodeFbGroup(std::string_view group, int level_ft) {
  const std::string what = "the " + LevelName(level_ft) + " group " + Quoted(group);
  const bool signed_temp = level_ft <= kLastTemperatureSignedFt;
  const bool no_temp_level = level_ft == kFbLevels.front();
  const std::size_t full = signed_temp ? 7 : 6;
  const bool wind_only = group.size() == 4 && signed_temp;
  if (!wind_only && (group.size() != full || no_temp_level)) {
    const std::string wants = no_temp_level ? "4 (no temperature at 3000 ft)"
                              : signed_temp ? "4 or 7"
                                            : "6";
    throw WindsError(what + " has " + std::to_string(group.size()) + " characters, not " + wants);
  }
  if (!AllDigits(group.substr(0, 4))) throw WindsError(what + " does not begin with four digits");
  FbGroup g;
  g.present = true;
  const int dd = TwoDigitsAt(group, 0), ff = TwoDigitsAt(group, 2);
  if (dd == 99) {
    if (ff != 0) throw WindsError(what + ": direction 99 is light and variable, 9900, only");
    g.light_variable = true;
  } else if (dd >= 1 && dd <= 36) {
    g.direction = dd * 10;
    g.speed = ff;
  } else if (dd >= 1 + kHighSpeedOffset && dd <= 36 + kHighSpeedOffset) {
    g.direction = (dd - kHighSpeedOffset) * 10;
    g.speed = ff + 100;  // 99 here is 199 kt or more
  } else {
    throw WindsError(what + " has no direction (" + std::to_string(dd) + ")");
  }
  if (group.size() == 4) return g;
  g.has_temp = true;
  if (signed_temp) {
    if ((group[4] != '+' && group[4] != '-') || !AllDigits(group.substr(5))) {
      throw WindsError(what + ": the temperature is not +TT or -TT");
    }
    g.temp_c = (group[4] == '-' ? -1 : 1) * TwoDigitsAt(group, 5);
  } else {
    if (!AllDigits(group.substr(4))) throw WindsError(what + ": the temperature is not two digits");
    g.temp_c = -TwoDigitsAt(group, 4);  // negative above 24000 ft
  }
  return g;
}

FbBulletin DecodeFbBulletin(std::string_view text, std::time_t read_at) {
  const std::vector<std::string> lines = SplitLines(text);
  FbBulletin b;
  std::optional<ValidLine> valid;
  std::vector<Slot> slots;
  std::vector<std::string> seen;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const int number = static_cast<int>(n + 1);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.empty()) continue;
    if (StartsWith(line, "FT ")) {
      slots = ParseLevelLine(line, number);
    } else if (StartsWith(line, "VALID")) {
      const ValidLine v = ParseValidLine(line, number, read_at);
      if (valid && (v.valid != valid->valid || v.from != valid->from || v.to != valid->to)) {
        throw WindsError(where + "a second bulletin, valid at " + UtcText(v.valid) + "; the first is valid at " +
                         UtcText(valid->valid));
      }
      valid = v;
      slots.clear();  // a new bulletin gives its own level line
    } else if (IsStationLine(line)) {
      if (slots.empty()) throw WindsError(where + "a station line before the level line (FT  3000 ...)");
      FbStation station = ParseStationLine(line, number, slots);
      if (std::find(seen.begin(), seen.end(), station.ident) != seen.end()) continue;  // the first one counts
      seen.push_back(station.ident);
      b.stations.push_back(std::move(station));
      b.station_lines.push_back(number);
    } else if (!slots.empty() && !IsHeadingLine(line)) {
      throw WindsError(where + "not a station line: " + line);
    }
  }
  if (!valid) throw WindsError("no VALID line: not an FB winds and temperatures aloft bulletin");
  if (b.stations.empty()) throw WindsError("no station lines under a level line (FT  3000 ...)");
  b.valid = valid->valid;
  b.from = valid->from;
  b.to = valid->to;
  return b;
}

}  // namespace aero
