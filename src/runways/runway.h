// The runways of the airports, as OurAirports' runways.csv describes them:
// one record a runway, with its two ends (the lower identifier "le", the higher
// "he"). A figure the source does not know stays unknown, never 0: a runway
// without ends or headings is kept with what it has.
//
// Every field is kept as the source wrote it ("50.0" stays "50.0"), so that a
// runway written back gives the same bytes; the numbers are read from it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aero {

// A number as its source wrote it; an empty text is not known.
struct SourceNumber {
  std::string text;
  double value = 0;  // meaningful only when the text is not empty
  bool Known() const { return !text.empty(); }
  std::optional<double> Value() const { return Known() ? std::optional<double>(value) : std::nullopt; }
};

struct RunwayEnd {
  std::string ident;  // "03", "07R", "H1"; empty when the end is not known
  SourceNumber latitude_deg, longitude_deg;  // of the threshold, north and east positive
  SourceNumber elevation_ft;
  SourceNumber heading_true;  // degrees true
  SourceNumber displaced_threshold_ft;
  // Whether the source says anything of this end.
  bool Present() const;
};

struct Runway {
  std::string id, airport_ref;  // the source's own numbers, kept for a round trip
  std::string airport_ident;    // the airport's identifier, as the waypoint database holds it
  SourceNumber length_ft, width_ft;
  std::string surface;  // the source's text: "ASP", "CON", "TURF", "ASPH-G", ...
  std::optional<bool> lighted, closed;
  RunwayEnd low, high;  // the "le" and "he" ends
};

// The columns of OurAirports' runways.csv, in its order.
inline constexpr std::size_t kRunwayColumnCount = 20;
extern const std::array<std::string_view, kRunwayColumnCount> kRunwayColumns;

// The runway as the fields of those columns.
std::array<std::string, kRunwayColumnCount> RunwayFields(const Runway& runway);

// The runway of those fields; nothing, with `error` naming the column, for an
// empty airport identifier, a number that is not one or lies outside what a
// runway can have (a heading beyond 360, a latitude beyond 90), a lighted or
// closed other than 0 or 1, or a text with a control character.
std::optional<Runway> RunwayFromFields(const std::array<std::string_view, kRunwayColumnCount>& fields,
                                       std::string& error);

// The runways of `airport` among `runways`, in their order.
std::vector<Runway> RunwaysOf(const std::vector<Runway>& runways, std::string_view airport);

}  // namespace aero
