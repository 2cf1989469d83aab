// A CSV reader for files that may be hostile: RFC 4180 quoting (commas, quotes
// and line breaks inside quoted fields), LF, CR LF or CR line ends, an optional UTF-8
// byte-order mark. A record that cannot be read (a NUL byte, a quote left open,
// text after a closing quote, a record longer than kMaxCsvRecordBytes) is given
// back with its error and its line number, and reading goes on at the next line,
// so one bad line never costs the rest of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aero::tools {

inline constexpr std::size_t kMaxCsvRecordBytes = 64 * 1024;

// The largest CSV source read: OurAirports' airports.csv is some 12 MB, its
// navaids.csv 1.5 MB, and what export writes of a million waypoints about 100 MB.
inline constexpr std::uint64_t kMaxCsvFileBytes = std::uint64_t{1} << 30;
// The data lines of a source judged before the rest of it is read.
inline constexpr int kCsvLinesJudgedFirst = 5;

struct CsvRow {
  std::size_t line = 0;  // line number (1-based) where the record starts
  std::vector<std::string> fields;
  std::string error;  // empty when the record was read whole
};

class CsvParser {
 public:
  explicit CsvParser(std::string_view text);
  // The next record, blank lines skipped; false at the end of the text.
  bool Next(CsvRow& row);

 private:
  // The length of the line end at `at` (LF, CR LF or a CR alone), 0 when none.
  std::size_t LineEndLength(std::size_t at) const;
  // The first line end from `from` on, or the end of the text.
  std::size_t FindLineEnd(std::size_t from) const;
  void SkipRestOfLine();
  // False when only blank lines are left.
  bool SkipBlankLines();
  bool RefuseOpenQuote(CsvRow& row, std::size_t start, const char* why);
  // The characters from the position on that need no decision (none of , " CR
  // LF NUL), at most up to `limit`.
  std::size_t PlainRun(std::size_t limit) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

// A CSV file with a header line: its rows as fields looked up by column name.
class CsvTable {
 public:
  // The header is the first record; `display` names the file in messages.
  CsvTable(std::string_view text, std::string display);

  const std::string& display() const { return display_; }
  // Empty when the header holds every column of `names`, else the message that
  // names the file and the missing columns.
  std::string Require(const std::vector<std::string>& names) const;
  bool Has(const std::string& name) const;
  // The columns of the header.
  std::size_t columns() const { return header_.size(); }

  // The next data row; false at the end. A row with fewer fields than the header
  // gets an error.
  bool Next(CsvRow& row);
  // The field of `column` in `row`, empty when the column or field is absent.
  std::string_view Field(const CsvRow& row, std::string_view column) const;

 private:
  CsvParser parser_;
  std::string display_;
  std::vector<std::string> header_;
  std::string header_error_;
};

// Reads the CSV source `path` (named `display` in messages) into `text` within
// kMaxCsvFileBytes, its head first: the rest is read only when the header holds
// every column of `required` and each of the first kCsvLinesJudgedFirst data
// lines reads as a record of the header's width. A file that is wrong from its
// start is no file of the kind asked for, and reading gigabytes of it would only
// cost time and memory. Empty on success, else the message that names the file
// and, for a bad line, the line.
std::string ReadCsvSource(const std::filesystem::path& path, const std::string& display,
                          const std::vector<std::string>& required, std::string& text);

// A decimal number that fills the whole field (blanks around it allowed) and is
// finite; nullopt for text, an empty field, NaN or infinity.
std::optional<double> ParseNumber(std::string_view field);

// CSV output: a field quoted only when it must be.
std::string CsvField(std::string_view text);

}  // namespace aero::tools
