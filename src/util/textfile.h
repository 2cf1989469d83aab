// The small text-file reader and writer of the table files (aircraft, weight and
// balance, stored routings).
//
// The files are lines ended by CR LF: a count on line 1, then one record a line with
// fixed-width numbers. The reader gives the reads a Pascal text file offers: an
// integer, a real, n characters, skip the rest of the line, and "at end" on the end
// of the data or on a Ctrl-Z (code 26). Unlike Pascal, a number is looked for on the
// current line only: a line that ends before its last number is reported as short
// instead of silently taking the numbers of the next line, so that a damaged file is
// recognised and never read past the record it belongs to.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <functional>
#include <string_view>
#include <vector>

namespace aero {

inline constexpr char kCtrlZ = 26;

enum class ReadStatus {
  kOk,
  kMissing,    // the line (or the file) ended before the value
  kNotNumber,  // the text there does not read as a number
  kTooLarge,   // an integer outside the range the caller allows
};

class TextReader {
 public:
  explicit TextReader(std::string content) : data_(std::move(content)) {}

  // End of the data, or a Ctrl-Z at the read position.
  bool AtEnd() const;
  // Whether the current line ends in a line end (LF, CR LF, or a CR with more
  // after it) or a Ctrl-Z. Our writer ends every line with CR LF, so a last line
  // without one was cut: by a crash, a full disk or a copy that stopped short.
  bool LineHasEnd() const;
  // 1-based number of the line the read position is on.
  int LineNumber() const { return line_; }

  // The next n characters of the current line, fewer when the line ends sooner.
  std::string ReadChars(std::size_t n);
  // Skips blanks and tabs, then reads the characters up to the next blank, control
  // character or end as a number. On failure the position is after the bad text.
  ReadStatus ReadReal(double& value);
  ReadStatus ReadInt(long& value, long lo, long hi);
  // Moves to the start of the next line.
  void SkipLine();
  // True when nothing but blanks, tabs and line ends remain (before any Ctrl-Z).
  bool OnlyBlankLinesLeft() const;

 private:
  bool IsLineEndAt(std::size_t pos) const;
  std::string NextWord();

  std::string data_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Text of a number as the Pascal reader accepts it: optional sign, digits with an
// optional point and fraction, an optional exponent. False for anything else, and
// for a value that does not fit a double.
bool ParseTextReal(std::string_view text, double& value);

// What a loader found in a table file of the form "count on line 1, then one
// record a line".
struct TableReadReport {
  int records = 0;                    // valid records now in slots 1..records
  std::vector<std::string> problems;  // "line 4: climb GPH is not a number", ...
};

// Reads one record line into `slot` (the position is at its first character) and
// returns "" when it is valid, otherwise what is wrong with it. It must leave the
// slot's content unspecified only when it reports a problem.
using RecordLineReader = std::function<std::string(TextReader& in, int slot)>;

// Reads the count on line 1 and the record lines after it into slots 1..capacity.
// A damaged record line is reported and skipped, so that the valid records after
// it still load; a last line cut before its line end is reported and left out,
// since its last number may be cut too (3110 read as 31); lines beyond the capacity are counted, never read into a slot.
// A count that disagrees with the record lines is reported; the records actually
// read are what the table holds, so a save keeps every record that was found.
TableReadReport ReadCountedRecords(TextReader& in, int capacity, const RecordLineReader& read_record);

// The text of a read failure of one field: "the line ends before <field>",
// "<field> is not a number", "<field> is out of range".
std::string ReadProblem(ReadStatus status, std::string_view field);

// Builds the content of a table file: every line ends in CR LF.
class TextWriter {
 public:
  void Line(std::string_view text);
  const std::string& Content() const { return content_; }

 private:
  std::string content_;
};

// Number right-aligned in `width` with `decimals`, preceded by at least one blank:
// a number whose text fills its width gets an extra blank in front, so that a reader
// that splits on blanks always finds the boundary.
std::string SeparatedFixed(double value, int width, int decimals);

// What a file that is not a regular one is, for a message: "a directory", "a
// pipe (FIFO)", "a device", "a socket" or "not a regular file".
const char* FileKindText(mode_t mode);

// Reads a whole file into `content`; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& content);
// The same for a source that must be a regular file: a pipe, a device or a
// directory is refused without reading from it (a FIFO would block for ever,
// /dev/zero never end). Empty on success, else the reason.
std::string ReadRegularFile(const std::filesystem::path& path, std::string& content);

// A text file of our own kept one record a line: a first line `magic`, then
// lines ended by CR LF. `take` is given each whole line after the first and
// returns why it cannot be read ("" when it was taken). The problems, each
// "line N: ...": a first line that is not `magic` (`not_ours` says what the file
// should be; nothing more is read), a last line cut short before its line end,
// the lines `take` refused, an empty file.
std::vector<std::string> ReadMarkedLines(std::string_view text, std::string_view magic, const std::string& not_ours,
                                         const std::function<std::string(std::string_view)>& take);

}  // namespace aero
