/*
 * Asks for a UTC departure moment in a small box drawn over the current screen. The offered time
 * is split into a date text and a time text; each is edited and parsed in turn, and the two parsed
 * values, midnight of the day and the seconds after it, add up to the result. The screen is copied
 * before the box is drawn and copied back on either way out of the loop.
 */
#include "planning_dialog/departure_box.h"

#include <cstdio>
#include <string>

#include "console/colors.h"
#include "console/fields.h"

namespace aero {
namespace {

// The box, in the free lower part of the data screen's right-hand box, so that
// the legs stay in sight.
constexpr int kLeft = 42, kTop = 17, kRight = 76, kBottom = 21;
constexpr int kDateCol = 51, kTimeCol = 69, kFieldRow = 20;
constexpr int kDateWidth = 10, kTimeWidth = 4;

// Demanding plain digits keeps out signs and leading blanks, which std::stoi would accept in
// Number.
bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

int Number(std::string_view digits) { return std::stoi(std::string(digits)); }

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void DrawDepartureBox(Console& con) {
  // The window is narrowed to the inside of the box, columns 43 to 75 and rows 18 to 20, for the
  // clearing, then set back to the full screen before the frame and labels are placed by screen
  // coordinates.
  con.SetWindow(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1);
  con.ClearWindow();
  con.SetWindow(1, 1, 80, 25);
  con.SetForeground(kLightCyan);
  con.DrawBox(kLeft, kTop, kRight, kBottom);
  con.WriteAt(49, kTop + 1, kYellow, "Departure time (UTC)");
  con.WriteAt(kDateCol - 6, kFieldRow, kLightCyan, "Date:");
  con.WriteAt(kTimeCol - 6, kFieldRow, kLightCyan, "Time:");
  con.WriteAt(kTimeCol + kTimeWidth + 1, kFieldRow, kLightCyan, "Z");
  con.SetForeground(kWhite);
}

// One field of the box, asked until it holds what `parse` takes or is left
// with Esc.
template <typename Parse>
std::optional<std::time_t> AskBoxField(Console& con, const char* instruction, int col, int width, std::string& text,
                                       Parse parse) {
  for (;;) {
    con.ShowFooter(instruction);
    if (ReadTextField(con, col, kFieldRow, width, text, true).Esc()) return std::nullopt;
    // This tests whether the optional holds something, not the number in it: 0000 parses to 0
    // seconds and is still accepted.
    if (const auto value = parse(text)) return value;
    con.IllegalEntry();
  }
}

}  // namespace

std::string DateFieldText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

std::string TimeFieldText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d", tm.tm_hour, tm.tm_min);
  return text;
}

std::optional<std::time_t> ParseDateField(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d)) return std::nullopt;
  const int year = Number(y), month = Number(m), day = Number(d);
  // The month is checked before DaysIn uses it as an index, so this order must stay. 2026-02-30
  // fails because 30 is over the 28 days of that month.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // timegm reads the fields as UTC, so the machine's time zone does not shift the day.
  return timegm(&tm);
}

std::optional<std::time_t> ParseTimeField(std::string_view text) {
  if (text.size() != 4 || !AllDigits(text)) return std::nullopt;
  const int hours = Number(text.substr(0, 2)), minutes = Number(text.substr(2, 2));
  if (hours > 23 || minutes > 59) return std::nullopt;
  // 1430 gives 14 * 3600 + 30 * 60 = 52200.
  return static_cast<std::time_t>(hours * 3600 + minutes * 60);
}

std::optional<std::time_t> AskDepartureTime(Console& con, std::time_t offered) {
  const ScreenBuffer saved = con;
  DrawDepartureBox(con);
  std::string date = DateFieldText(offered), time = TimeFieldText(offered);
  con.WriteAt(kDateCol, kFieldRow, kWhite, date);
  con.WriteAt(kTimeCol, kFieldRow, kWhite, time);
  std::optional<std::time_t> departure;
  for (;;) {
    const auto day = AskBoxField(con, "Enter the departure date (UTC) as YYYY-MM-DD, or Esc to fill nothing", kDateCol,
                                 kDateWidth, date, ParseDateField);
    if (!day) break;
    const auto clock = AskBoxField(con, "Enter the departure time (UTC) as HHMM, 1430 for 2:30 pm Zulu", kTimeCol,
                                   kTimeWidth, time, ParseTimeField);
    if (!clock) continue;  // Esc in the time: the date again
    departure = *day + *clock;
    break;
  }
  // Assigning through the base reference puts back the ScreenBuffer part alone; whatever else
  // Console holds is left as it is.
  static_cast<ScreenBuffer&>(con) = saved;
  return departure;
}

}  // namespace aero
