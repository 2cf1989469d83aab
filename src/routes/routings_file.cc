#include "routes/routings_file.h"

#include <algorithm>

#include "util/format.h"

namespace aero {

namespace {

constexpr int kAltWidth = 6;
constexpr long kIntLo = -32768, kIntHi = 32767;  // the counts are 16-bit integers

// Reads one waypoint line; "" when valid, else the problem.
std::string ReadPointLine(TextReader& in, std::string& wpt, double& alt) {
  std::string text = in.ReadChars(kStoredWptWidth);
  if (text.size() < static_cast<std::size_t>(kStoredWptWidth)) {
    return "the line ends before the altitude";
  }
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return "the waypoint ID is longer than 5 characters";
  if (blank == 0) return "the waypoint ID is missing";
  ReadStatus st = in.ReadReal(alt);
  if (st != ReadStatus::kOk) return ReadProblem(st, "the altitude");
  // Outside the altitude field's range no leg can be planned, and the file's six
  // columns could not write it back.
  if (!(alt >= kMinRoutingAltitude && alt <= kMaxRoutingAltitude)) {
    return "the altitude is outside " + std::to_string(kMinRoutingAltitude) + " to " +
           std::to_string(kMaxRoutingAltitude) + " feet";
  }
  wpt = text;
  return {};
}

}  // namespace

std::string StoredWptText(const std::string& id) {
  return CutTo(CutTo(id, kStoredWptWidth) + "     ", kStoredWptWidth);
}

std::string StoredWptId(const std::string& text) { return text.substr(0, text.find(' ')); }

std::vector<std::string> RoutingIds(const StoredRouting& routing) {
  std::vector<std::string> ids;
  for (const StoredPoint& point : routing.points) ids.push_back(StoredWptId(point.StoredRoutingWpt));
  return ids;
}

// A routing is a length line and then that many waypoint lines. A bad waypoint
// line spoils only its own routing: the lines after it that the length counts are
// read over, so that the next routing is found where it starts. A length that is
// not a number leaves no way to find the next routing, so reading stops there.
TableReadReport ParseRoutingFile(std::string content, StoredRoutings& table) {
  TextReader in(std::move(content));
  TableReadReport report;
  table.routings.clear();
  long count = 0;
  const ReadStatus count_status = in.ReadInt(count, kIntLo, kIntHi);
  if (count_status != ReadStatus::kOk) {
    report.problems.push_back("line 1: " + ReadProblem(count_status, "the routing count"));
  } else if (count < 0 || count > kMaxStoredRoutings) {
    report.problems.push_back("line 1: " + std::to_string(count) + " routings is outside 0 to " +
                              std::to_string(kMaxStoredRoutings));
  }
  in.SkipLine();

  int found = 0;           // routings in the file, valid or not
  int beyond_capacity = 0;
  while (!in.AtEnd() && !in.OnlyBlankLinesLeft()) {
    ++found;
    const int len_line = in.LineNumber();
    long len = 0;
    const ReadStatus len_status = in.ReadInt(len, kIntLo, kIntHi);
    in.SkipLine();
    if (len_status != ReadStatus::kOk) {
      report.problems.push_back("line " + std::to_string(len_line) + ": " +
                                ReadProblem(len_status, "the number of waypoints") +
                                "; the rest of the file was not read");
      break;
    }
    std::string problem;
    if (len < kMinRoutingPoints || len > kMaxRoutePoints) {
      problem = "line " + std::to_string(len_line) + ": a routing of " + std::to_string(len) +
                " waypoints (2 to 13 are possible)";
    }
    StoredRouting routing;
    int lines_read = 0;
    for (long k = 1; k <= len && !in.AtEnd() && !in.OnlyBlankLinesLeft(); ++k) {
      ++lines_read;
      const int line = in.LineNumber();
      if (problem.empty() && !in.LineHasEnd()) {
        // Cut short: its altitude may be cut too (4500 read as 45).
        problem = "line " + std::to_string(line) + ": the file ends inside this line";
      }
      if (problem.empty()) {
        StoredPoint point;
        std::string bad = ReadPointLine(in, point.StoredRoutingWpt, point.StoredRoutingAlt);
        if (!bad.empty()) {
          problem = "line " + std::to_string(line) + ": " + bad;
        } else {
          routing.points.push_back(std::move(point));
        }
      }
      in.SkipLine();
    }
    if (problem.empty() && lines_read < len) {
      problem = "line " + std::to_string(len_line) + ": the file ends inside a routing of " + std::to_string(len) +
                " waypoints";
    }
    if (!problem.empty()) {
      report.problems.push_back(problem);
      continue;
    }
    if (report.records == kMaxStoredRoutings) {
      ++beyond_capacity;
      continue;
    }
    ++report.records;
    table.routings.push_back(std::move(routing));
  }

  if (beyond_capacity > 0) {
    report.problems.push_back("more than " + std::to_string(kMaxStoredRoutings) + " routings: the " +
                              std::to_string(beyond_capacity) + " after routing " +
                              std::to_string(kMaxStoredRoutings) + " were not loaded");
  }
  if (count_status == ReadStatus::kOk && count != found) {
    report.problems.push_back("line 1 gives " + std::to_string(count) + " routings, the file holds " +
                              std::to_string(found));
  }
  return report;
}

std::string FormatRoutingFile(const StoredRoutings& table) {
  TextWriter out;
  const std::size_t count = std::min<std::size_t>(table.routings.size(), kMaxStoredRoutings);
  out.Line(std::to_string(count));
  for (std::size_t p = 0; p < count; ++p) {
    const std::vector<StoredPoint>& points = table.routings[p].points;
    const std::size_t len = std::min<std::size_t>(points.size(), kMaxRoutePoints);
    out.Line(std::to_string(len));
    for (std::size_t k = 0; k < len; ++k) {
      out.Line(PadRight(points[k].StoredRoutingWpt, kStoredWptWidth) +
               FormatFixed(points[k].StoredRoutingAlt, kAltWidth, 0));
    }
  }
  return out.Content();
}

}  // namespace aero
