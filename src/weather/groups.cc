/*
 * Decodes single groups of METAR and TAF reports into typed values and puts weather codes into
 * words. The readers check length, fixed letters and number ranges and give nothing on a mismatch,
 * so a caller can try one after another on the same text. TakeConditionGroup does this for wind,
 * visibility, weather and sky, and uses what the Conditions already hold to decide what may still
 * be accepted. The readers know no month or year; turning day and hour into a moment is left to
 * the report decoder.
 */
#include "weather/groups.h"

#include <algorithm>
#include <array>
#include <utility>

namespace aero {

namespace {

constexpr double kMetresPerStatuteMile = 1609.344;
constexpr int kTenKilometres = 10000;  // what 9999 stands for: this or more

// The `count` digits of `text` at `at` as a number; nothing when one is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Text that is too short counts as a mismatch, so callers need not check the length first. A
  // count of 0 yields 0, not nothing, which is why callers with variable lengths test for empty
  // text themselves.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t k = at; k < at + count; ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    value = value * 10 + (text[k] - '0');
  }
  return value;
}

// A temperature "12" or "M04", degrees C.
std::optional<int> Celsius(std::string_view text) {
  const bool minus = !text.empty() && text[0] == 'M';
  // Exactly two digits, with M as the only sign: "M04" gives -4, while "4" and "-04" are refused.
  if (text.size() != (minus ? 3u : 2u)) return std::nullopt;
  const auto value = Digits(text, minus ? 1 : 0, 2);
  if (!value) return std::nullopt;
  return minus ? -*value : *value;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kDescriptors{{
    {"MI", "shallow"}, {"BC", "patches of"}, {"PR", "partial"}, {"DR", "low drifting"},
    {"BL", "blowing"}, {"SH", "showers"}, {"TS", "thunderstorm"}, {"FZ", "freezing"},
}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kPhenomena{{
    {"DZ", "drizzle"}, {"RA", "rain"}, {"SN", "snow"}, {"SG", "snow grains"}, {"IC", "ice crystals"},
    {"PL", "ice pellets"}, {"GR", "hail"}, {"GS", "small hail"}, {"UP", "unknown precipitation"},
    {"BR", "mist"}, {"FG", "fog"}, {"FU", "smoke"}, {"VA", "volcanic ash"}, {"DU", "dust"},
    {"SA", "sand"}, {"HZ", "haze"}, {"PY", "spray"}, {"PO", "dust whirls"}, {"SQ", "squalls"},
    {"FC", "funnel cloud"}, {"SS", "sandstorm"},
}};
// Not in kPhenomena, so a lookup there misses it; both the parser and WeatherWords have to test
// for it separately.
constexpr std::string_view kDustStorm = "DS";

// Linear search that returns an empty view for an unknown code. Callers use that as "not found",
// so no table entry may have empty words.
template <std::size_t N>
std::string_view Lookup(const std::array<std::pair<std::string_view, std::string_view>, N>& table,
                        std::string_view code) {
  for (const auto& [key, words] : table) {
    if (key == code) return words;
  }
  return {};
}

// Visibility "10SM", "1/2SM", "M1/4SM", "P6SM" (or, with `whole`, the "1/2SM" of
// "1 1/2SM"): miles, or nothing.
std::optional<Visibility> ParseMilesGroup(std::string_view group, int whole = 0) {
  if (group.size() < 3 || group.substr(group.size() - 2) != "SM") return std::nullopt;
  std::string_view number = group.substr(0, group.size() - 2);
  Visibility v;
  // The M or P is accepted only without a whole part in front; "1 M1/2SM" is not a visibility.
  if (whole == 0 && !number.empty() && (number[0] == 'M' || number[0] == 'P')) {
    (number[0] == 'M' ? v.less_than : v.more_than) = true;
    number.remove_prefix(1);
  }
  const std::size_t slash = number.find('/');
  if (slash == std::string_view::npos) {
    // After a separate whole part only a fraction may follow, so "1 2SM" is not joined. The empty
    // test catches "MSM", where nothing is left after the prefix and Digits would answer 0.
    const auto miles = number.size() <= 2 && whole == 0 ? Digits(number, 0, number.size()) : std::nullopt;
    if (!miles || number.empty()) return std::nullopt;
    v.statute_miles = *miles;
  } else {
    const auto top = Digits(number, 0, slash), bottom = Digits(number, slash + 1, number.size() - slash - 1);
    if (slash == 0 || slash + 1 == number.size() || !top || !bottom) return std::nullopt;
    // The list of denominators also keeps 0 out of the division below.
    if (*bottom != 2 && *bottom != 4 && *bottom != 8 && *bottom != 16) return std::nullopt;
    if (*top < 1 || *top >= *bottom) return std::nullopt;
    // "1/2SM" with a whole part of 1 gives 1.5; "M1/4SM" gives 0.25 with less_than set.
    v.statute_miles = whole + static_cast<double>(*top) / *bottom;
  }
  v.text = std::string(group);
  return v;
}

// Any four digits pass. "0800" becomes about 0.50 statute miles; "9999" keeps that figure in
// metres but is converted as 10000 m, about 6.21 miles, with more_than set.
std::optional<Visibility> ParseMetresGroup(std::string_view group) {
  const auto metres = group.size() == 4 ? Digits(group, 0, 4) : std::nullopt;
  if (!metres) return std::nullopt;
  Visibility v;
  v.metres = *metres;
  v.more_than = *metres == 9999;
  v.statute_miles = (v.more_than ? kTenKilometres : *metres) / kMetresPerStatuteMile;
  v.text = std::string(group);
  return v;
}

// dddVddd.
bool ReadVariableRange(std::string_view group, Wind& wind) {
  const auto from = group.size() == 7 && group[3] == 'V' ? Digits(group, 0, 3) : std::nullopt;
  const auto to = from ? Digits(group, 4, 3) : std::nullopt;
  // The wind is written only after both ends have passed, so a refused group leaves it untouched.
  // The ends need not ascend: "350V020" runs through north.
  if (!to || *from > 360 || *to > 360) return false;
  wind.varies_from = *from;
  wind.varies_to = *to;
  return true;
}

// BKN///, OVC///CB, VV///, //////TCU: a layer that may be the ceiling, its height not given.
bool IsUnmeasuredCeiling(std::string_view group) {
  const std::size_t at = group.substr(0, 2) == "VV" ? 2 : 3;
  // The min matters for groups shorter than the cover code, as substr throws when it starts past
  // the end.
  const std::string_view cover = group.substr(0, at), rest = group.substr(std::min(at, group.size()));
  // FEW and SCT are left out because CeilingFt does not count them as a ceiling.
  if (cover != "BKN" && cover != "OVC" && cover != "VV" && cover != "///") return false;
  return rest == "///" || rest == "///CB" || rest == "///TCU" || rest == "//////";
}

bool IsClearSkyWord(std::string_view group) {
  return group == "SKC" || group == "CLR" || group == "NSC" || group == "NCD";
}

}  // namespace

// Days up to 31 pass whatever the month; IssueTimeBy later finds a month that has the day. Hour 24
// is refused here, unlike in period groups.
std::optional<DayTimeGroup> ParseIssueGroup(std::string_view group) {
  if (group.size() != 7 || group[6] != 'Z') return std::nullopt;
  const auto day = Digits(group, 0, 2), hour = Digits(group, 2, 2), minute = Digits(group, 4, 2);
  if (!day || !hour || !minute || *day < 1 || *day > 31 || *hour > 23 || *minute > 59) return std::nullopt;
  return DayTimeGroup{*day, *hour, *minute};
}

std::optional<DayTimeGroup> ParseFromGroup(std::string_view group) {
  if (group.size() != 8 || group.substr(0, 2) != "FM") return std::nullopt;
  const auto day = Digits(group, 2, 2), hour = Digits(group, 4, 2), minute = Digits(group, 6, 2);
  if (!day || !hour || !minute || *day < 1 || *day > 31 || *hour > 23 || *minute > 59) return std::nullopt;
  return DayTimeGroup{*day, *hour, *minute};
}

// "1218/1324" runs from the 12th at 18 to the end of the 13th. Whether the end follows the start
// is checked in ReadPeriod. ReadHead also uses a match here to tell a TAF from an observation, so
// loosening the pattern would change how reports are classified.
std::optional<PeriodGroup> ParsePeriodGroup(std::string_view group) {
  if (group.size() != 9 || group[4] != '/') return std::nullopt;
  const auto d1 = Digits(group, 0, 2), h1 = Digits(group, 2, 2), d2 = Digits(group, 5, 2), h2 = Digits(group, 7, 2);
  if (!d1 || !h1 || !d2 || !h2) return std::nullopt;
  if (*d1 < 1 || *d1 > 31 || *d2 < 1 || *d2 > 31 || *h1 > 24 || *h2 > 24) return std::nullopt;
  return PeriodGroup{*d1, *h1, *d2, *h2};
}

// ReadObservation tries this before visibility. "1/2SM" still gets through to the visibility
// reader, because a temperature needs two digits before the slash.
std::optional<TemperatureGroup> ParseTemperatureGroup(std::string_view group) {
  const std::size_t slash = group.find('/');
  if (slash == std::string_view::npos || group.find('/', slash + 1) != std::string_view::npos) return std::nullopt;
  const auto temperature = Celsius(group.substr(0, slash));
  if (!temperature) return std::nullopt;
  TemperatureGroup t{*temperature, std::nullopt};
  if (slash + 1 < group.size()) {
    t.dewpoint = Celsius(group.substr(slash + 1));
    // An unreadable dewpoint rejects the whole group; only a missing one, as in "M02/", leaves the
    // temperature standing alone.
    if (!t.dewpoint) return std::nullopt;
  }
  return t;
}

std::optional<Altimeter> ParseAltimeterGroup(std::string_view group) {
  const auto digits = group.size() == 5 ? Digits(group, 1, 4) : std::nullopt;
  if (!digits) return std::nullopt;
  // Settings no sea-level pressure has come near are a damaged group, kept raw.
  if (group[0] == 'A' && *digits >= 2500 && *digits <= 3300) return Altimeter{*digits / 100.0, false};
  if (group[0] == 'Q' && *digits >= 850 && *digits <= 1100) return Altimeter{static_cast<double>(*digits), true};
  return std::nullopt;
}

// Traced for "21015G25KT": the unit is cut off, 210 is the direction, the G at position 5 ends the
// speed 15, and 25 is the gust. Speeds stay in the unit reported; "09008MPS" stores 8, and SpeedKt
// makes about 15.6 knots of it.
std::optional<Wind> ParseWindGroup(std::string_view group) {
  Wind w;
  if (group.size() >= 2 && group.substr(group.size() - 2) == "KT") {
    group.remove_suffix(2);
  } else if (group.size() >= 3 && group.substr(group.size() - 3) == "MPS") {
    group.remove_suffix(3);
    w.metres_per_second = true;
  } else {
    return std::nullopt;
  }
  if (group.substr(0, 3) == "VRB") {
    w.variable = true;
  } else {
    const auto direction = Digits(group, 0, 3);
    if (!direction || *direction > 360) return std::nullopt;
    w.direction = *direction;
  }
  const std::size_t g = group.find('G');
  // The first three characters are known to be digits or VRB by now, so a G cannot stand before
  // position 3 and the subtraction cannot wrap around.
  const std::string_view speed = group.substr(3, g == std::string_view::npos ? std::string_view::npos : g - 3);
  const auto value = speed.size() == 2 || speed.size() == 3 ? Digits(speed, 0, speed.size()) : std::nullopt;
  if (!value) return std::nullopt;
  w.speed = *value;
  if (g != std::string_view::npos) {
    const std::string_view gust = group.substr(g + 1);
    const auto gust_value = gust.size() == 2 || gust.size() == 3 ? Digits(gust, 0, gust.size()) : std::nullopt;
    // A gust no stronger than the steady speed makes the group invalid.
    if (!gust_value || *gust_value <= w.speed) return std::nullopt;
    w.gust = *gust_value;
  }
  return w;
}

std::optional<WeatherGroup> ParseWeatherGroup(std::string_view group) {
  WeatherGroup w;
  // Copied before the prefixes are cut off, so the text stays complete.
  w.text = std::string(group);
  if (!group.empty() && (group[0] == '-' || group[0] == '+')) {
    w.intensity = group[0];
    group.remove_prefix(1);
  } else if (group.substr(0, 2) == "VC") {
    w.vicinity = true;
    group.remove_prefix(2);
  }
  if (group.size() >= 2 && !Lookup(kDescriptors, group.substr(0, 2)).empty()) {
    w.descriptor = std::string(group.substr(0, 2));
    group.remove_prefix(2);
  }
  // Takes the codes in pairs. A fifth code or an odd letter remains in the group and gets it
  // refused after the loop.
  while (group.size() >= 2 && w.phenomena.size() < 4) {
    const std::string_view code = group.substr(0, 2);
    if (Lookup(kPhenomena, code).empty() && code != kDustStorm) return std::nullopt;
    w.phenomena.emplace_back(code);
    group.remove_prefix(2);
  }
  if (!group.empty()) return std::nullopt;
  // A descriptor stands alone only as a thunderstorm, or showers in the vicinity.
  if (w.phenomena.empty() && w.descriptor != "TS" && !(w.vicinity && w.descriptor == "SH")) return std::nullopt;
  return w;
}

std::optional<SkyLayer> ParseSkyGroup(std::string_view group) {
  SkyLayer layer;
  std::size_t at = 3;
  if (group.substr(0, 2) == "VV") {
    layer.cover = Cover::kVertical;
    at = 2;
  } else if (group.substr(0, 3) == "FEW") {
    layer.cover = Cover::kFew;
  } else if (group.substr(0, 3) == "SCT") {
    layer.cover = Cover::kScattered;
  } else if (group.substr(0, 3) == "BKN") {
    layer.cover = Cover::kBroken;
  } else if (group.substr(0, 3) == "OVC") {
    layer.cover = Cover::kOvercast;
  } else {
    return std::nullopt;
  }
  // Heights are in hundreds of feet: "BKN100CB" gives 10000 ft. "BKN///" fails here and is picked
  // up by IsUnmeasuredCeiling instead.
  const auto hundreds = Digits(group, at, 3);
  if (!hundreds) return std::nullopt;
  layer.height_ft = *hundreds * 100;
  // Cannot throw: the three digits just read prove the group reaches this far. A vertical
  // visibility may carry no cloud type.
  const std::string_view cloud = group.substr(at + 3);
  if (!cloud.empty() && (layer.cover == Cover::kVertical || (cloud != "CB" && cloud != "TCU"))) return std::nullopt;
  layer.cloud = std::string(cloud);
  return layer;
}

// Joins intensity, descriptor and phenomena in that order: "+TSRA" reads "heavy thunderstorm
// rain".
std::string WeatherWords(const WeatherGroup& group) {
  std::string words = group.intensity == '-' ? "light" : group.intensity == '+' ? "heavy" : "";
  const auto add = [&words](std::string_view more) { words += (words.empty() ? "" : " ") + std::string(more); };
  if (group.vicinity) add("in the vicinity");
  if (!group.descriptor.empty()) add(Lookup(kDescriptors, group.descriptor));
  for (const std::string& code : group.phenomena) {
    if (code == "FC" && group.intensity == '+') {
      // Replaces the words instead of adding to them, as "+FC" is a term of its own and not a
      // heavy funnel cloud.
      words = "tornado or waterspout";
      continue;
    }
    add(code == kDustStorm ? std::string_view("duststorm") : Lookup(kPhenomena, code));
  }
  return words;
}

// Wind and visibility are taken once, while weather and sky layers accumulate. A failed attempt
// assigns an empty optional to a field that was empty anyway, so nothing is lost by trying.
std::size_t TakeConditionGroup(const std::vector<std::string>& groups, std::size_t i, Conditions& c) {
  const std::string& group = groups[i];
  if (!c.wind) {
    if ((c.wind = ParseWindGroup(group))) return 1;
  } else if (!c.wind->varies_from && ReadVariableRange(group, *c.wind)) {
    return 1;
  }
  if (!c.visibility) {
    if (group == "CAVOK" && !c.sky_reported) {
      // CAVOK answers visibility and sky together. Filling clear_sky also makes later cloud layers
      // be refused.
      c.cavok = true;
      c.visibility = Visibility{kTenKilometres / kMetresPerStatuteMile, 9999, false, true, group};
      c.sky_reported = true;
      c.clear_sky = group;
      return 1;
    }
    const auto whole = group.size() == 1 ? Digits(group, 0, 1) : std::nullopt;
    // A lone digit counts only when the next group completes it: "1" and "1/2SM" are taken as 1.5
    // miles and two groups. Otherwise the digit falls through and stays raw.
    if (whole && *whole > 0 && i + 1 < groups.size()) {
      if (auto v = ParseMilesGroup(groups[i + 1], *whole)) {
        v->text = group + " " + groups[i + 1];
        c.visibility = std::move(v);
        return 2;
      }
    }
    if ((c.visibility = ParseMilesGroup(group)) || (c.visibility = ParseMetresGroup(group))) return 1;
  }
  if (auto w = ParseWeatherGroup(group)) {
    c.weather.push_back(std::move(*w));
    return 1;
  }
  if (group == "NSW" && !c.no_significant_weather) {
    c.no_significant_weather = true;
    return 1;
  }
  if (IsClearSkyWord(group) && !c.sky_reported) {
    c.sky_reported = true;
    c.clear_sky = group;
    return 1;
  }
  // Layers are refused after a clear-sky word, and such a word is refused after a layer, so the
  // two do not contradict each other.
  if (auto layer = ParseSkyGroup(group); layer && c.clear_sky.empty()) {
    c.sky_reported = true;
    c.sky.push_back(std::move(*layer));
    return 1;
  }
  // The group itself stays raw. Layers come lowest first: one above a ceiling given leaves it the ceiling.
  if (IsUnmeasuredCeiling(group) && !CeilingFt(c)) c.ceiling_unmeasured = true;
  // With 0 the callers file the group under unknown and step on by one themselves.
  return 0;
}

}  // namespace aero
