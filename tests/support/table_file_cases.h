// What the three table files (aircraft, weight and balance, stored routings)
// share: a first line with the count, an empty table as that line alone, and a
// table of 20 that a longer file fills without writing beyond it. Each file's
// tests instantiate these cases with a format of theirs:
//
//   struct F {
//     using Table = ...;
//     static constexpr const char* kNoun;           // "record", "routing"
//     static TableReadReport Parse(const std::string& text, Table& t);
//     static std::string Format(Table& t);
//     static int Count(const Table& t);             // the records it holds
//     static void Fill(Table& t, int n);            // n copies of any valid record
//   };
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "util/textfile.h"

namespace aero {

template <typename F>
struct TableFile : ::testing::Test {
  // The file of `n` copies of one record under the count `n`.
  static std::string FileOf(int n) {
    auto one = std::make_unique<typename F::Table>();
    F::Fill(*one, 1);
    const std::string record = F::Format(*one).substr(3);  // after "1\r\n"
    std::string file = std::to_string(n) + "\r\n";
    for (int i = 0; i < n; ++i) file += record;
    return file;
  }
};

TYPED_TEST_SUITE_P(TableFile);

TYPED_TEST_P(TableFile, EmptyTableIsTheSingleLineZero) {
  auto table = std::make_unique<typename TypeParam::Table>();
  EXPECT_EQ(TypeParam::Format(*table), "0\r\n");
  TypeParam::Fill(*table, 5);
  const TableReadReport report = TypeParam::Parse("0\r\n", *table);
  EXPECT_EQ(TypeParam::Count(*table), 0) << "the table is emptied before the file is read";
  EXPECT_TRUE(report.problems.empty());
}

TYPED_TEST_P(TableFile, TwentyLoadAndMoreStopAtTheCapacity) {
  const struct {
    int in_file;
    int loaded;
    std::string problem;
  } cases[] = {
      {20, 20, ""},
      {21, 20, "the 1 after"},
      {25, 20, "the 5 after"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in_file);
    auto table = std::make_unique<typename TypeParam::Table>();
    const TableReadReport report = TypeParam::Parse(TestFixture::FileOf(c.in_file), *table);
    EXPECT_EQ(TypeParam::Count(*table), c.loaded);
    EXPECT_EQ(report.records, c.loaded);
    if (c.problem.empty()) {
      EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    } else {
      // The routings also say that their count is out of range, first.
      ASSERT_FALSE(report.problems.empty());
      const std::string noun = TypeParam::kNoun;
      EXPECT_EQ(report.problems.back(), "more than 20 " + noun + "s: " + c.problem + " " + noun + " 20 were not loaded");
    }
  }
}

REGISTER_TYPED_TEST_SUITE_P(TableFile, EmptyTableIsTheSingleLineZero, TwentyLoadAndMoreStopAtTheCapacity);

}  // namespace aero
