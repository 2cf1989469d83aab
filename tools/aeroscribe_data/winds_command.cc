#include "tools/aeroscribe_data/winds_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/import.h"
#include "util/terminal_text.h"
#include "util/format.h"
#include "waypoints/wpt_files.h"
#include "winds/fb_bulletin.h"
#include "winds/fb_stations.h"
#include "winds/forecast_file.h"
#include "winds/forecast_input.h"
#include "winds/forecast_limits.h"
#include "winds/grib_reader.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "aeroscribe-data winds";
// A GRIB2 forecast is for use from an hour and a half before its valid time to
// an hour and a half after: half the three hours between a global model's steps.
constexpr std::time_t kGribHalfPeriod = 90 * 60;
constexpr double kBoxMargin = 1;  // degrees of grid kept around the waypoints

// What is wrong with the data directory, or nothing.
std::optional<std::string> DataDirectoryProblem(const fs::path& dir) {
  std::error_code ec;
  if (dir.empty()) return "the data directory is given as an empty name";
  if (fs::is_directory(dir, ec)) return std::nullopt;
  return "the data directory " + EscapedText(dir.string()) + (fs::exists(dir, ec) ? " is not a directory" : " does not exist");
}

bool IsGribFile(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".grb" || ext == ".grb2" || ext == ".grib" || ext == ".grib2") return true;
  if (LooksLikeGrib(file)) return true;
  std::ifstream in(file, std::ios::binary);
  std::string head(4096, ' ');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head.find('\0') != std::string::npos;  // binary: not a bulletin
}

WaypointLookup LookupIn(const StoredWaypoints& stored) {
  return [&stored](const std::string& ident) -> std::optional<WaypointRec> {
    const auto it = stored.by_ident.find(ident);
    if (it == stored.by_ident.end()) return std::nullopt;
    return stored.records[it->second].second;
  };
}

Forecast ReadBulletins(const std::vector<fs::path>& files, const fs::path& dir, std::time_t now,
                       std::vector<std::string>& skipped) {
  Forecast f;
  f.source = ForecastSource::kFb;
  std::vector<FbStation> stations;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].filename().string();
    std::string text;
    try {
      text = ReadForecastInput(files[i], kMaxFbFileBytes, ", which no FB bulletin is");
    } catch (const WindsError& e) {
      throw DataError(e.what());
    }
    FbBulletin b;
    try {
      b = DecodeFbBulletin(text, now);
    } catch (const WindsError& e) {
      throw DataError(name + " " + e.what());
    } catch (const std::bad_alloc&) {
      throw DataError("not enough memory to read " + files[i].string());
    }
    if (i > 0 && (b.valid != f.valid || b.from != f.from || b.to != f.to)) {
      throw DataError(name + " is valid at " + UtcText(b.valid) + ", " + files[0].filename().string() + " at " +
                      UtcText(f.valid) + ": give the bulletins of one forecast");
    }
    f.valid = b.valid, f.from = b.from, f.to = b.to;
    for (FbStation& s : b.stations) {
      const bool repeated = std::any_of(stations.begin(), stations.end(), [&](const FbStation& o) { return o.ident == s.ident; });
      if (!repeated) stations.push_back(std::move(s));
    }
  }
  const StoredWaypoints stored = ReadStoredWaypoints(dir);
  StationPlacement placement = PlaceStations(std::move(stations), LookupIn(stored));
  if (placement.placed.empty()) {
    throw DataError("none of the bulletin's " + std::to_string(placement.skipped.size()) +
                    " stations is in the waypoint database of " + dir.string() + " (as a VOR, or an airport with K)");
  }
  f.stations = std::move(placement.placed);
  skipped = std::move(placement.skipped);
  return f;
}

