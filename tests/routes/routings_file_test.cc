/*
 * Checks the text form of the stored routings in both directions. A file starts with the number of
 * routings; each routing then gives its number of points and one line per point, the ID in six
 * columns and the altitude after it. Tables are formatted, parsed back and compared, while damaged
 * texts must yield the valid routings together with a report of what was wrong. The adapter at the
 * end puts the same parser and formatter through the typed table-file suite.
 */
#include "routes/routings_file.h"
#include "support/table_file_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aero {
namespace {

// Adds a routing of `ids` with `alts` to the table.
void AddRouting(StoredRoutings& t, const std::vector<std::string>& ids, const std::vector<double>& alts) {
  // The reference stays good because only the new routing's points grow afterwards, not the table.
  // There must be an altitude for each ID, as alts is indexed without a check.
  StoredRouting& routing = t.routings.emplace_back();
  for (std::size_t k = 0; k < ids.size(); ++k) routing.points.push_back({StoredWptText(ids[k]), alts[k]});
}

// The values sit at the edges of the layout: a five-letter ID leaves just one blank in its six
// columns, 60000 is the highest altitude accepted, and 4500.4 is written without its fraction.
TEST(RoutingsFile, WritesIdsPaddedToSixAndAltitudesInSixColumns) {
  StoredRoutings t;
  AddRouting(t, {"A", "KLMNO", "P"}, {5000, -200, 60000});
  AddRouting(t, {"KPHX", "SEDON"}, {4500.4, 0});
  EXPECT_EQ(FormatRoutingFile(t),
            "2\r\n"
            "3\r\n"
            "A       5000\r\n"
            "KLMNO   -200\r\n"
            "P      60000\r\n"
            "2\r\n"
            "KPHX    4500\r\n"
            "SEDON      0\r\n");
}

// The blank that ends an ID must fit into the six columns, so five characters are the longest that
// can come back.
TEST(RoutingsFile, StoredTextCutAtFirstBlankGivesTheId) {
  for (const std::string id : {"A", "KP", "KPHX", "SEDON"}) {
    EXPECT_EQ(StoredWptText(id).size(), 6u);
    EXPECT_EQ(StoredWptId(StoredWptText(id)), id);
  }
}

TEST(RoutingsFile, ReadsAFileWrittenByHand) {
  // Another writer's spacing: the altitude anywhere after column 6, a decimal
  // fraction, blank lines and a Ctrl-Z at the end.
  StoredRoutings t;
  TableReadReport r = ParseRoutingFile("1\r\n3\r\nKSEZ  4500.0\r\nP32    8500\r\nKFLG      0\r\n\r\n\x1a", t);
  // The message is evaluated only when the check fails, so problems[0] is not touched while the
  // list is empty.
  EXPECT_TRUE(r.problems.empty()) << r.problems[0];
  ASSERT_EQ(t.StoredRoutingCount(), 1);
  EXPECT_EQ(RoutingIds(t.routings[0]), (std::vector<std::string>{"KSEZ", "P32", "KFLG"}));
  EXPECT_EQ(t.routings[0].points[0].StoredRoutingAlt, 4500);
  EXPECT_EQ(t.routings[0].points[1].StoredRoutingAlt, 8500);
  EXPECT_EQ(t.routings[0].points[2].StoredRoutingAlt, 0);
}

TEST(RoutingsFile, FullTableRoundTrips) {
  StoredRoutings full;
  for (int p = 1; p <= kMaxStoredRoutings; ++p) {
    std::vector<std::string> ids;
    std::vector<double> alts;
    for (int k = 1; k <= kMaxRoutePoints; ++k) {
      // Every ID in the table differs, so a swapped point or routing shows. They run from B101 (p
      // 1, k 1) to N2013 (p 20, k 13), which is the full five characters.
      ids.push_back(std::string(1, static_cast<char>('A' + k)) + std::to_string(p * 100 + k).substr(0, 4));
      // Whole numbers from 700 (p 1, k 13) to 39900 (p 20, k 1) fit the columns and lose nothing
      // in the text, so exact comparison is right.
      alts.push_back(p * 2000 - k * 100);
    }
    AddRouting(full, ids, alts);
  }
  StoredRoutings back;
  TableReadReport r = ParseRoutingFile(FormatRoutingFile(full), back);
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(back.StoredRoutingCount(), kMaxStoredRoutings);
  for (std::size_t p = 0; p < kMaxStoredRoutings; ++p) {
    ASSERT_EQ(back.routings[p].points.size(), static_cast<std::size_t>(kMaxRoutePoints));
    for (std::size_t k = 0; k < kMaxRoutePoints; ++k) {
      EXPECT_EQ(back.routings[p].points[k].StoredRoutingWpt, full.routings[p].points[k].StoredRoutingWpt);
      EXPECT_EQ(back.routings[p].points[k].StoredRoutingAlt, full.routings[p].points[k].StoredRoutingAlt);
    }
  }
  EXPECT_EQ(FormatRoutingFile(back), FormatRoutingFile(full));
}

// The file of n routings "R<p>" -> "S<p>" at 3000 ft, with `count` on line 1.
std::string Routings(int count, int n) {
  std::string s = std::to_string(count) + "\r\n";
  for (int p = 1; p <= n; ++p) {
    std::string id = std::to_string(p);
    // The letter, the number and the padding make six columns: R7 gets four blanks, R21 three. The
    // number may have at most five digits, or the unsigned subtraction would wrap.
    s += "2\r\nR" + id + std::string(5 - id.size(), ' ') + "  3000\r\nS" + id + std::string(5 - id.size(), ' ') +
         "  3000\r\n";
  }
  return s;
}

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += line;
  return s;
}

