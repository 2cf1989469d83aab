#include "tools/aeroscribe_data/csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "util/bounded_read.h"

namespace aero::tools {

CsvParser::CsvParser(std::string_view text) : text_(text) {
  // Left in place, the mark would become part of the first column's name and that column would
  // never be found.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

CsvParser::CsvParser(std::string head, std::unique_ptr<LimitedFile> file, std::string display, std::size_t piece)
    : held_(std::move(head)), file_(std::move(file)), display_(std::move(display)), piece_(std::max<std::size_t>(1, piece)) {
  text_ = held_;
  if (Have(2) && text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

CsvParser CsvParser::Piece(std::string_view text, bool ends_source) {
  CsvParser parser(text);
  parser.pos_ = 0;  // a byte-order mark begins only a file
  parser.ends_source_ = ends_source;
  return parser;
}

CsvSourceRest CsvParser::TakeRest() {
  std::string rest(text_.substr(std::min(pos_, End()) - base_));
  held_.clear();
  text_ = {};
  base_ = pos_;
  return CsvSourceRest(std::move(rest), std::move(file_), display_, line_);
}

CsvParser::CsvParser(CsvParser&& other) noexcept { *this = std::move(other); }

CsvParser& CsvParser::operator=(CsvParser&& other) noexcept {
  held_ = std::move(other.held_);
  file_ = std::move(other.file_);
  // A view of the moved buffer is re-made: a short string's bytes move with it.
  text_ = file_ ? std::string_view(held_) : other.text_;
  display_ = std::move(other.display_);
  piece_ = other.piece_;
  base_ = other.base_;
  keep_from_ = other.keep_from_;
  pos_ = other.pos_;
  line_ = other.line_;
  ends_source_ = other.ends_source_;
  cut_at_ = other.cut_at_;
  return *this;
}

CsvParser::~CsvParser() = default;

bool CsvParser::ReadOn() {
  if (!file_ || file_->AtEnd()) return false;
  // The bytes before the record being read are done with.
  const std::size_t drop = std::min(keep_from_, End()) - base_;
  held_.erase(0, drop);
  base_ += drop;
  const std::size_t before = held_.size();
  const bool read = file_->ReadOn(held_, piece_);
  text_ = held_;
  if (!read) throw CsvReadError(ReadProblemText(display_, file_->status()));
  return held_.size() > before;
}

std::size_t CsvParser::LineEndLength(std::size_t at) {
  if (!Have(at)) return 0;
  if (At(at) == '\n') return 1;
  if (At(at) != '\r') return 0;
  return Have(at + 1) && At(at + 1) == '\n' ? 2 : 1;
}

std::size_t CsvParser::FindLineEnd(std::size_t from) {
  for (;;) {
    const std::size_t end = text_.find_first_of("\r\n", from - base_);
    if (end != std::string_view::npos) return base_ + end;
    from = End();
    keep_from_ = from;
    if (!Have(from)) return End();
  }
}

void CsvParser::SkipRestOfLine() {
  pos_ = FindLineEnd(pos_);
  if (const std::size_t len = LineEndLength(pos_); len > 0) {
    pos_ += len;
    ++line_;
  }
}

bool CsvParser::SkipBlankLines() {
  for (std::size_t len = LineEndLength(pos_); len > 0; len = LineEndLength(pos_)) {
    pos_ += len;
    ++line_;
  }
  return Have(pos_);
}

// A quote left open swallows the lines after it; the record is refused and the
// reading goes on at the line after the one where it began.
bool CsvParser::RefuseOpenQuote(CsvRow& row, std::size_t start, const char* why) {
  row.error = why;
  pos_ = FindLineEnd(start);
  pos_ += LineEndLength(pos_);
  line_ = row.line + 1;
  return true;
}

std::size_t CsvParser::PlainRun(std::size_t limit) const {
  const char* const from = text_.data() + (pos_ - base_);
  const char* const to = text_.data() + (std::min(limit, End()) - base_);
  const char* at = from;
  while (at < to && *at != ',' && *at != '"' && *at != '\r' && *at != '\n' && *at != '\0') ++at;
  return static_cast<std::size_t>(at - from);
}

std::size_t CsvParser::QuotedRun(std::size_t limit) const {
  const char* const from = text_.data() + (pos_ - base_);
  const char* const to = text_.data() + (std::min(limit, End()) - base_);
  const char* at = from;
  while (at < to && *at != '"' && *at != '\r' && *at != '\n' && *at != '\0') ++at;
  return static_cast<std::size_t>(at - from);
}

void CsvParser::NewField(CsvRow& row) {
  if (used_ < row.fields.size()) {
    field_ = &row.fields[used_];
    field_->clear();
  } else {
    field_ = &row.fields.emplace_back();
  }
  ++used_;
}

bool CsvParser::Next(CsvRow& row) {
  // The strings of the row's fields are reused for the record's fields: the
  // long ones (names, links) are then no allocation a record.
  used_ = 0;
  const bool more = ReadRecord(row);
  row.fields.resize(used_);
  return more;
}

bool CsvParser::ReadRecord(CsvRow& row) {
  row.line = 0;
  row.error.clear();
  // Blank lines carry no record.
  keep_from_ = pos_;
  if (!SkipBlankLines()) return false;
  row.line = line_;
  const std::size_t start = pos_;
  keep_from_ = start;
  NewField(row);
  bool quoted = false;         // inside a quoted field
  bool after_quote = false;    // a quoted field has ended; only , or the line end may follow
  bool field_started = false;  // the current field has a character or a quote already

  for (;;) {
    if (!Have(pos_) && quoted && !ends_source_) {
      // The field goes on in the next piece: the record is read from there.
      cut_at_ = start - base_;
      line_ = row.line;
      return false;
    }
    if (!Have(pos_)) return quoted ? RefuseOpenQuote(row, start, "a quote is left open") : true;
    if (pos_ - start > kMaxCsvRecordBytes) {
      if (quoted) return RefuseOpenQuote(row, start, "a quote is left open (or the record is longer than 65536 bytes)");
      row.error = "the line is longer than 65536 bytes";
      SkipRestOfLine();
      return true;
    }
    const char c = At(pos_);
    if (c == '\0') {
      row.error = "the line holds a NUL byte";
      SkipRestOfLine();
      return true;
    }
    if (quoted) {
      if (c == '"') {
        if (Have(pos_ + 1) && At(pos_ + 1) == '"') {
          *field_ += '"';
          pos_ += 2;
          continue;
        }
        quoted = false;
        after_quote = true;
        ++pos_;
        continue;
      }
      // A line break inside quotes is kept as it stands and counts as a line.
      if (const std::size_t len = LineEndLength(pos_); len > 0) {
        field_->append(text_.substr(pos_ - base_, len));
        pos_ += len;
        ++line_;
        continue;
      }
      // The characters up to the next quote, line end or NUL in one piece.
      const std::size_t run = std::max<std::size_t>(1, QuotedRun(start + kMaxCsvRecordBytes + 1));
      field_->append(text_.substr(pos_ - base_, run));
      pos_ += run;
      continue;
    }
    if (c == ',') {
      NewField(row);
      after_quote = false;
      field_started = false;
      ++pos_;
      continue;
    }
    // LF, CR LF or a CR alone ends the record.
    if (const std::size_t len = LineEndLength(pos_); len > 0) {
      pos_ += len;
      ++line_;
      return true;
    }
    if (after_quote) {
      row.error = "text follows a closing quote";
      SkipRestOfLine();
      return true;
    }
    if (c == '"' && !field_started) {
      quoted = true;
      field_started = true;
      ++pos_;
      continue;
    }
    // A quote inside an unquoted field (5'6") is taken as it stands; the plain
    // characters after it are taken in one piece.
    const std::size_t run = std::max<std::size_t>(1, PlainRun(start + kMaxCsvRecordBytes + 1));
    field_->append(text_.substr(pos_ - base_, run));
    field_started = true;
    pos_ += run;
  }
}

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

CsvTable::CsvTable(std::string_view text, std::string display) : parser_(text), display_(std::move(display)) {
  ReadHeader();
}

CsvTable::CsvTable(std::string head, std::unique_ptr<LimitedFile> file, std::string display, std::size_t piece)
    : parser_(std::move(head), std::move(file), display, piece), display_(std::move(display)) {
  ReadHeader();
}

void CsvTable::ReadHeader() {
  CsvRow row;
  if (!parser_.Next(row)) {
    header_error_ = "is empty (no header line)";
    return;
  }
  if (!row.error.empty()) {
    header_error_ = "line " + std::to_string(row.line) + ": the header cannot be read: " + row.error;
    return;
  }
  for (const std::string& name : row.fields) header_.emplace_back(TrimBlanks(name));
}

bool CsvTable::Has(const std::string& name) const {
  for (const std::string& h : header_) {
    if (h == name) return true;
  }
  return false;
}

std::string CsvTable::Require(const std::vector<std::string>& names) const {
  if (!header_error_.empty()) return display_ + " " + header_error_;
  std::string missing;
  for (const std::string& name : names) {
    if (!Has(name)) missing += (missing.empty() ? "" : ", ") + name;
  }
  if (missing.empty()) return {};
  return display_ + " line 1: the header lacks the column" +
         (missing.find(',') == std::string::npos ? " " : "s ") + missing;
}

bool CsvTable::Next(CsvRow& row) {
  if (!header_error_.empty()) return false;
  if (!parser_.Next(row)) return false;
  JudgeWidth(row);
  return true;
}

void CsvTable::JudgeWidth(CsvRow& row) const {
  if (row.error.empty() && row.fields.size() != header_.size()) {
    row.error = "has " + std::to_string(row.fields.size()) + " fields where the header has " +
                std::to_string(header_.size());
  }
}

CsvSourceRest CsvTable::TakeRest() { return parser_.TakeRest(); }

CsvSourceRest::CsvSourceRest(std::string held, std::unique_ptr<LimitedFile> file, std::string display,
                             std::size_t line)
    : held_(std::move(held)), file_(std::move(file)), display_(std::move(display)), line_(line) {}

CsvSourceRest::CsvSourceRest(CsvSourceRest&&) noexcept = default;
CsvSourceRest::~CsvSourceRest() = default;

namespace {

// Where the text after the last line end of `text` at or after `from` begins (a
// CR as the last byte may be the first half of a CR LF: not yet an end); 0 when
// there is none.
std::size_t AfterLastLineEnd(std::string_view text, std::size_t from) {
  const std::string_view looked = text.substr(std::min(from, text.size()));
  for (std::size_t at = looked.find_last_of("\r\n"); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : looked.find_last_of("\r\n", at - 1)) {
    if (looked[at] == '\n' || at + 1 < looked.size()) return from + at + 1;
  }
  return 0;
}

}  // namespace

bool CsvSourceRest::ReadOn(std::string& text, std::size_t bytes) {
  // A line longer than a record may be is refused by what its first
  // kMaxCsvRecordBytes bytes hold, and the reading goes on at its end: the bytes
  // beyond (a line of a gigabyte) are never looked at, and are not held. A
  // record begins after a line end, so the first bytes of every record are kept.
  constexpr std::size_t kKeptOfALine = kMaxCsvRecordBytes + 64;
  text.clear();
  text.swap(held_);
  std::size_t from = 0;        // no line end before it
  std::size_t line_start = 0;  // the bytes after the last line end's
  while (!at_end_) {
    if (file_ && !file_->AtEnd() && !file_->ReadOn(text, std::max<std::size_t>(1, bytes))) {
      throw CsvReadError(ReadProblemText(display_, file_->status()));
    }
    if (!file_ || file_->AtEnd()) {
      at_end_ = true;
      break;
    }
    if (const std::size_t cut = AfterLastLineEnd(text, from); cut > 0) {
      held_.assign(text, cut);
      text.resize(cut);
      break;
    }
    // No line end from `from` on, but perhaps a CR as the last byte.
    if (!text.empty() && text.back() == '\r') line_start = text.size();
    if (text.size() - line_start > kKeptOfALine) text.resize(line_start + kKeptOfALine);
    from = text.empty() ? 0 : text.size() - 1;
  }
  return !text.empty();
}

std::size_t CsvLineEndAfter(std::string_view text, std::size_t from) {
  for (std::size_t at = text.find_first_of("\r\n", from); at != std::string_view::npos;
       at = text.find_first_of("\r\n", at + 1)) {
    if (text[at] == '\n' || (at + 1 < text.size() && text[at + 1] != '\n')) return at + 1;
  }
  return text.size();
}

// The view points into `row` and is lost when the row is read again. With a repeated column name
// the first one wins.
std::string_view CsvTable::Field(const CsvRow& row, std::string_view column) const {
  for (std::size_t i = 0; i < header_.size(); ++i) {
    if (header_[i] == column) return i < row.fields.size() ? std::string_view(row.fields[i]) : std::string_view();
  }
  return {};
}

namespace {

// The head of a source. The header and the first data lines fit in it: each
// either ends within it or is seen in it to be longer than a record may be.
constexpr std::uint64_t kCsvHeadBytes = (kCsvLinesJudgedFirst + 2) * (kMaxCsvRecordBytes + 2);

// Empty when the header and the first data lines of `head` are sound.
std::string HeadProblem(std::string_view head, const std::string& display, const std::vector<std::string>& required) {
  CsvTable table(head, display);
  if (std::string missing = table.Require(required); !missing.empty()) return missing;
  CsvRow row;
  for (int i = 0; i < kCsvLinesJudgedFirst && table.Next(row); ++i) {
    if (row.error.empty()) continue;
    return display + " line " + std::to_string(row.line) + ": " + row.error +
           "; a file whose first lines cannot be read is not read further (is it the file meant?)";
  }
  return {};
}

// The line ends of `text` as the reader takes them: LF, CR LF or a CR alone.
std::size_t LineEnds(std::string_view text) {
  std::size_t ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    ends += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  }
  return ends;
}

}  // namespace

std::string ReadCsvSource(const std::filesystem::path& path, const std::string& display,
                          const std::vector<std::string>& required, std::string& text) {
  text.clear();
  LimitedFile file(path, kMaxCsvFileBytes);
  if (!file.ReadOn(text, kCsvHeadBytes)) return ReadProblemText(display, file.status());
  if (std::string problem = HeadProblem(text, display, required); !problem.empty()) {
    text.clear();
    return problem;
  }
  if (!file.ReadOn(text)) {
    text.clear();
    return ReadProblemText(display, file.status());
  }
  return {};
}

std::string OpenCsvSource(const std::filesystem::path& path, const std::string& display,
                          const std::vector<std::string>& required, std::optional<CsvTable>& table,
                          std::size_t& rows, std::size_t piece) {
  table.reset();
  auto file = std::make_unique<LimitedFile>(path, kMaxCsvFileBytes);
  std::string head;
  if (!file->ReadOn(head, kCsvHeadBytes)) return ReadProblemText(display, file->status());
  if (std::string problem = HeadProblem(head, display, required); !problem.empty()) return problem;
  // A record takes a line, and a line of the header's width a byte a field; the
  // head's lines tell the rest of a larger file, with room to spare.
  const std::size_t lines = LineEnds(head) + 1;
  const auto bytes = static_cast<std::size_t>(std::max<std::uint64_t>(file->size(), head.size()));
  rows = lines;
  if (!file->AtEnd() && bytes > head.size()) {
    rows = static_cast<std::size_t>(static_cast<double>(bytes) / static_cast<double>(head.size()) *
                                    static_cast<double>(lines) * 1.1) + 1024;
  }
  table.emplace(std::move(head), std::move(file), display, piece);
  rows = std::min(rows, bytes / std::max<std::size_t>(1, table->columns()) + 1);
  return {};
}

std::optional<double> ParseNumber(std::string_view field) {
  field = TrimBlanks(field);
  if (field.empty()) return std::nullopt;
  // from_chars takes no leading plus sign, so it is dropped first.
  if (field.front() == '+') field.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // "12ft" stops before the end and 1e999 is out of range, so both are refused; "inf" does parse,
  // hence the isfinite test.
  if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string CsvField(std::string_view text) {
  // Outer spaces are quoted because readers may trim them. The text 5'6" is written as "5'6""",
  // its own quote doubled.
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace aero::tools
