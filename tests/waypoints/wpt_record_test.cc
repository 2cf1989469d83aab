#include <gtest/gtest.h>

#include <vector>

#include "waypoints/wpt_record.h"

namespace aero {
namespace {

WaypointRec PhoenixSky() {
  WaypointRec rec;
  rec.Ident = "KPHX";
  rec.LatDeg = 33;
  rec.LatMin = 26.0;
  rec.LonDeg = 112;
  rec.LonMin = 0.5;
  rec.MagVar = -9.6;
  rec.Elevation = 1135;
  rec.Name = "Phoenix Sky";
  rec.PatternAlt = "2100";
  rec.ComNavType = "T";
  rec.Frequency = "118.70";
  return rec;
}

// The record written out by hand from the layout: offset, then the bytes there.
WaypointBytes PhoenixSkyBytes() {
  WaypointBytes b{};
  auto put = [&b](std::size_t at, std::vector<int> bytes) {
    for (int v : bytes) b[at++] = static_cast<std::uint8_t>(v);
  };
  auto text = [&b](std::size_t at, const std::string& s) {
    b[at] = static_cast<std::uint8_t>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) b[at + 1 + i] = static_cast<std::uint8_t>(s[i]);
  };
  text(4, "KPHX");
  put(10, {33, 0});
  put(12, {0x85, 0, 0, 0, 0, 0x50});            // 26.0 = 1.625 * 2^4
  put(18, {112, 0});
  put(20, {0x80, 0, 0, 0, 0, 0});               // 0.5
  put(26, {0x84, 0x99, 0x99, 0x99, 0x99, 0x99});  // -9.6: 1.2 * 2^3, sign set
  put(32, {0x6F, 0x04});                        // 1135
  text(34, "Phoenix Sky");
  text(48, "2100");
  text(54, "T");
  text(56, "118.70");
  return b;
}

TEST(WaypointRecord, EncodesTheLayoutByteForByte) { EXPECT_EQ(EncodeWaypoint(PhoenixSky()), PhoenixSkyBytes()); }

TEST(WaypointRecord, DecodesARecordWrittenElsewhere) {
  WaypointBytes bytes = PhoenixSkyBytes();
  bytes[0] = 0x03;  // a free record's link
  bytes[10 - 1] = 0xAB;  // after the identifier's length: undefined
  WaypointRec rec = DecodeWaypoint(bytes);
  EXPECT_EQ(rec.Status, 3);
  EXPECT_NEAR(rec.MagVar, -9.6, 1e-9);
  rec.MagVar = -9.6;
  rec.Status = 0;
  EXPECT_EQ(rec, PhoenixSky());
}

TEST(WaypointRecord, OverlongTextsAreCutToTheirFields) {
  WaypointRec rec = PhoenixSky();
  rec.Ident = "ABCDEFG";
  rec.Name = "A NAME LONGER THAN THIRTEEN";
  const WaypointBytes bytes = EncodeWaypoint(rec);
  EXPECT_EQ(bytes[4], 5);
  EXPECT_EQ(bytes[34], 13);
  EXPECT_EQ(bytes[48], 4) << "the next field untouched";
  // A damaged length byte reads as the field's capacity, never beyond it.
  WaypointBytes damaged = bytes;
  damaged[54] = 200;
  EXPECT_EQ(DecodeWaypoint(damaged).ComNavType, "T");
}

TEST(WaypointRecord, ComNavLabels) {
  const std::pair<const char*, const char*> cases[] = {
      {"I", "Int   "}, {"V", "VOR   "}, {"T", "Tower "}, {"A", "ATIS  "}, {"F", "FSS   "},
      {"U", "Unicom"}, {"N", "NDB   "}, {"C", "CTAF  "}, {"", "      "}, {"v", "      "}, {" ", "      "}};
  for (const auto& [type, label] : cases) EXPECT_EQ(ComNavLabel(type), label) << "'" << type << "'";
}

}  // namespace
}  // namespace aero
