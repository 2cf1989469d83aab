#include "util/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "util/fd.h"
#include "util/format.h"

namespace aero {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TextReader::AtEnd() const { return pos_ >= data_.size() || data_[pos_] == kCtrlZ; }

bool TextReader::IsLineEndAt(std::size_t pos) const {
  return pos >= data_.size() || data_[pos] == '\r' || data_[pos] == '\n' || data_[pos] == kCtrlZ;
}


bool TextReader::LineHasEnd() const {
  std::size_t end = pos_;
  while (!IsLineEndAt(end)) ++end;
  if (end >= data_.size()) return false;
  if (data_[end] == '\r') return end + 1 < data_.size();  // a CR alone at the end is half a line end
  return true;
}

std::string TextReader::ReadChars(std::size_t n) {
  std::string out;
  while (out.size() < n && !IsLineEndAt(pos_)) out.push_back(data_[pos_++]);
  return out;
}

std::string TextReader::NextWord() {
  while (pos_ < data_.size() && IsBlank(data_[pos_])) ++pos_;
  std::string word;
  while (pos_ < data_.size() && !IsBlank(data_[pos_]) && !IsControl(data_[pos_])) {
    word.push_back(data_[pos_++]);
  }
  return word;
}

ReadStatus TextReader::ReadReal(double& value) {
  std::string word = NextWord();
  if (word.empty()) return ReadStatus::kMissing;
  return ParseTextReal(word, value) ? ReadStatus::kOk : ReadStatus::kNotNumber;
}

ReadStatus TextReader::ReadInt(long& value, long lo, long hi) {
  std::string word = NextWord();
  if (word.empty()) return ReadStatus::kMissing;
  std::size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
  if (i == word.size()) return ReadStatus::kNotNumber;
  for (std::size_t j = i; j < word.size(); ++j) {
    if (!IsDigit(word[j])) return ReadStatus::kNotNumber;
  }
  errno = 0;
  long parsed = std::strtol(word.c_str(), nullptr, 10);
  if (errno == ERANGE || parsed < lo || parsed > hi) return ReadStatus::kTooLarge;
  value = parsed;
  return ReadStatus::kOk;
}

void TextReader::SkipLine() {
  while (!IsLineEndAt(pos_)) ++pos_;
  if (pos_ >= data_.size() || data_[pos_] == kCtrlZ) return;
  if (data_[pos_] == '\r') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  ++line_;
}

bool TextReader::OnlyBlankLinesLeft() const {
  for (std::size_t i = pos_; i < data_.size() && data_[i] != kCtrlZ; ++i) {
    char c = data_[i];
    if (!IsBlank(c) && c != '\r' && c != '\n') return false;
  }
  return true;
}

bool ParseTextReal(std::string_view text, double& value) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t exp_digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != text.size()) return false;
  double parsed = std::strtod(std::string(text).c_str(), nullptr);
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

void TextWriter::Line(std::string_view text) {
  content_.append(text);
  content_.append("\r\n");
}

std::string SeparatedFixed(double value, int width, int decimals) {
  std::string text = FormatFixed(value, width, decimals);
  if (text.empty() || text[0] != ' ') text.insert(0, " ");
  return text;
}

namespace {

// Everything from `fd` to its end, appended to `content`: in one read of the
// size fstat gives for a regular file, in blocks for anything else.
bool ReadToEnd(int fd, std::size_t size_hint, std::string& content) {
  std::size_t have = 0;
  content.resize(size_hint > 0 ? size_hint + 1 : 1 << 16);
  for (;;) {
    if (have == content.size()) content.resize(content.size() * 2);
    const ssize_t n = ::read(fd, content.data() + have, content.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  content.resize(have);
  return true;
}

}  // namespace

const char* FileKindText(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& content) {
  content.clear();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return false;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ReadToEnd(fd.Get(), S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0, content);
}

std::string ReadRegularFile(const std::filesystem::path& path, std::string& content) {
  content.clear();
  // Opened without blocking, so that a pipe with no writer cannot hold us up
  // before it is seen to be one.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return std::string("it is ") + FileKindText(st.st_mode) + ", not a regular file";
  if (!ReadToEnd(fd.Get(), static_cast<std::size_t>(st.st_size), content)) return std::strerror(errno);
  return {};
}

}  // namespace aero

namespace aero {

std::string ReadProblem(ReadStatus status, std::string_view field) {
  switch (status) {
    case ReadStatus::kOk:
      return {};
    case ReadStatus::kMissing:
      return "the line ends before " + std::string(field);
    case ReadStatus::kNotNumber:
      return std::string(field) + " is not a number";
    case ReadStatus::kTooLarge:
      return std::string(field) + " is out of range";
  }
  return {};
}

TableReadReport ReadCountedRecords(TextReader& in, int capacity, const RecordLineReader& read_record) {
  TableReadReport report;
  long count = 0;
  ReadStatus count_status = in.ReadInt(count, 0, 32767);
  if (count_status != ReadStatus::kOk) {
    report.problems.push_back("line 1: " + ReadProblem(count_status, "the record count"));
  }
  in.SkipLine();

  int record_lines = 0;
  int beyond_capacity = 0;
  while (!in.AtEnd() && !in.OnlyBlankLinesLeft()) {
    ++record_lines;
    const int line = in.LineNumber();
    if (!in.LineHasEnd()) {
      report.problems.push_back("line " + std::to_string(line) + ": the file ends inside this record");
    } else if (report.records == capacity) {
      ++beyond_capacity;
    } else {
      std::string problem = read_record(in, report.records + 1);
      if (problem.empty()) {
        ++report.records;
      } else {
        report.problems.push_back("line " + std::to_string(line) + ": " + problem);
      }
    }
    in.SkipLine();
  }

  if (beyond_capacity > 0) {
    report.problems.push_back("more than " + std::to_string(capacity) + " records: the " +
                              std::to_string(beyond_capacity) + " after record " + std::to_string(capacity) +
                              " were not loaded");
  }
  if (count_status == ReadStatus::kOk && count != record_lines) {
    report.problems.push_back("line 1 gives " + std::to_string(count) + " records, the file holds " +
                              std::to_string(record_lines));
  }
  return report;
}

std::vector<std::string> ReadMarkedLines(std::string_view text, std::string_view magic, const std::string& not_ours,
                                         const std::function<std::string(std::string_view)>& take) {
  std::vector<std::string> problems;
  std::size_t pos = 0;
  int number = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    const bool ended = end != std::string_view::npos && !line.empty() && line.back() == '\r';
    if (ended) line.remove_suffix(1);
    if (number == 1) {
      if (line != magic) {
        problems.push_back(where + not_ours);
        return problems;
      }
      continue;
    }
    if (!ended) {
      problems.push_back(where + "cut short before its line end; left out");
      continue;
    }
    if (const std::string error = take(line); !error.empty()) problems.push_back(where + error);
  }
  if (number == 0) problems.push_back("line 1: the file is empty");
  return problems;
}

}  // namespace aero