TEST(RoutingsFile, DamagedFilesLoadTheValidRoutingsOnly) {
  // Placed behind a damaged routing, this one loads only if the reader skipped exactly the damaged
  // lines and went on at the next length.
  const std::string good = "2\r\nKPHX    4500\r\nKSEZ       0\r\n";
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> first_ids;  // IDs of each routing loaded, first point
  };
  const std::vector<Case> cases = {
      {"count above 20", Routings(21, 21), [] {
         // Of the 21 routings in the text, R1 to R20 are kept and the last is dropped.
         std::vector<std::string> v;
         for (int p = 1; p <= 20; ++p) v.push_back("R" + std::to_string(p));
         return v;
       }()},
      {"negative count", "-3\r\n" + good, {"KPHX"}},
      {"count not a number", "x\r\n" + good, {"KPHX"}},
      {"count larger than the routings", "3\r\n" + good, {"KPHX"}},
      {"routing of 14 points", "2\r\n14\r\n" + Repeat("A       1000\r\n", 14) + good, {"KPHX"}},
      {"routing of 1 point", "2\r\n1\r\nA       1000\r\n" + good, {"KPHX"}},
      {"routing of 0 points", "2\r\n0\r\n" + good, {"KPHX"}},
      {"short waypoint line", "2\r\n2\r\nABC\r\nB       1000\r\n" + good, {"KPHX"}},
      {"altitude missing", "2\r\n2\r\nA     \r\nB       1000\r\n" + good, {"KPHX"}},
      {"altitude not a number", "2\r\n2\r\nA      1O00\r\nB       1000\r\n" + good, {"KPHX"}},
      {"altitude far too high", "2\r\n2\r\nA      1e300\r\nB       1000\r\n" + good, {"KPHX"}},
      {"altitude far too low", "2\r\n2\r\nA     -99999999\r\nB       1000\r\n" + good, {"KPHX"}},
      {"altitude just above the range", "2\r\n2\r\nA      1000\r\nB      60001\r\n" + good, {"KPHX"}},
      {"ID without a blank", "2\r\n2\r\nABCDEF  1000\r\nB       1000\r\n" + good, {"KPHX"}},
      {"length not a number: the rest is unreadable", "2\r\n" + good + "two\r\n" + good, {"KPHX"}},
      {"file ends inside a routing", "2\r\n" + good + "3\r\nA       1000\r\n", {"KPHX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoredRoutings t;
    TableReadReport r = ParseRoutingFile(c.content, t);
    EXPECT_FALSE(r.problems.empty());
    // Stops the case on a wrong count, since the loop below indexes first_ids by routing.
    ASSERT_EQ(t.StoredRoutingCount(), static_cast<int>(c.first_ids.size()));
    EXPECT_EQ(r.records, t.StoredRoutingCount());
    for (std::size_t p = 0; p < t.routings.size(); ++p) {
      EXPECT_EQ(RoutingIds(t.routings[p])[0], c.first_ids[p]);
      EXPECT_GE(t.routings[p].points.size(), static_cast<std::size_t>(kMinRoutingPoints));
      EXPECT_LE(t.routings[p].points.size(), static_cast<std::size_t>(kMaxRoutePoints));
    }
  }
}

TEST(RoutingsFile, DamageIsNamedByLine) {
  StoredRoutings t;
  TableReadReport r = ParseRoutingFile("1\r\n2\r\nA      1O00\r\nB       1000\r\n", t);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0], "line 3: the altitude is not a number");
  r = ParseRoutingFile(Routings(22, 22), t);
  // Too many routings give two reports: the count itself, and the 22 - 20 = 2 left out.
  EXPECT_EQ(r.problems, (std::vector<std::string>{"line 1: 22 routings is outside 0 to 20",
                                                  "more than 20 routings: the 2 after routing 20 were not loaded"}));
}

struct RoutingFormat {
  using Table = StoredRoutings;
  static constexpr const char* kNoun = "routing";
  static TableReadReport Parse(const std::string& text, Table& t) { return ParseRoutingFile(text, t); }
  static std::string Format(Table& t) { return FormatRoutingFile(t); }
  static int Count(const Table& t) { return t.StoredRoutingCount(); }
  static void Fill(Table& t, int n) {
    // Assigning replaces whatever the table held, so it ends with exactly n routings, all alike
    // and each with the two points a routing needs at least.
    t.routings.assign(static_cast<std::size_t>(n), {{{StoredWptText("KPHX"), 6500}, {StoredWptText("KSEZ"), 0}}});
  }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Routings, TableFile, RoutingFormat);

}  // namespace
}  // namespace aero
