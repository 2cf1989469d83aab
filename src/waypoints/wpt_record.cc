/*
 * Turns a waypoint record into its 64 stored bytes and back. EncodeWaypoint and DecodeWaypoint go
 * through the same fields at the same wpt_offset positions and share no state, so a field changed
 * in one must be changed in the other. ComNavLabel stands apart and only words a type letter for
 * display.
 */
#include "waypoints/wpt_record.h"

#include <algorithm>
#include <cstring>

#include "store/coding.h"
#include "store/real48.h"

namespace aero {

namespace {


// Writes the length byte and the characters but nothing after them, so the caller must supply
// zeroed bytes. "ABCDEFG" with capacity 5 stores 5 and "ABCDE".
void PutText(std::uint8_t* out, std::string_view text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  out[0] = static_cast<std::uint8_t>(n);
  std::memcpy(out + 1, text.data(), n);
}

// The limit keeps the read inside the field: a length byte of 200 in Ident gives five characters
// and does not run on into LatDeg.
std::string GetText(const std::uint8_t* in, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(in[0], capacity);
  return std::string(reinterpret_cast<const char*>(in + 1), n);
}

void PutReal(std::uint8_t* out, double value) {
  const Real48 bytes = EncodeReal48(value);
  std::memcpy(out, bytes.data(), bytes.size());
}

}  // namespace

WaypointBytes EncodeWaypoint(const WaypointRec& rec) {
  // Zeroed first, because PutText leaves the tail of a short text untouched; equal records thus
  // give equal bytes.
  WaypointBytes out{};
  std::uint8_t* b = out.data();
  PutI32(b + wpt_offset::kStatus, rec.Status);
  PutText(b + wpt_offset::kIdent, rec.Ident, kIdentLen);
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

std::string ComNavLabel(std::string_view type) {
  // The length is tested before the first character is read, so an empty type gives blanks too.
  // Letters match in upper case only.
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
