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
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace aero {
class LimitedFile;
}

namespace aero::tools {

inline constexpr std::size_t kMaxCsvRecordBytes = 64 * 1024;

// The largest CSV source read: OurAirports' airports.csv is some 12 MB, its
// navaids.csv 1.5 MB, and what export writes of a million waypoints about 100 MB.
inline constexpr std::uint64_t kMaxCsvFileBytes = std::uint64_t{1} << 30;
// The data lines of a source judged before the rest of it is read.
inline constexpr int kCsvLinesJudgedFirst = 5;
// A source file is read this much at a time, so that its text is never held whole.
inline constexpr std::size_t kCsvPieceBytes = std::size_t{1} << 20;

struct CsvRow {
  std::size_t line = 0;  // line number (1-based) where the record starts
  std::vector<std::string> fields;
  std::string error;  // empty when the record was read whole
};

// A source file that could not be read on, part of it read already: the message
// names the file (as ReadProblemText does).
struct CsvReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CsvSourceRest;

class CsvParser {
 public:
  // Reads the text held whole by the caller.
  explicit CsvParser(std::string_view text);
  // Reads `text`, a piece of a source that begins at a record's start (no
  // byte-order mark is looked for) and ends at a line end. Unless the piece
  // `ends_source`, a quoted field still open at its end goes on in the text
  // after it: Next then stops before that record (CutInsideRecord).
  static CsvParser Piece(std::string_view text, bool ends_source);
  // Reads `file` (named `display` in messages) `piece` bytes at a time after
  // `head`, its first bytes read already. Only the record being read and the
  // rest of its piece are held, so a file of any size takes little memory; a
  // record is the same whichever piece its bytes come in. Next throws
  // CsvReadError when the file cannot be read on.
  CsvParser(std::string head, std::unique_ptr<LimitedFile> file, std::string display,
            std::size_t piece = kCsvPieceBytes);
  CsvParser(CsvParser&&) noexcept;
  CsvParser& operator=(CsvParser&&) noexcept;
  ~CsvParser();

  // The next record, blank lines skipped; false at the end of the text.
  bool Next(CsvRow& row);

  // The line the next record would start on.
  std::size_t line() const { return line_; }
  // A piece's parse that stopped before a record whose quoted field its end cut:
  // where that record starts in the piece (its line is line()).
  bool CutInsideRecord() const { return cut_at_ != kNoCut; }
  std::size_t CutAt() const { return cut_at_; }
  // What is left of a source read in pieces, from the next record on.
  CsvSourceRest TakeRest();

 private:
  static constexpr std::size_t kNoCut = ~std::size_t{0};
  // Positions count from the start of the text; the bytes held are those from
  // base_ on (all of them for a text held whole).
  char At(std::size_t at) const { return text_[at - base_]; }
  std::size_t End() const { return base_ + text_.size(); }
  // True when the byte at `at` is held, after reading on as far as needed.
  bool Have(std::size_t at) {
    while (at >= End()) {
      if (!ReadOn()) return false;
    }
    return true;
  }
  // Reads the next piece, dropping what lies before keep_from_; false at the end.
  bool ReadOn();
  // The length of the line end at `at` (LF, CR LF or a CR alone), 0 when none.
  std::size_t LineEndLength(std::size_t at);
  // The first line end from `from` on, or the end of the text. What lies
  // between is passed over, and no longer held.
  std::size_t FindLineEnd(std::size_t from);
  void SkipRestOfLine();
  // False when only blank lines are left.
  bool SkipBlankLines();
  bool RefuseOpenQuote(CsvRow& row, std::size_t start, const char* why);
  // The characters from the position on that need no decision (none of , " CR
  // LF NUL), at most up to `limit`, among those held.
  std::size_t PlainRun(std::size_t limit) const;
  // The same inside quotes, where a comma is a plain character.
  std::size_t QuotedRun(std::size_t limit) const;
  // Next's work, the fields of `row` from used_ on being those of an earlier record.
  bool ReadRecord(CsvRow& row);
  // Begins the next field of `row` (field_), in the string of an earlier record's when there is one.
  void NewField(CsvRow& row);

  std::string_view text_;  // the bytes held: the caller's text, or held_
  std::string held_;
  std::unique_ptr<LimitedFile> file_;  // null for a text held whole
  std::string display_;
  std::size_t piece_ = kCsvPieceBytes;
  std::size_t base_ = 0;       // the position of text_[0]
  std::size_t keep_from_ = 0;  // the first byte still needed: the start of the record being read
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t used_ = 0;            // fields of the record being read
  std::string* field_ = nullptr;   // the field being read
  bool ends_source_ = true;         // false for a piece with more of the source after it
  std::size_t cut_at_ = kNoCut;     // a piece's record cut by the piece's end
};

// What a source holds after its header, handed out in large pieces that end at
// line ends, so that each can be parsed apart from the rest (CsvParser::Piece).
class CsvSourceRest {
 public:
  CsvSourceRest(std::string held, std::unique_ptr<LimitedFile> file, std::string display, std::size_t line);
  CsvSourceRest(CsvSourceRest&&) noexcept;
  ~CsvSourceRest();

  // The line of the first byte after the header.
  std::size_t line() const { return line_; }
  // Sets `text` to the next `bytes` or so of the source, up to the last line end
  // among them; false when nothing is left. Throws CsvReadError when the file
  // cannot be read on.
  bool ReadOn(std::string& text, std::size_t bytes);
  // The text given last reached the end of the source.
  bool AtEnd() const { return at_end_; }

 private:
  std::string held_;  // read after the last line end handed out
  std::unique_ptr<LimitedFile> file_;
  std::string display_;
  std::size_t line_;
  bool at_end_ = false;
};

// A CSV file with a header line: its rows as fields looked up by column name.
class CsvTable {
 public:
  // The header is the first record; `display` names the file in messages.
  CsvTable(std::string_view text, std::string display);
  // The same for a file read in pieces (CsvParser's second constructor).
  CsvTable(std::string head, std::unique_ptr<LimitedFile> file, std::string display, std::size_t piece);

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
  // The error of a row read apart from the table (CsvParser::Piece) whose
  // fields do not match the header's.
  void JudgeWidth(CsvRow& row) const;
  // The rest of the source after the rows read so far, for a reader of pieces.
  CsvSourceRest TakeRest();
  // The field of `column` in `row`, empty when the column or field is absent.
  std::string_view Field(const CsvRow& row, std::string_view column) const;

 private:
  void ReadHeader();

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

// The same judgement of the head of `path`, but the rest is read in pieces of
// `piece` bytes as `table` is read (its Next throws CsvReadError when the file
// cannot be read on). `rows` is what the file is expected to hold: exact when the
// head holds it all, else reckoned from the head's lines and the file's size.
std::string OpenCsvSource(const std::filesystem::path& path, const std::string& display,
                          const std::vector<std::string>& required, std::optional<CsvTable>& table,
                          std::size_t& rows, std::size_t piece = kCsvPieceBytes);

// Where the first line end at or after `from` in `text` ends (a CR as the
// last byte may be the first half of a CR LF: not yet one); text.size() when
// there is none.
std::size_t CsvLineEndAfter(std::string_view text, std::size_t from);

// A decimal number that fills the whole field (blanks around it allowed) and is
// finite; nullopt for text, an empty field, NaN or infinity.
std::optional<double> ParseNumber(std::string_view field);

// CSV output: a field quoted only when it must be.
std::string CsvField(std::string_view text);

}  // namespace aero::tools
