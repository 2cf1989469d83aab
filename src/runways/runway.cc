/*
 * Converts one runway between its twenty text columns and a typed Runway. RunwayFromFields checks
 * and reads a row, handing the two ends to ReadEnd, and RunwayFields writes the kept texts back,
 * so an accepted row comes out unchanged. Both directions rely on the same column positions, and
 * the error texts take their names from kRunwayColumns. An empty figure or flag is accepted and
 * stays unknown.
 */
#include "runways/runway.h"

#include <cmath>

#include "util/textfile.h"

namespace aero {

// The order is tied to the indexes used in RunwayFields, RunwayFromFields, ReadEnd and PutEnd;
// moving a name here alone would make errors name the wrong column.
const std::array<std::string_view, kRunwayColumnCount> kRunwayColumns{
    "id",         "airport_ref",      "airport_ident",    "length_ft",       "width_ft",
    "surface",    "lighted",          "closed",           "le_ident",        "le_latitude_deg",
    "le_longitude_deg", "le_elevation_ft", "le_heading_degT", "le_displaced_threshold_ft", "he_ident",
    "he_latitude_deg", "he_longitude_deg", "he_elevation_ft", "he_heading_degT", "he_displaced_threshold_ft",
};

namespace {

// Column positions of the fields of one end, after the identifier.
constexpr std::size_t kLowEnd = 8, kHighEnd = 14;

// An unset flag gives an empty field, which ReadFlag turns back into an unset flag.
std::string FlagText(const std::optional<bool>& flag) { return !flag ? "" : *flag ? "1" : "0"; }

// The cast matters where char is signed: a byte from 0x80 up, as in UTF-8 names, would otherwise
// be negative and count as a control character.
bool HasControl(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// A number of column `column` within [lo, hi]; false with `error` set otherwise.
bool ReadNumber(std::string_view text, std::string_view column, double lo, double hi, SourceNumber& out,
                std::string& error) {
  // Cleared first, so an empty or refused text leaves the number unknown, not holding an earlier
  // value.
  out = {};
  if (text.empty()) return true;
  double value = 0;
  // NaN has to be caught here, since both comparisons of the range check below are false for it.
  if (!ParseTextReal(text, value) || !std::isfinite(value)) {
    error = std::string(column) + " is not a number";
    return false;
  }
  if (value < lo || value > hi) {
    error = std::string(column) + " is out of range";
    return false;
  }
  out.text = std::string(text);
  out.value = value;
  return true;
}

bool ReadFlag(std::string_view text, std::string_view column, std::optional<bool>& out, std::string& error) {
  out.reset();
  if (text.empty()) return true;
  if (text != "0" && text != "1") {
    error = std::string(column) + " is neither 0 nor 1";
    return false;
  }
  out = text == "1";
  return true;
}

// `at` is the column of the end's identifier and the five figures follow it: with 14, the heading
// is column 18, he_heading_degT. The chain stops at the first figure refused, so `error` names
// that one.
bool ReadEnd(const std::array<std::string_view, kRunwayColumnCount>& f, std::size_t at, RunwayEnd& end,
             std::string& error) {
  end.ident = std::string(f[at]);
  return ReadNumber(f[at + 1], kRunwayColumns[at + 1], -90, 90, end.latitude_deg, error) &&
         ReadNumber(f[at + 2], kRunwayColumns[at + 2], -180, 180, end.longitude_deg, error) &&
         ReadNumber(f[at + 3], kRunwayColumns[at + 3], -1500, 30000, end.elevation_ft, error) &&
         ReadNumber(f[at + 4], kRunwayColumns[at + 4], 0, 360, end.heading_true, error) &&
         ReadNumber(f[at + 5], kRunwayColumns[at + 5], 0, 50000, end.displaced_threshold_ft, error);
}

void PutEnd(const RunwayEnd& end, std::size_t at, std::array<std::string, kRunwayColumnCount>& f) {
  f[at] = end.ident;
  f[at + 1] = end.latitude_deg.text;
  f[at + 2] = end.longitude_deg.text;
  f[at + 3] = end.elevation_ft.text;
  f[at + 4] = end.heading_true.text;
  f[at + 5] = end.displaced_threshold_ft.text;
}

}  // namespace

// One known item is enough: an end with a heading but no identifier still counts.
bool RunwayEnd::Present() const {
  return !ident.empty() || latitude_deg.Known() || longitude_deg.Known() || elevation_ft.Known() ||
         heading_true.Known() || displaced_threshold_ft.Known();
}

std::array<std::string, kRunwayColumnCount> RunwayFields(const Runway& r) {
  std::array<std::string, kRunwayColumnCount> f;
  f[0] = r.id;
  f[1] = r.airport_ref;
  f[2] = r.airport_ident;
  f[3] = r.length_ft.text;
  f[4] = r.width_ft.text;
  f[5] = r.surface;
  f[6] = FlagText(r.lighted);
  f[7] = FlagText(r.closed);
  PutEnd(r.low, kLowEnd, f);
  PutEnd(r.high, kHighEnd, f);
  return f;
}

std::optional<Runway> RunwayFromFields(const std::array<std::string_view, kRunwayColumnCount>& f, std::string& error) {
  // Covers the free texts too, such as surface and the identifiers, which get no other check of
  // their characters. Tabs and line ends are refused here, and the runways file depends on that.
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (HasControl(f[i])) {
      error = std::string(kRunwayColumns[i]) + " holds a control character";
      return std::nullopt;
    }
  }
  Runway r;
  r.id = std::string(f[0]);
  r.airport_ref = std::string(f[1]);
  r.airport_ident = std::string(f[2]);
  if (r.airport_ident.empty()) {
    error = "airport_ident is empty";
    return std::nullopt;
  }
  r.surface = std::string(f[5]);
  // Evaluated left to right up to the first failure: a row with a bad length and a bad flag
  // reports only length_ft.
  const bool read = ReadNumber(f[3], kRunwayColumns[3], 0, 50000, r.length_ft, error) &&
                    ReadNumber(f[4], kRunwayColumns[4], 0, 5000, r.width_ft, error) &&
                    ReadFlag(f[6], kRunwayColumns[6], r.lighted, error) &&
                    ReadFlag(f[7], kRunwayColumns[7], r.closed, error) && ReadEnd(f, kLowEnd, r.low, error) &&
                    ReadEnd(f, kHighEnd, r.high, error);
  if (!read) return std::nullopt;
  return r;
}

// Compares the identifier exactly, case included, and returns copies; an airport without runways
// gives an empty list.
std::vector<Runway> RunwaysOf(const std::vector<Runway>& runways, std::string_view airport) {
  std::vector<Runway> of;
  for (const Runway& r : runways) {
    if (r.airport_ident == airport) of.push_back(r);
  }
  return of;
}

}  // namespace aero