// The area of the waypoint database, with a margin.
::aero::GeoBox DatabaseArea(const fs::path& dir) {
  const StoredWaypoints stored = ReadStoredWaypoints(dir);
  if (stored.records.empty()) {
    throw DataError("the waypoint database of " + dir.string() +
                    " is empty: give the area of the grid to keep with --box S,W,N,E");
  }
  ::aero::GeoBox box{90, 180, -90, -180};
  for (const auto& [ref, w] : stored.records) {
    const double lat = w.LatDeg + w.LatMin / 60, lon = -(w.LonDeg + w.LonMin / 60);
    box.south = std::min(box.south, lat), box.north = std::max(box.north, lat);
    box.west = std::min(box.west, lon), box.east = std::max(box.east, lon);
  }
  box.south = std::max(-90.0, box.south - kBoxMargin), box.north = std::min(90.0, box.north + kBoxMargin);
  box.west = std::max(-180.0, box.west - kBoxMargin), box.east = std::min(180.0, box.east + kBoxMargin);
  return box;
}

Forecast ReadGrib(const std::vector<fs::path>& files, const fs::path& dir, const std::string& box_text,
                  std::vector<std::string>& notes) {
  ::aero::GeoBox box;
  if (!box_text.empty()) {
    std::string error;
    const auto parsed = ParseBox(box_text, error);
    if (!parsed) throw DataError("--box: " + error);
    box = {parsed->south, parsed->west, parsed->north, parsed->east};
  } else {
    box = DatabaseArea(dir);
  }
  GribForecast read;
  try {
    read = ReadGribFiles(files, box);
  } catch (const WindsError& e) {
    throw DataError(e.what());
  }
  Forecast f;
  f.source = ForecastSource::kGrib;
  f.grid = std::move(read.grid);
  f.valid = read.valid;
  f.from = read.valid - kGribHalfPeriod;
  f.to = read.valid + kGribHalfPeriod;
  notes = std::move(read.notes);
  return f;
}

std::string LatText(double lat) { return FormatFixed(std::fabs(lat), 0, 2) + (lat < 0 ? "S" : "N"); }
std::string LonText(double lon_e) {
  if (lon_e > 180) lon_e -= 360;
  return FormatFixed(std::fabs(lon_e), 0, 2) + (lon_e > 0 ? "E" : "W");
}

std::string Summary(const Forecast& f) {
  std::string files;
  for (const std::string& name : f.files) files += (files.empty() ? "" : ", ") + name;
  std::string text = (f.source == ForecastSource::kFb ? "FB bulletin" : "GRIB2 forecast") + std::string(" of ") + files +
                     ", valid " + UtcText(f.valid) + ", for use " + PeriodText(f) + ": ";
  if (f.source == ForecastSource::kFb) return text + std::to_string(f.stations.size()) + " stations";
  const GribGrid& g = f.grid;
  return text + std::to_string(g.nlat) + " x " + std::to_string(g.nlon) + " points " + FormatFixed(g.dlat, 0, 2) +
         " degrees apart from " + LatText(g.lat0) + " " + LonText(g.lon0) + " to " +
         LatText(g.lat0 + (g.nlat - 1) * g.dlat) + " " + LonText(g.lon0 + (g.nlon - 1) * g.dlon) + ", " +
         std::to_string(g.levels_hpa.size()) + " levels from " + FormatFixed(g.levels_hpa.front(), 0, 0) + " to " +
         FormatFixed(g.levels_hpa.back(), 0, 0) + " hPa";
}

// True for GRIB2 files, false for FB bulletins; throws DataError for files that
// are neither regular files nor one kind, or too many of them.
bool AreGribFiles(const std::vector<fs::path>& files) {
  if (files.size() > kMaxForecastFiles) {
    throw DataError(std::to_string(files.size()) + " files: a forecast is read from " +
                    std::to_string(kMaxForecastFiles) + " at most");
  }
  std::size_t gribs = 0;
  for (const fs::path& file : files) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw DataError("cannot read " + file.string() + ": not a file");
    gribs += IsGribFile(file) ? 1 : 0;
  }
  if (gribs != 0 && gribs != files.size()) throw DataError("FB bulletins and GRIB2 files mixed: give one forecast");
  return gribs != 0;
}

