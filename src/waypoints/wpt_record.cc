/*
 * Turns a waypoint between its 64 stored bytes and a WaypointRec, and judges stored bytes for
 * damage. Encoding and decoding go through the same offsets and small text and real helpers, so a
 * change to a field's place or type has to be made in both, and in the check too. The check reads
 * the raw bytes instead of a decoded record, because decoding shortens an overlong text and would
 * hide the damage.
 */
#include "waypoints/wpt_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "store/coding.h"
#include "store/real48.h"
#include "util/format.h"

namespace aero {

namespace {


// Writes the length byte and the characters, and leaves the rest of the field untouched. "ABCDEFG"
// in a field of capacity 5 becomes the byte 5 and "ABCDE".
void PutText(std::uint8_t* out, std::string_view text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  out[0] = static_cast<std::uint8_t>(n);
  std::memcpy(out + 1, text.data(), n);
}

std::string GetText(const std::uint8_t* in, std::size_t capacity) {
  // The length byte can say up to 255; the cut keeps the read inside the field, so a stored 200 in
  // an identifier gives its 5 characters.
  const std::size_t n = std::min<std::size_t>(in[0], capacity);
  return std::string(reinterpret_cast<const char*>(in + 1), n);
}

void PutReal(std::uint8_t* out, double value) {
  const Real48 bytes = EncodeReal48(value);
  std::memcpy(out, bytes.data(), bytes.size());
}

}  // namespace

WaypointBytes EncodeWaypoint(const WaypointRec& rec) {
  // The braces zero all 64 bytes. PutText relies on this for the zeros after a short text.
  WaypointBytes out{};
  std::uint8_t* b = out.data();
  PutI32(b + wpt_offset::kStatus, rec.Status);
  PutText(b + wpt_offset::kIdent, rec.Ident, kIdentLen);
  // The cast drops the high bits without a word: 70000 would be stored as 4464. Ranges are not
  // tested here, so the caller has to bring values that fit.
  PutI16(b + wpt_offset::kLatDeg, static_cast<std::int16_t>(rec.LatDeg));
  PutReal(b + wpt_offset::kLatMin, rec.LatMin);
  PutI16(b + wpt_offset::kLonDeg, static_cast<std::int16_t>(rec.LonDeg));
  PutReal(b + wpt_offset::kLonMin, rec.LonMin);
  PutReal(b + wpt_offset::kMagVar, rec.MagVar);
  PutI16(b + wpt_offset::kElevation, static_cast<std::int16_t>(rec.Elevation));
  PutText(b + wpt_offset::kName, rec.Name, kWptNameLen);
  PutText(b + wpt_offset::kPatternAlt, rec.PatternAlt, kPatternAltLen);
  PutText(b + wpt_offset::kComNavType, rec.ComNavType, kComNavTypeLen);
  PutText(b + wpt_offset::kFrequency, rec.Frequency, kFrequencyLen);
  return out;
}

// Decodes whatever is there without judging it: degrees or minutes out of range come through as
// stored, and bytes after a text's length are dropped.
WaypointRec DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize> bytes) {
  const std::uint8_t* b = bytes.data();
  WaypointRec rec;
  rec.Status = GetI32(b + wpt_offset::kStatus);
  rec.Ident = GetText(b + wpt_offset::kIdent, kIdentLen);
  rec.LatDeg = GetI16(b + wpt_offset::kLatDeg);
  rec.LatMin = DecodeReal48(b + wpt_offset::kLatMin);
  rec.LonDeg = GetI16(b + wpt_offset::kLonDeg);
  rec.LonMin = DecodeReal48(b + wpt_offset::kLonMin);
  rec.MagVar = DecodeReal48(b + wpt_offset::kMagVar);
  rec.Elevation = GetI16(b + wpt_offset::kElevation);
  rec.Name = GetText(b + wpt_offset::kName, kWptNameLen);
  rec.PatternAlt = GetText(b + wpt_offset::kPatternAlt, kPatternAltLen);
  rec.ComNavType = GetText(b + wpt_offset::kComNavType, kComNavTypeLen);
  rec.Frequency = GetText(b + wpt_offset::kFrequency, kFrequencyLen);
  return rec;
}

