#include "waypoints/wpt_record.h"

#include <algorithm>
#include <cstring>

#include "store/coding.h"
#include "store/real48.h"

namespace aero {

namespace {

namespace offset {
constexpr int kStatus = 0, kIdent = 4, kLatDeg = 10, kLatMin = 12, kLonDeg = 18, kLonMin = 20;
constexpr int kMagVar = 26, kElevation = 32, kName = 34, kPatternAlt = 48, kComNavType = 54;
constexpr int kFrequency = 56;
}  // namespace offset

void PutText(std::uint8_t* out, std::string_view text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  out[0] = static_cast<std::uint8_t>(n);
  std::memcpy(out + 1, text.data(), n);
}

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
  WaypointBytes out{};
  std::uint8_t* b = out.data();
  PutI32(b + offset::kStatus, rec.Status);
  PutText(b + offset::kIdent, rec.Ident, kIdentLen);
  PutI16(b + offset::kLatDeg, static_cast<std::int16_t>(rec.LatDeg));
  PutReal(b + offset::kLatMin, rec.LatMin);
  PutI16(b + offset::kLonDeg, static_cast<std::int16_t>(rec.LonDeg));
  PutReal(b + offset::kLonMin, rec.LonMin);
  PutReal(b + offset::kMagVar, rec.MagVar);
  PutI16(b + offset::kElevation, static_cast<std::int16_t>(rec.Elevation));
  PutText(b + offset::kName, rec.Name, kWptNameLen);
  PutText(b + offset::kPatternAlt, rec.PatternAlt, kPatternAltLen);
  PutText(b + offset::kComNavType, rec.ComNavType, kComNavTypeLen);
  PutText(b + offset::kFrequency, rec.Frequency, kFrequencyLen);
  return out;
}

WaypointRec DecodeWaypoint(std::span<const std::uint8_t, kWaypointRecSize> bytes) {
  const std::uint8_t* b = bytes.data();
  WaypointRec rec;
  rec.Status = GetI32(b + offset::kStatus);
  rec.Ident = GetText(b + offset::kIdent, kIdentLen);
  rec.LatDeg = GetI16(b + offset::kLatDeg);
  rec.LatMin = DecodeReal48(b + offset::kLatMin);
  rec.LonDeg = GetI16(b + offset::kLonDeg);
  rec.LonMin = DecodeReal48(b + offset::kLonMin);
  rec.MagVar = DecodeReal48(b + offset::kMagVar);
  rec.Elevation = GetI16(b + offset::kElevation);
  rec.Name = GetText(b + offset::kName, kWptNameLen);
  rec.PatternAlt = GetText(b + offset::kPatternAlt, kPatternAltLen);
  rec.ComNavType = GetText(b + offset::kComNavType, kComNavTypeLen);
  rec.Frequency = GetText(b + offset::kFrequency, kFrequencyLen);
  return rec;
}

std::string ComNavLabel(std::string_view type) {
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
