#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/csv_pieces.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "support/temp_dir.h"
#include "util/bounded_read.h"

namespace aero::tools {
namespace {

std::vector<CsvRow> ReadAll(std::string_view text) {
  CsvParser parser(text);
  std::vector<CsvRow> rows;
  CsvRow row;
  while (parser.Next(row)) rows.push_back(row);
  return rows;
}

TEST(Csv, QuotingLineEndsAndLineNumbers) {
  const auto rows = ReadAll("\xEF\xBB\xBF" "a,\"Herlong, CA\",\"say \"\"hi\"\"\",\r\n\n\"two\nlines\",5'6\"\r\nlast");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "Herlong, CA", "say \"hi\"", ""}));
  EXPECT_EQ(rows[0].line, 1u);
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"two\nlines", "5'6\""}));
  EXPECT_EQ(rows[1].line, 3u);
  EXPECT_EQ(rows[2].fields, (std::vector<std::string>{"last"}));
  EXPECT_EQ(rows[2].line, 5u) << "the quoted line break counts as a line";
  for (const CsvRow& r : rows) EXPECT_EQ(r.error, "");
}

// Files saved with the line ends of old Macintosh programs: a CR alone ends a
// line as LF and CR LF do, inside quotes it is kept and counted.
TEST(Csv, CarriageReturnAloneEndsALine) {
  const auto rows = ReadAll("ident,name\rKPHX,\"Sky\rHarbor\"\r\rKSEZ,Sedona\r");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"ident", "name"}));
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"KPHX", "Sky\rHarbor"}));
  EXPECT_EQ(rows[2].fields, (std::vector<std::string>{"KSEZ", "Sedona"}));
  EXPECT_EQ(rows[2].line, 5u);
  // A quote left open on a CR-ended line costs that line only.
  const auto open = ReadAll("a,\"open\rnext,2\r");
  ASSERT_EQ(open.size(), 2u);
  EXPECT_NE(open[0].error, "");
  EXPECT_EQ(open[1].fields, (std::vector<std::string>{"next", "2"}));
}

// Each bad record is refused with its own line number, and the lines after it
// are read as they stand.
TEST(Csv, BadRecordsAreRefusedAndReadingGoesOn) {
  const std::string megabyte(1 << 20, 'x');
  const struct {
    const char* name;
    std::string bad;
    const char* error;
  } cases[] = {
      {"quote left open", "a,\"open", "a quote is left open"},
      {"NUL byte", std::string("a,b\0c", 5), "the line holds a NUL byte"},
      {"megabyte line", "a," + megabyte, "the line is longer than 65536 bytes"},
      {"quote left open over a megabyte", "\"" + megabyte, "a quote is left open"},
      {"text after a closing quote", "\"a\"b,c", "text follows a closing quote"},
  };
  for (const auto& c : cases) {
    const auto rows = ReadAll("first,1\n" + c.bad + "\nnext,2\n");
    ASSERT_EQ(rows.size(), 3u) << c.name;
    EXPECT_NE(rows[1].error.find(c.error), std::string::npos) << c.name << ": " << rows[1].error;
    EXPECT_EQ(rows[1].line, 2u) << c.name;
    EXPECT_EQ(rows[2].fields, (std::vector<std::string>{"next", "2"})) << c.name;
    EXPECT_EQ(rows[2].line, 3u) << c.name;
  }
}

TEST(Csv, TableNamesMissingColumnsAndShortRows) {
  CsvTable table("ident,name\nKPHX\nKSEZ,Sedona\n", "airports.csv");
  EXPECT_EQ(table.Require({"ident", "latitude_deg", "longitude_deg"}),
            "airports.csv line 1: the header lacks the columns latitude_deg, longitude_deg");
  EXPECT_EQ(table.Require({"name"}), "");
  CsvRow row;
  ASSERT_TRUE(table.Next(row));
  EXPECT_EQ(row.error, "has 1 fields where the header has 2");
  ASSERT_TRUE(table.Next(row));
  EXPECT_EQ(table.Field(row, "name"), "Sedona");
  EXPECT_EQ(table.Field(row, "absent"), "");
  EXPECT_NE(CsvTable("", "x.csv").Require({"ident"}).find("x.csv is empty"), std::string::npos);
}

TEST(Csv, NumbersAreWholeFieldsAndFinite) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"33.4343", 33.4343}, {" -112.5 ", -112.5}, {"+3", 3.0},         {"1e308", 1e308},
               {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt}, {"12abc", std::nullopt},
               {"", std::nullopt},   {"one", std::nullopt}, {"0x10", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(CsvField("KPHX"), "KPHX");
  EXPECT_EQ(CsvField("Herlong, CA"), "\"Herlong, CA\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField(" lead"), "\" lead\"");
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool SameRows(const std::vector<CsvRow>& a, const std::vector<CsvRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].line != b[i].line || a[i].fields != b[i].fields || a[i].error != b[i].error) return false;
  }
  return true;
}