// Saves `f` as WINDS.ASB; what its reader would refuse leaves the kept one as it is.
void Keep(const fs::path& dir, const Forecast& f) {
  SaveResult saved;
  try {
    saved = SaveForecast(dir, f);
  } catch (const WindsError& e) {
    throw DataError(std::string("cannot keep the forecast: ") + e.what() + "; " + kWindsFileName + " is unchanged");
  }
  if (!saved.ok) throw DataError("cannot keep the forecast: " + saved.reason);
}

int Show(const fs::path& dir, std::ostream& out) {
  std::optional<Forecast> f;
  try {
    f = LoadForecast(dir);
  } catch (const WindsError& e) {
    throw DataError(e.what());
  }
  if (!f) {
    out << "No forecast is kept in " << EscapedText(dir.string()) << " ('" << kName << " FILE...' keeps one)\n";
    return kExitOk;
  }
  out << "Kept: " << EscapedText(Summary(*f)) << "\n";
  out << "Read " << UtcText(f->read_at) << "\n";
  for (const FbStation& s : f->stations) {
    out << "  " << EscapedText(PadRight(s.ident, 4)) << LatText(s.lat) << " " << FormatFixed(s.lon, 0, 2) << "W " << FormatInt(s.elevation, 5)
        << " ft  placed by " << EscapedText(s.placed_by) << "\n";
  }
  return kExitOk;
}

}  // namespace

CLI::App* AddWindsCommand(CLI::App& app, WindsOptions& o) {
  CLI::App* winds = app.add_subcommand(
      "winds", "Keep a forecast of winds and temperatures aloft (FB bulletins or GRIB2 files) for the flight plans");
  winds->add_option("--data-dir", o.data_dir, "Data directory (default: the current directory)");
  winds->add_option("files", o.files, "FB bulletin text files, or GRIB2 files with u, v and t on pressure levels");
  winds->add_option("--box", o.box,
                    "Area of a GRIB2 grid to keep, S,W,N,E in degrees, north and east positive "
                    "(default: the waypoint database's, and a degree around it)");
  winds->add_flag("--show", o.show, "List the forecast that is kept");
  return winds;
}

int RunWinds(const WindsOptions& o, std::ostream& out, std::ostream& err, std::time_t now) {
  const fs::path dir = o.data_dir;
  if (const auto problem = DataDirectoryProblem(dir)) {
    err << kName << ": " << *problem << "\n";
    return kExitUsage;
  }
  if (o.show != o.files.empty()) {
    err << kName << ": give the FB bulletin or GRIB2 files to read, or --show alone\nRun '" << kName
        << " --help' for more information.\n";
    return kExitUsage;
  }
  if (o.show) return Show(dir, out);
  const std::vector<fs::path> files(o.files.begin(), o.files.end());
  const bool grib = AreGribFiles(files);
  // While the program runs it reads the waypoint files and WINDS.ASB: neither
  // may change under it, nor may two commands keep a forecast at once.
  WaypointFilesLock lock(dir);
  BeforeReading(dir, "winds", err);  // an install or change stopped half-way is settled first
  std::vector<std::string> skipped, notes;
  Forecast f = grib ? ReadGrib(files, dir, o.box, notes) : ReadBulletins(files, dir, now, skipped);
  for (const fs::path& file : files) f.files.push_back(file.filename().string());
  f.read_at = now;
  Keep(dir, f);
  out << kName << ": kept as " << kWindsFileName << " the " << EscapedText(Summary(f)) << "\n";
  if (!skipped.empty()) {
    out << "  skipped, not in the waypoint database:";
    for (const std::string& s : skipped) out << " " << EscapedText(s);
    out << "\n";
  }
  for (const std::string& n : notes) out << "  " << EscapedText(n) << "\n";
  if (now > f.to) err << kName << ": note: its period of use has ended; the flight plans will not fill from it\n";
  return kExitOk;
}

}  // namespace aero::tools
