// Reports as pilots save them from a weather service's text pages or
// bulletins: several stations and reports a file, with or without their
// headings (METAR, SPECI, TAF, TAF AMD, TAF COR, alone on a line above a
// bulletin's reports or before each), a report run over several lines (a
// TAF's change groups indented), each ended by '=', a blank line or the next
// report, LF, CR LF or CR line ends.
//
// A report begins with its heading, or with a station identifier followed by
// an issue time (or a TAF's validity). A line that belongs to no report is
// named, except the lines a bulletin or a saved page puts around reports: a
// WMO heading ("FTUS45 KPSR 251720") and a date stamp ("2026/12/25 18:53").
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "weather/report.h"

namespace aero {

// No report is this long: a text without line breaks or '=' is not one.
inline constexpr std::size_t kMaxReportBytes = 8 * 1024;

struct ReportsRead {
  std::vector<Report> reports;  // in the order of the text
  std::vector<int> lines;       // the line each report begins on, from 1
  // "line 7: KSEZ: no issue time ddhhmmZ after KSEZ", "line 2: not a report: ...";
  // the first 100, then "... and 2345 more problems".
  std::vector<std::string> problems;
};

// Every report of `text`; `read_at` gives the months and years of their days.
// A report that cannot be read is named with its line and the rest are read.
ReportsRead ReadReports(std::string_view text, std::time_t read_at);

}  // namespace aero