// A file read a few bytes at a time gives the records of its text read whole:
// a quote, a CR LF, a doubled quote or a byte-order mark cut by a piece's end,
// and the bad records that are passed over to their line's end.
TEST(Csv, FileReadInPiecesGivesTheRecordsOfTheWholeText) {
  const std::string megabyte(1 << 20, 'x');
  const std::string texts[] = {
      "\xEF\xBB\xBF" "a,\"Herlong, CA\",\"say \"\"hi\"\"\",\r\n\n\"two\r\nlines\",5'6\"\r\nlast",
      "ident,name\rKPHX,\"Sky\rHarbor\"\r\rKSEZ,Sedona\r",
      "\xEF\xBB",
      "first,1\na,\"open\nnext,2\n",
      std::string("first,1\na,b\0c,d\r\nnext,2\n", 24),
      "first,1\na," + megabyte + "\r\nnext,2\n",
      "first,1\n\"" + megabyte + "\nnext,2\n",
      "first,1\n\"a\"b,c\nnext,2",
      "\r\n\r\n\n",
  };
  testing::TempDir dir;
  for (std::size_t t = 0; t < std::size(texts); ++t) {
    const auto whole = ReadAll(texts[t]);
    WriteFile(dir / "pieces.csv", texts[t]);
    for (const std::size_t piece : {1u, 2u, 3u, 7u, 4096u}) {
      // The longest texts are cut in small pieces too, but not byte by byte.
      if (texts[t].size() > 4096 && piece < 3) continue;
      CsvParser parser("", std::make_unique<LimitedFile>(dir / "pieces.csv", kMaxCsvFileBytes), "pieces.csv", piece);
      std::vector<CsvRow> rows;
      CsvRow row;
      while (parser.Next(row)) rows.push_back(row);
      EXPECT_TRUE(SameRows(rows, whole)) << "text " << t << " in pieces of " << piece;
    }
  }
}

// A source opened by OpenCsvSource is judged by its head, and its rows after
// the head come in pieces: a quoted field that spans a piece's end is one field.
TEST(Csv, SourceOpenedInPiecesReadsPastItsHead) {
  testing::TempDir dir;
  std::string text = "ident,name\n";
  int lines = 0;
  while (text.size() < 600 * 1024) text += "ID" + std::to_string(lines++) + ",plain\n";
  text += "LAST,\"a long name, with\r\na line break and \"\"quotes\"\"\"\r\nEND,x\n";
  WriteFile(dir / "big.csv", text);
  for (const std::size_t piece : {std::size_t{5}, std::size_t{64}, kCsvPieceBytes}) {
    std::optional<CsvTable> table;
    std::size_t rows = 0;
    ASSERT_EQ(OpenCsvSource(dir / "big.csv", "big.csv", {"ident", "name"}, table, rows, piece), "");
    EXPECT_GE(rows, static_cast<std::size_t>(lines) + 2) << "room for every row the file holds";
    CsvRow row;
    std::vector<CsvRow> read;
    while (table->Next(row)) read.push_back(row);
    ASSERT_EQ(read.size(), static_cast<std::size_t>(lines) + 2) << piece;
    EXPECT_EQ(read[read.size() - 2].fields,
              (std::vector<std::string>{"LAST", "a long name, with\r\na line break and \"quotes\""}));
    EXPECT_EQ(read.back().fields, (std::vector<std::string>{"END", "x"}));
    EXPECT_EQ(read.back().line, static_cast<std::size_t>(lines) + 4);
  }
  // A head that is no source of the kind asked for is refused before the rest is read.
  std::optional<CsvTable> table;
  std::size_t rows = 0;
  EXPECT_EQ(OpenCsvSource(dir / "big.csv", "big.csv", {"ident", "latitude_deg"}, table, rows),
            "big.csv line 1: the header lacks the column latitude_deg");
  EXPECT_FALSE(table.has_value());
}

