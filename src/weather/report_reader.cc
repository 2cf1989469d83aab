/*
 * Splits a saved text into reports and hands each one's joined text to DecodeReport. ReadReports
 * cuts the text into numbered lines and feeds them to a Splitter, which holds the report being
 * gathered, the line it began on and the last bulletin heading. A blank line, '=', a lone heading
 * or the start of another report closes the gathered text, which then becomes a report or a
 * problem. The end of the text closes nothing by itself, so Finish must run before Take.
 */
#include "weather/report_reader.h"

#include <algorithm>
#include <optional>

#include "weather/groups.h"

namespace aero {

namespace {

constexpr std::size_t kQuoted = 40;  // characters of a line a problem quotes
// Problems named one by one; a file of nothing but junk is summed up after them.
constexpr std::size_t kNamedProblems = 100;

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool IsHeadingWord(std::string_view word) { return word == "METAR" || word == "SPECI" || word == "TAF"; }

// Callers check the word's size first, since `to` must not pass its end.
bool AllLetters(std::string_view word, std::size_t from, std::size_t to) {
  return std::all_of(word.begin() + static_cast<std::ptrdiff_t>(from), word.begin() + static_cast<std::ptrdiff_t>(to),
                     [](char c) { return c >= 'A' && c <= 'Z'; });
}
bool AllDigits(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits are allowed after the first letter, so K1G4 passes and 1KG4 does not.
bool IsStationWord(std::string_view word) {
  return word.size() == 4 && AllLetters(word, 0, 1) &&
         std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// "FTUS45 KPSR 251720" and "SAUS70 KWBC 251900 RRA": the heading a WMO bulletin starts with.
bool IsWmoHeading(const std::vector<std::string_view>& w) {
  if (w.size() < 3 || w.size() > 4) return false;
  const bool designator = w[0].size() == 6 && AllLetters(w[0], 0, 4) && AllDigits(w[0].substr(4));
  const bool office = w[1].size() == 4 && AllLetters(w[1], 0, 4);
  const bool time = w[2].size() == 6 && AllDigits(w[2]);
  const bool extra = w.size() == 3 || (w[3].size() == 3 && AllLetters(w[3], 0, 3));
  return designator && office && time && extra;
}

// "2026/12/25 18:53", as the weather service's file of each station's last report begins.
bool IsDateStamp(const std::vector<std::string_view>& w) {
  if (w.size() != 2 || w[0].size() != 10 || w[1].size() != 5) return false;
  const std::string_view d = w[0], t = w[1];
  return d[4] == '/' && d[7] == '/' && AllDigits(d.substr(0, 4)) && AllDigits(d.substr(5, 2)) &&
         AllDigits(d.substr(8, 2)) && t[2] == ':' && AllDigits(t.substr(0, 2)) && AllDigits(t.substr(3, 2));
}

// A character no report holds, which a kept line must not carry either.
std::optional<unsigned char> ForeignCharacter(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Tab passes because Words treats it as a blank. The upper bound takes in DEL and every byte
    // of a multi-byte UTF-8 character, of which the first is reported.
    if ((u < 0x20 && u != '\t') || u >= 0x7F) return u;
  }
  return std::nullopt;
}

std::string Hex(unsigned char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
}

class Splitter {
 public:
  explicit Splitter(std::time_t read_at) : read_at_(read_at) {}

  void Line(std::string_view line, int number) {
    if (Words(line).empty()) {
      Finish();
      return;
    }
    // '=' ends a report; more may follow on the same line.
    for (;;) {
      // "A= B=" on one line yields two reports with the same line number; the empty segment after
      // the last '=' is ignored. Without any '=' the whole line is one segment and the report
      // stays open for the next line.
      const std::size_t end = line.find('=');
      Segment(line.substr(0, end), number);
      if (end == std::string_view::npos) break;
      Finish();
      line.remove_prefix(end + 1);
    }
  }

  // Does nothing when no report is open, so callers may close freely, even twice in a row. The
  // checks run from cheap to costly: length, then characters, then decoding.
  void Finish() {
    if (!in_report_) return;
    in_report_ = false;
    const std::string where = "line " + std::to_string(line_) + ": ";
    if (pending_.size() > kMaxReportBytes) {
      Problem(where + "longer than any report (" + std::to_string(pending_.size()) + " characters)");
    } else if (const auto c = ForeignCharacter(pending_)) {
      Problem(where + "holds a character no report has (" + Hex(*c) + ")");
    } else {
      std::string error;
      if (auto report = DecodeReport(pending_, read_at_, heading_, error)) {
        // Both vectors grow together, so lines[i] belongs to reports[i].
        out_.reports.push_back(std::move(*report));
        out_.lines.push_back(line_);
      } else {
        Problem(where + Quote(pending_) + ": " + error);
      }
    }
    pending_.clear();
  }

  // Moves the result out, so it is to be called once, last.
  ReportsRead Take() {
    if (unnamed_ > 0) out_.problems.push_back("... and " + std::to_string(unnamed_) + " more problems");
    return std::move(out_);
  }

 private:
  void Problem(std::string text) {
    if (out_.problems.size() < kNamedProblems) {
      out_.problems.push_back(std::move(text));
    } else {
      ++unnamed_;
    }
  }

  // The first three words identify a report, usually by heading, station and time; the length cut
  // is for junk with very long words.
  static std::string Quote(std::string_view text) {
    const auto words = Words(text);
    std::string quoted;
    for (std::size_t i = 0; i < words.size() && i < 3; ++i) quoted += (i ? " " : "") + std::string(words[i]);
    if (quoted.size() > kQuoted) quoted = quoted.substr(0, kQuoted) + "...";
    return quoted;
  }

  // Needs at least one word. A station name alone is not enough, because a continuation line may
  // begin with a four-letter group; the issue time or validity after it settles the matter.
  bool StartsReport(const std::vector<std::string_view>& w) const {
    if (IsHeadingWord(w[0])) return true;
    return w.size() >= 2 && IsStationWord(w[0]) && (ParseIssueGroup(w[1]) || ParsePeriodGroup(w[1]));
  }

  void Segment(std::string_view text, int number) {
    const auto w = Words(text);
    if (w.empty()) return;
    // "TAF" or "TAF AMD" alone is a bulletin heading, while "TAF KSEZ ..." falls through and
    // starts a report. With a single word the all_of range is empty and therefore true.
    const bool heading_alone = IsHeadingWord(w[0]) && std::all_of(w.begin() + 1, w.end(), [](std::string_view x) {
                                 return x == "AMD" || x == "COR";
                               });
    if (heading_alone) {
      // The open report must be decoded before heading_ changes, as it stood under the old one.
      Finish();
      heading_.clear();
      for (const std::string_view x : w) heading_ += (heading_.empty() ? "" : " ") + std::string(x);
      return;
    }
    if (StartsReport(w)) {
      // Closing comes first because Finish still needs the previous report's line_ and pending_.
      Finish();
      in_report_ = true;
      line_ = number;
    } else if (!in_report_) {
      if (!IsWmoHeading(w) && !IsDateStamp(w)) {
        Problem("line " + std::to_string(number) + ": not a report: " + Quote(text));
      }
      return;
    }
    // Long texts are cut here already; Finish names them.
    if (pending_.size() <= kMaxReportBytes) pending_ += std::string(pending_.empty() ? "" : " ") + std::string(text);
  }

  std::time_t read_at_;
  ReportsRead out_;
  // Outlives blank lines and '=', applying to every report until another lone heading replaces it.
  std::string heading_;  // of the bulletin, from a heading line alone
  // The open report's segments joined by blanks; empty whenever in_report_ is false.
  std::string pending_;
  bool in_report_ = false;
  int line_ = 0;
  std::size_t unnamed_ = 0;  // problems beyond those named
};

}  // namespace

ReportsRead ReadReports(std::string_view text, std::time_t read_at) {
  Splitter splitter(read_at);
  int number = 1;
  std::size_t start = 0;
  // Runs one step past the last character so that a final line without a line break is still
  // delivered.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    splitter.Line(text.substr(start, i - start), number++);
    // Skips the LF of a CR LF pair, which would otherwise count as an extra blank line and end the
    // report after each of its lines.
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  splitter.Finish();
  return splitter.Take();
}

}  // namespace aero
