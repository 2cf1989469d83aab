#include "winds/forecast_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>

#include "util/format.h"
#include "winds/forecast_input.h"
#include "winds/forecast_limits.h"

namespace aero {
namespace {

constexpr const char* kMagic = "AEROSCRIBE WINDS 2";
constexpr const char* kEol = "\r\n";

std::string IsoTime(std::time_t t) {
  std::string text = UtcText(t);  // "2026-12-25 18:00Z"
  text[10] = 'T';
  return text;
}

std::string GroupToken(const FbGroup& g) {
  if (!g.present) return "-";
  std::string token = g.light_variable ? std::string("LV") : std::to_string(g.direction);
  token += "/" + std::to_string(g.speed) + "/" + (g.has_temp ? std::to_string(g.temp_c) : std::string("x"));
  return token;
}

void AppendValue(std::string& out, float v) {
  if (std::isnan(v)) {
    out += " *";
    return;
  }
  char text[64];
  const int n = std::snprintf(text, sizeof text, " %.2f", static_cast<double>(v));
  out.append(text, std::min<std::size_t>(n, sizeof text - 1));
}

// A file's name on its FILE line: a control character would break the line.
std::string FileLineName(std::string name) {
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return name;
}

// Reads the file line by line, each split into blank-separated words.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  std::vector<std::string_view> Next() {
    if (pos_ >= text_.size()) {
      throw WindsError(std::string(kWindsFileName) + " ends too soon, after line " + std::to_string(number_));
    }
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    ++number_;
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == ' ') ++i;
      const std::size_t b = i;
      while (i < line.size() && line[i] != ' ') ++i;
      if (i > b) words.push_back(line.substr(b, i - b));
    }
    return words;
  }
  // The next line, which must begin with `key` and have `count` words after it (-1: any).
  std::vector<std::string_view> Expect(std::string_view key, int count = -1) {
    auto words = Next();
    if (words.empty() || words[0] != key) Fail("no " + std::string(key) + " line");
    if (count >= 0 && static_cast<int>(words.size()) != count + 1) Fail("the " + std::string(key) + " line is damaged");
    return words;
  }
  [[noreturn]] void Fail(const std::string& why) const {
    throw WindsError(std::string(kWindsFileName) + " line " + std::to_string(number_) + ": " + why);
  }
  std::string_view Peek() const {
    if (pos_ >= text_.size()) return {};
    std::size_t end = text_.find_first_of(" \r\n", pos_);
    return text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
  }
  double Number(std::string_view word) const {
    double v = 0;
    const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v)) {
      Fail("'" + std::string(word) + "' is not a number");
    }
    return v;
  }
  long Whole(std::string_view word, long lo, long hi) const {
    long v = 0;
    const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size() || v < lo || v > hi) {
      Fail("'" + std::string(word) + "' is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return v;
  }
  std::time_t Time(std::string_view word) const {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    char z = 0;
    const std::string w(word);
    if (std::sscanf(w.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &z) != 6 || z != 'Z' || mo < 1 ||
        mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59) {
      Fail("'" + w + "' is not a time YYYY-MM-DDTHH:MMZ");
    }
    return UtcSeconds(y, mo, d, h, mi);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// What the forecasts read so far leave of the limits of all kept together.
struct Budget {
  long stations = kMaxStations;
  std::size_t grid_values = kMaxGridValues;
  std::size_t files = kMaxForecastFiles;
};

FbGroup ParseGroup(const Lines& in, std::string_view token) {
  FbGroup g;
  if (token == "-") return g;
  const std::size_t a = token.find('/'), b = token.rfind('/');
  if (a == std::string_view::npos || a == b) in.Fail("the group '" + std::string(token) + "' is damaged");
  g.present = true;
  const std::string_view dir = token.substr(0, a), speed = token.substr(a + 1, b - a - 1), temp = token.substr(b + 1);
  g.light_variable = dir == "LV";
  if (!g.light_variable) g.direction = static_cast<int>(in.Whole(dir, 0, 360));
  g.speed = static_cast<int>(in.Whole(speed, 0, 199));
  g.has_temp = temp != "x";
  if (g.has_temp) g.temp_c = static_cast<int>(in.Whole(temp, -99, 99));
  return g;
}

void ParseStations(Lines& in, Forecast& f, Budget& budget) {
  const auto head = in.Expect("STATIONS", 1);
  const long count = in.Whole(head[1], 1, kMaxStations);
  if (count > budget.stations) {
    in.Fail("with the forecasts before it, more stations than the forecasts kept together hold (" +
            std::to_string(kMaxStations) + ")");
  }
  budget.stations -= count;
  for (long s = 0; s < count; ++s) {
    const auto w = in.Next();
    if (w.size() != 5 + kFbLevels.size()) in.Fail("a damaged station line");
    FbStation st;
    st.ident = std::string(w[0]);
    st.placed_by = std::string(w[1]);
    st.lat = in.Number(w[2]);
    st.lon = in.Number(w[3]);
    if (std::fabs(st.lat) > 90 || std::fabs(st.lon) > 180) in.Fail("a station's position is damaged");
    st.elevation = static_cast<int>(in.Whole(w[4], -2000, 30000));
    for (std::size_t k = 0; k < kFbLevels.size(); ++k) st.groups[k] = ParseGroup(in, w[5 + k]);
    f.stations.push_back(std::move(st));
  }
}

// Whole hPa that a forecast can have, from the highest pressure down, and no
// more of them than the grid can hold.
void ParseLevels(Lines& in, GribGrid& g, Budget& budget) {
  const auto levels = in.Expect("LEVELS");
  if (levels.size() < 2) in.Fail("no levels");
  const long count = in.Whole(levels[1], 1, kMaxLevels);
  if (static_cast<long>(levels.size()) != count + 2) in.Fail("the LEVELS line is damaged");
  if (const std::string why = GridSizeProblem(g.nlat, g.nlon, static_cast<std::size_t>(count)); !why.empty()) {
    in.Fail(why);
  }
  const std::size_t points = static_cast<std::size_t>(g.nlat) * static_cast<std::size_t>(g.nlon) * count;
  if (points > budget.grid_values) {
    in.Fail("with the forecasts before it, more grid points than the forecasts kept together hold (" +
            std::to_string(kMaxGridValues) + ")");
  }
  budget.grid_values -= points;
  for (long k = 0; k < count; ++k) {
    const std::string_view word = levels[2 + k];
    const double hpa = in.Number(word);
    if (!PlausibleLevel(hpa)) {
      in.Fail("'" + std::string(word) + "' is no level: whole hPa from " + std::to_string(kLowestLevelHpa) + " to " +
              std::to_string(kHighestLevelHpa));
    }
    if (!g.levels_hpa.empty() && hpa >= g.levels_hpa.back()) {
      in.Fail("the levels are out of order: " + FormatFixed(hpa, 0, 0) + " hPa after " +
              FormatFixed(g.levels_hpa.back(), 0, 0) + " hPa");
    }
    g.levels_hpa.push_back(hpa);
  }
}

void ParseGrid(Lines& in, Forecast& f, Budget& budget) {
  GribGrid& g = f.grid;
  const auto grid = in.Expect("GRID", 6);
  g.nlat = static_cast<int>(in.Whole(grid[1], 2, kMaxGridRows));
  g.nlon = static_cast<int>(in.Whole(grid[2], 2, kMaxGridColumns));
  g.lat0 = in.Number(grid[3]);
  g.lon0 = in.Number(grid[4]);
  g.dlat = in.Number(grid[5]);
  g.dlon = in.Number(grid[6]);
  if (const std::string why = GridPlaceProblem(g.lat0, g.lon0, g.dlat, g.dlon, g.nlat, g.nlon); !why.empty()) {
    in.Fail(why);
  }
  ParseLevels(in, g, budget);
  for (std::size_t k = 0; k < g.levels_hpa.size(); ++k) {
    for (int r = 0; r < g.nlat; ++r) {
      const auto w = in.Next();
      if (w.size() != static_cast<std::size_t>(g.nlon) * 3) in.Fail("a damaged grid row");
      for (int c = 0; c < g.nlon; ++c) {
        for (int q = 0; q < 3; ++q) {
          const std::string_view word = w[c * 3 + q];
          const float value = word == "*" ? NAN : static_cast<float>(in.Number(word));
          // Winds of m/s and temperatures of kelvin that no atmosphere has: a damaged file.
          const bool plausible = q < 2 ? PlausibleWind(value) : PlausibleTemperature(value);
          if (!plausible) in.Fail("'" + std::string(word) + "' is no " + (q < 2 ? "wind" : "temperature"));
          (q == 0 ? g.u : q == 1 ? g.v : g.t).push_back(value);
        }
      }
    }
  }
}


void AppendForecast(std::string& out, const Forecast& f) {
  out += std::string("SOURCE ") + (f.source == ForecastSource::kFb ? "FB" : "GRIB2") + kEol;
  for (const std::string& file : f.files) out += "FILE " + FileLineName(file) + kEol;
  out += "VALID " + IsoTime(f.valid) + kEol + "FROM " + IsoTime(f.from) + kEol + "TO " + IsoTime(f.to) + kEol;
  out += "READ " + IsoTime(f.read_at) + kEol;
  if (f.source == ForecastSource::kFb) {
    out += "STATIONS " + std::to_string(f.stations.size()) + kEol;
    for (const FbStation& s : f.stations) {
      out += s.ident + " " + s.placed_by + " " + FormatFixed(s.lat, 0, 4) + " " + FormatFixed(s.lon, 0, 4) + " " +
             std::to_string(s.elevation);
      for (const FbGroup& g : s.groups) out += " " + GroupToken(g);
      out += kEol;
    }
  } else {
    const GribGrid& g = f.grid;
    out += "GRID " + std::to_string(g.nlat) + " " + std::to_string(g.nlon) + " " + FormatFixed(g.lat0, 0, 4) + " " +
           FormatFixed(g.lon0, 0, 4) + " " + FormatFixed(g.dlat, 0, 4) + " " + FormatFixed(g.dlon, 0, 4) + kEol;
    out += "LEVELS " + std::to_string(g.levels_hpa.size());
    for (double p : g.levels_hpa) out += " " + FormatFixed(p, 0, 0);
    out += kEol;
    for (std::size_t k = 0; k < g.levels_hpa.size(); ++k) {
      for (int r = 0; r < g.nlat; ++r) {
        std::string line;
        for (int c = 0; c < g.nlon; ++c) {
          const std::size_t i = g.Index(static_cast<int>(k), r, c);
          AppendValue(line, g.u[i]);
          AppendValue(line, g.v[i]);
          AppendValue(line, g.t[i]);
        }
        out += line.substr(1) + kEol;
      }
    }
  }
  out += std::string("END") + kEol;
}

// One block, from SOURCE to END.
Forecast ParseForecast(Lines& in, Budget& budget) {
  Forecast f;
  const auto source = in.Expect("SOURCE", 1);
  if (source[1] != "FB" && source[1] != "GRIB2") in.Fail("an unknown source");
  f.source = source[1] == "FB" ? ForecastSource::kFb : ForecastSource::kGrib;
  while (in.Peek() == "FILE") {
    const auto w = in.Next();
    if (budget.files == 0) {
      in.Fail("more FILE lines than the " + std::to_string(kMaxForecastFiles) + " files the forecasts kept are read from");
    }
    --budget.files;
    std::string name;
    for (std::size_t i = 1; i < w.size(); ++i) name += (i > 1 ? " " : "") + std::string(w[i]);
    f.files.push_back(name);
  }
  f.valid = in.Time(in.Expect("VALID", 1)[1]);
  f.from = in.Time(in.Expect("FROM", 1)[1]);
  f.to = in.Time(in.Expect("TO", 1)[1]);
  if (f.to < f.from) in.Fail("the period of use ends before it begins");
  f.read_at = in.Time(in.Expect("READ", 1)[1]);
  if (f.source == ForecastSource::kFb) {
    ParseStations(in, f, budget);
  } else {
    ParseGrid(in, f, budget);
  }
  in.Expect("END", 0);
  return f;
}

}  // namespace

std::string ForecastFileText(const std::vector<Forecast>& kept) {
  std::string out = std::string(kMagic) + kEol + "FORECASTS " + std::to_string(kept.size()) + kEol;
  for (const Forecast& f : kept) AppendForecast(out, f);
  return out;
}

std::vector<Forecast> ParseForecastFile(std::string_view text) {
  if (text.size() > kMaxWindsFileBytes) {
    throw WindsError(std::string(kWindsFileName) + " is larger than " + LimitText(kMaxWindsFileBytes) +
                     ", which no kept forecast is");
  }
  Lines in(text);
  const auto magic = in.Next();
  const bool known = magic.size() == 3 && magic[0] == "AEROSCRIBE" && magic[1] == "WINDS";
  if (!known || (magic[2] != "1" && magic[2] != "2")) in.Fail("not a forecast kept by aeroscribe-data winds");
  // The first version kept one forecast and had no count.
  const long count = magic[2] == "1" ? 1 : in.Whole(in.Expect("FORECASTS", 1)[1], 0, kMaxKeptForecasts);
  Budget budget;
  std::vector<Forecast> kept;
  for (long k = 0; k < count; ++k) kept.push_back(ParseForecast(in, budget));
  return kept;
}

SaveResult SaveForecasts(const std::filesystem::path& dir, const std::vector<Forecast>& kept) {
  std::string text;
  try {
    text = ForecastFileText(kept);
    // Read back as the program will read it: what it would refuse is never kept,
    // and the forecasts kept before stay.
    ParseForecastFile(text);
  } catch (const WindsError& e) {
    throw WindsError(std::string("it would not be read back: ") + e.what());
  } catch (const std::bad_alloc&) {
    throw WindsError("not enough memory to write it");
  }
  return SaveFileAtomically(dir / kWindsFileName, text);
}

std::vector<Forecast> LoadForecasts(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / kWindsFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  if (!std::filesystem::is_regular_file(path, ec)) throw WindsError(path.string() + " is not a file");
  const std::string content = ReadForecastInput(path, kMaxWindsFileBytes, ", which no kept forecast is");
  try {
    return ParseForecastFile(content);
  } catch (const std::bad_alloc&) {
    throw WindsError("not enough memory to read " + path.string());
  }
}

}  // namespace aero
