#include "util/textfile.h"

#include <gtest/gtest.h>

namespace aero {
namespace {

TEST(TextReader, ReadsNumbersAndCharactersWithinTheLine) {
  TextReader in("AB  12  -3.5\r\nNEXT 7\n");
  EXPECT_EQ(in.ReadChars(3), "AB ");
  long i = 0;
  double r = 0;
  ASSERT_EQ(in.ReadInt(i, -32768, 32767), ReadStatus::kOk);
  EXPECT_EQ(i, 12);
  ASSERT_EQ(in.ReadReal(r), ReadStatus::kOk);
  EXPECT_EQ(r, -3.5);
  // A number is never taken from the next line: the short line is reported.
  EXPECT_EQ(in.ReadReal(r), ReadStatus::kMissing);
  in.SkipLine();
  EXPECT_EQ(in.LineNumber(), 2);
  EXPECT_EQ(in.ReadChars(10), "NEXT 7");  // LF alone also ends a line
  in.SkipLine();
  EXPECT_TRUE(in.AtEnd());
}

TEST(TextReader, CtrlZEndsTheData) {
  TextReader in("1\r\nAB\x1aTRAILING GARBAGE\r\n");
  in.SkipLine();
  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ(in.ReadChars(12), "AB");
  EXPECT_TRUE(in.AtEnd());
  EXPECT_TRUE(in.OnlyBlankLinesLeft());
}

TEST(TextReader, RefusesBadIntegers) {
  struct Case {
    const char* text;
    ReadStatus expected;
  } cases[] = {
      {"12x", ReadStatus::kNotNumber},  {"1.5", ReadStatus::kNotNumber},   {"-", ReadStatus::kNotNumber},
      {"40000", ReadStatus::kTooLarge}, {"99999999999999999999", ReadStatus::kTooLarge},
      {"   ", ReadStatus::kMissing},    {"+7", ReadStatus::kOk},
  };
  for (const Case& c : cases) {
    TextReader in(c.text);
    long value = 0;
    EXPECT_EQ(in.ReadInt(value, -32768, 32767), c.expected) << c.text;
  }
}

TEST(ParseTextReal, AcceptsPascalNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"-100.0", true, -100.0}, {"12", true, 12},     {"+5", true, 5},   {"1E3", true, 1000},
      {".5", true, 0.5},        {"5.", true, 5},      {"abc", false, 0}, {"1.2.3", false, 0},
      {"", false, 0},           {"-", false, 0},      {"1e", false, 0},  {"1e999", false, 0},
      {"nan", false, 0},        {"12,5", false, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(ParseTextReal(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

TEST(TextWriter, EndsEveryLineWithCrLfAndSeparatesFullWidthNumbers) {
  TextWriter out;
  out.Line("0");
  out.Line("A" + SeparatedFixed(-100, 6, 1) + SeparatedFixed(45.25, 6, 1));
  EXPECT_EQ(out.Content(), "0\r\nA -100.0  45.3\r\n");
}

// A record reader for the counted-records tests: one integer per line.
std::string ReadOne(TextReader& in, int slot, int* slots) {
  long v = 0;
  ReadStatus st = in.ReadInt(v, 0, 999);
  if (st != ReadStatus::kOk) return ReadProblem(st, "the value");
  slots[slot] = static_cast<int>(v);
  return {};
}

struct CountedResult {
  TableReadReport report;
  int slots[4] = {0, 0, 0, 0};
};

CountedResult ReadCounted(const std::string& text, int capacity = 3) {
  CountedResult r;
  TextReader in(text);
  r.report = ReadCountedRecords(in, capacity, [&r](TextReader& t, int slot) { return ReadOne(t, slot, r.slots); });
  return r;
}

TEST(ReadCountedRecords, WellFormedFileHasNoProblems) {
  CountedResult r = ReadCounted("2\r\n11\r\n22\r\n\r\n");  // trailing empty lines are harmless
  EXPECT_EQ(r.report.records, 2);
  EXPECT_TRUE(r.report.problems.empty());
  EXPECT_EQ(r.slots[1], 11);
  EXPECT_EQ(r.slots[2], 22);
}

TEST(ReadCountedRecords, ReportsAndSkipsDamagedLinesKeepingTheValidOnes) {
  CountedResult r = ReadCounted("3\r\n11\r\n2x\r\n33\r\n");
  EXPECT_EQ(r.report.records, 2);
  EXPECT_EQ(r.slots[1], 11);
  EXPECT_EQ(r.slots[2], 33);
  ASSERT_EQ(r.report.problems.size(), 1u);
  EXPECT_EQ(r.report.problems[0], "line 3: the value is not a number");
}

TEST(ReadCountedRecords, CountDisagreeingWithTheLinesIsReported) {
  CountedResult fewer = ReadCounted("3\r\n11\r\n22\r\n");
  EXPECT_EQ(fewer.report.records, 2);
  ASSERT_EQ(fewer.report.problems.size(), 1u);
  EXPECT_EQ(fewer.report.problems[0], "line 1 gives 3 records, the file holds 2");

  CountedResult more = ReadCounted("1\r\n11\r\n22\r\n");
  EXPECT_EQ(more.report.records, 2);  // the extra record is kept, not dropped by the next save
  EXPECT_EQ(more.report.problems.size(), 1u);
}

// The last line of a file cut short may hold a cut number (3110 read as 31): it
// is reported and left out, whatever else follows from it.
TEST(ReadCountedRecords, LastLineWithoutItsLineEndIsACutRecord) {
  const struct {
    const char* text;
    int records;
    const char* problem;
  } cases[] = {
      {"2\r\n11\r\n3110", 1, "line 3: the file ends inside this record"},
      {"2\r\n11\r\n31", 1, "line 3: the file ends inside this record"},
      {"2\r\n11\r\n22\r", 1, "line 3: the file ends inside this record"},
      {"2\r\n11\r\n22\n", 2, nullptr},       // a line end of another editor
      {"2\r\n11\r\n22\x1a", 2, nullptr},     // ended on purpose by a Ctrl-Z
  };
  for (const auto& c : cases) {
    CountedResult r = ReadCounted(c.text);
    EXPECT_EQ(r.report.records, c.records) << c.text;
    EXPECT_EQ(r.slots[2], c.records == 2 ? 22 : 0) << "a cut record never reaches its slot: " << c.text;
    if (c.problem == nullptr) {
      EXPECT_TRUE(r.report.problems.empty()) << c.text;
    } else {
      ASSERT_FALSE(r.report.problems.empty()) << c.text;
      EXPECT_EQ(r.report.problems[0], c.problem) << c.text;
    }
  }
}

TEST(ReadCountedRecords, NeverReadsBeyondTheCapacity) {
  CountedResult r = ReadCounted("99\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
  EXPECT_EQ(r.report.records, 3);
  EXPECT_EQ(r.slots[0], 0);
  EXPECT_EQ(r.slots[3], 3);
  ASSERT_EQ(r.report.problems.size(), 2u);
  EXPECT_EQ(r.report.problems[0], "more than 3 records: the 2 after record 3 were not loaded");
  EXPECT_EQ(r.report.problems[1], "line 1 gives 99 records, the file holds 5");
}

TEST(ReadCountedRecords, UnreadableCountStillLoadsTheRecords) {
  CountedResult r = ReadCounted("two\r\n11\r\n");
  EXPECT_EQ(r.report.records, 1);
  ASSERT_EQ(r.report.problems.size(), 1u);
  EXPECT_EQ(r.report.problems[0], "line 1: the record count is not a number");
}

}  // namespace
}  // namespace aero