namespace {

// The text field at `offset` of capacity `capacity`, or why it cannot be one.
// Only an identifier is held to printable characters: it is a key that is typed,
// while the PC shows a glyph for every byte of the other texts.
std::string TextProblem(const std::uint8_t* b, int offset, std::size_t capacity, const char* what,
                        bool printable = false) {
  const std::size_t n = b[offset];
  // This return comes before the loop, which could otherwise run on into the fields behind.
  if (n > capacity) return std::string(what) + " of " + std::to_string(n) + " characters";
  // Starts at 1 because byte 0 of the field is the length.
  for (std::size_t i = 1; printable && i <= n; ++i) {
    const std::uint8_t c = b[offset + i];
    // Bytes from 0x80 up pass, and so do blanks and lower case.
    if (c < 0x20 || c == 0x7F) return std::string(what) + " holding a control character";
  }
  return {};
}

std::string RangeProblem(double value, double low, double high, bool high_open, const char* what) {
  // An open upper end shuts out the limit itself: 60 minutes is a problem, while 90 degrees of
  // latitude is not.
  const bool in = value >= low && (high_open ? value < high : value <= high);
  if (in) return {};
  // Huge reals are damage too; their figure would only fill the line.
  const std::string figure = std::abs(value) < 1e6 ? FormatFixed(value, 0, value == std::trunc(value) ? 0 : 1) : "out of range";
  return std::string(what) + " of " + figure;
}

}  // namespace

std::string WaypointRecordProblem(std::span<const std::uint8_t, kWaypointRecSize> bytes, std::int64_t record_count) {
  const std::uint8_t* b = bytes.data();
  const std::int32_t status = GetI32(b + wpt_offset::kStatus);
  if (status != 0) {
    // -1 and the numbers of data records are sound links; record 0 is the header. In a file of 10
    // records, 1 to 9 pass and 10 does not. The other fields of a free record are not looked at.
    if (status == -1 || (status >= 1 && status < record_count)) return {};
    return "a free record whose link " + std::to_string(status) + " lies outside the file";
  }
  // All the checks run before one is chosen, and the order here decides which problem is told when
  // there are several. The empty identifier has its own test because TextProblem accepts a length
  // of 0.
  const std::string problems[] = {
      b[wpt_offset::kIdent] == 0 ? std::string("an empty identifier")
                                 : TextProblem(b, wpt_offset::kIdent, kIdentLen, "an identifier", true),
      TextProblem(b, wpt_offset::kName, kWptNameLen, "a name"),
      TextProblem(b, wpt_offset::kPatternAlt, kPatternAltLen, "a pattern altitude"),
      TextProblem(b, wpt_offset::kComNavType, kComNavTypeLen, "a com/nav type"),
      TextProblem(b, wpt_offset::kFrequency, kFrequencyLen, "a frequency"),
      RangeProblem(GetI16(b + wpt_offset::kLatDeg), 0, 90, false, "latitude degrees"),
      RangeProblem(DecodeReal48(b + wpt_offset::kLatMin), 0, 60, true, "latitude minutes"),
      RangeProblem(GetI16(b + wpt_offset::kLonDeg), 0, 180, false, "longitude degrees"),
      RangeProblem(DecodeReal48(b + wpt_offset::kLonMin), 0, 60, true, "longitude minutes"),
      RangeProblem(DecodeReal48(b + wpt_offset::kMagVar), -kMaxMagVar, kMaxMagVar, false, "a magnetic variation"),
      RangeProblem(GetI16(b + wpt_offset::kElevation), -250, 14000, false, "an elevation"),
  };
  for (const std::string& problem : problems) {
    if (!problem.empty()) return problem;
  }
  return {};
}

std::string ComNavLabel(std::string_view type) {
  // Turns away the empty text before type[0] is read. Every result is six characters wide, so one
  // label written over another covers it.
  if (type.size() != 1) return "      ";
  switch (type[0]) {
    case 'I': return "Int   ";
    case 'V': return "VOR   ";
    case 'T': return "Tower ";
    case 'A': return "ATIS  ";
    case 'F': return "FSS   ";
    case 'U': return "Unicom";
    case 'N': return "NDB   ";
    case 'C': return "CTAF  ";
    default: return "      ";
  }
}

}  // namespace aero