// The rows a source is expected to hold (the room made for its records, which
// a larger file would otherwise grow into twice over) are told from its head's
// lines whichever line end the file uses.
TEST(Csv, TheRowsExpectedOfASourceCountEveryKindOfLineEnd) {
  testing::TempDir dir;
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    std::string text = "ident,name" + end;
    std::size_t lines = 0;
    while (text.size() < 2 * kCsvPieceBytes) text += "ID" + std::to_string(lines++) + ",plain" + end;
    WriteFile(dir / "rows.csv", text);
    std::optional<CsvTable> table;
    std::size_t rows = 0;
    ASSERT_EQ(OpenCsvSource(dir / "rows.csv", "rows.csv", {"ident"}, table, rows), "");
    EXPECT_GE(rows, lines) << "line end " << (end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF");
    EXPECT_LE(rows, lines + lines / 4 + 1024) << "line end " << (end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF");
  }
}

// The rows of a source parsed in pieces on a pool of threads are those of the
// table read in order, with their line numbers and errors: quoted fields with
// line breaks that a cut between pieces or rounds falls inside (parsed again
// from their record), CR LF and CR line ends cut between their bytes, a quote
// left open, a NUL, rows of the wrong width, lines far longer than a record
// may be (their tail passed over unheld). Texts beyond the head that
// OpenCsvSource judges are read in rounds.
TEST(Csv, SourceParsedInPiecesGivesTheRowsOfTheTableReadInOrder) {
  const std::string megabyte(1 << 20, 'x');
  std::string long_quoted = "id,name\n";
  for (int i = 0; long_quoted.size() < 700 * 1024; ++i) {
    long_quoted += "Q" + std::to_string(i) + ",\"a name\r\nwith " + std::string(static_cast<std::size_t>(i % 90), 'n') +
                   " line\nbreaks, a \"\"quote\"\"\rand more\"\r\n";
  }
  std::string long_mixed = "id,name\r";
  for (int i = 0; long_mixed.size() < 600 * 1024; ++i) {
    long_mixed += i % 50 == 30 ? "bad,\"open\r" : "M" + std::to_string(i) + ",plain\r";
    if (i == 9000) long_mixed += "huge," + megabyte + "\r\"quoted huge" + megabyte + "\r";
    if (i == 9100) long_mixed += std::string("nul,\0,x\r", 8) + "short\r\r\r";
  }
  static const char with_nul[] = "a,b\0c,d\r\nnext,2\nshort\nnoend,x";
  // Sound first lines, which OpenCsvSource judges before it reads on.
  const std::string head = "id,name\ng1,1\ng2,2\ng3,3\ng4,4\ng5,5\n";
  const std::string texts[] = {
      head + "A,\"one\ntwo\nthree\"\n\nB,\"x\r\ny\"\r\nC,plain\r\nD,\"\"\"q\"\"\"\n",
      "id,name\rg1,1\rg2,2\rg3,3\rg4,4\rg5,5\rKPHX,\"Sky\rHarbor\"\r\rKSEZ,Sedona\r\xEF\xBB\xBFX,bom\r",
      head + "a,\"open\nnext,2\nlast,\"still open",
      head + std::string(with_nul, sizeof with_nul - 1),
      head + "a," + megabyte + "\r\nnext,2\n\"" + megabyte + "\nafter,3\n",
      long_quoted,
      long_mixed,
  };
  testing::TempDir dir;
  for (std::size_t t = 0; t < std::size(texts); ++t) {
    WriteFile(dir / "pieces.csv", texts[t]);
    std::vector<CsvRow> in_order;
    {
      std::optional<CsvTable> table;
      std::size_t rows = 0;
      ASSERT_EQ(OpenCsvSource(dir / "pieces.csv", "pieces.csv", {"id"}, table, rows), "") << t;
      CsvRow row;
      while (table->Next(row)) in_order.push_back(row);
    }
    const CsvPieceSizes sizes[] = {{1, 1}, {40, 7}, {3000, 100}, {100000, 700}, {}};
    for (const CsvPieceSizes& size : sizes) {
      // The longest texts are cut in small pieces too, but not byte by byte.
      if (texts[t].size() > 4096 && size.round < 40) continue;
      for (const std::size_t threads : {0u, 3u}) {
        std::optional<CsvTable> table;
        std::size_t rows = 0;
        ASSERT_EQ(OpenCsvSource(dir / "pieces.csv", "pieces.csv", {"id"}, table, rows), "") << t;
        WorkPool pool(threads);
        std::vector<CsvRow> in_pieces;
        ReadCsvInPieces<CsvRow>(
            *table, pool, [](const CsvRow& row, CsvRow& result) { result = row; },
            [&in_pieces](std::size_t line, CsvRow& result) {
              result.line = line;
              in_pieces.push_back(std::move(result));
            },
            size);
        EXPECT_TRUE(SameRows(in_pieces, in_order))
            << "text " << t << ", rounds of " << size.round << ", pieces of " << size.piece << ", " << threads
            << " threads: " << in_pieces.size() << " rows, " << in_order.size() << " in order";
      }
    }
  }
}

}  // namespace
}  // namespace aero::tools
