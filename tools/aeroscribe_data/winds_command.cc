#include "tools/aeroscribe_data/winds_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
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
#include "winds/forecast_set.h"
#include "winds/grib_reader.h"

namespace aero::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "aeroscribe-data winds";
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

// One bulletin as its file gives it, before its stations are placed.
struct ReadBulletin {
  std::string file;
  FbBulletin bulletin;
};

ReadBulletin DecodeBulletinFile(const fs::path& path, std::time_t now) {
  const std::string name = path.filename().string();
  std::string text;
  try {
    text = ReadForecastInput(path, kMaxFbFileBytes, ", which no FB bulletin is");
  } catch (const WindsError& e) {
    throw DataError(e.what());
  }
  try {
    return {name, DecodeFbBulletin(text, now)};
  } catch (const WindsError& e) {
    throw DataError(name + " " + e.what());
  } catch (const std::bad_alloc&) {
    throw DataError("not enough memory to read " + path.string());
  }
}

// The bulletins of one valid time (of several regions, say) as one forecast, its
// stations placed by the waypoint database; a station in two of them counts once.
Forecast BulletinsForecast(std::vector<ReadBulletin>& group, const WaypointLookup& lookup, const fs::path& dir,
                           std::vector<std::string>& skipped) {
  Forecast f;
  f.source = ForecastSource::kFb;
  const FbBulletin& first = group.front().bulletin;
  f.valid = first.valid, f.from = first.from, f.to = first.to;
  std::vector<FbStation> stations;
  for (ReadBulletin& b : group) {
    if (b.bulletin.from != f.from || b.bulletin.to != f.to) {
      throw DataError(b.file + " is valid at " + UtcText(f.valid) + " for use " + PeriodText(b.bulletin.from, b.bulletin.to) +
                      ", " + group.front().file + " for use " + PeriodText(f) + ": give bulletins of one issue");
    }
    f.files.push_back(b.file);
    for (FbStation& s : b.bulletin.stations) {
      const bool repeated = std::any_of(stations.begin(), stations.end(), [&](const FbStation& o) { return o.ident == s.ident; });
      if (!repeated) stations.push_back(std::move(s));
    }
  }
  StationPlacement placement = PlaceStations(std::move(stations), lookup);
  if (placement.placed.empty()) {
    std::string names;
    for (const std::string& file : f.files) names += (names.empty() ? "" : ", ") + file;
    const std::size_t n = placement.skipped.size();
    throw DataError((n == 1 ? "the one station of " + names + " is not"
                            : "none of the " + std::to_string(n) + " stations of " + names + " is") +
                    " in the waypoint database of " + dir.string() + " (as a VOR, or an airport with K)");
  }
  f.stations = std::move(placement.placed);
  for (std::string& s : placement.skipped) {
    if (std::find(skipped.begin(), skipped.end(), s) == skipped.end()) skipped.push_back(std::move(s));
  }
  return f;
}

// The bulletins of `files`, one forecast per valid time (the 6-, 12- and
// 24-hour bulletins given together are three).
std::vector<Forecast> ReadBulletins(const std::vector<fs::path>& files, const fs::path& dir, std::time_t now,
                                    std::vector<std::string>& skipped) {
  std::map<std::time_t, std::vector<ReadBulletin>> by_valid;
  for (const fs::path& file : files) {
    ReadBulletin b = DecodeBulletinFile(file, now);
    by_valid[b.bulletin.valid].push_back(std::move(b));
  }
  const StoredWaypoints stored = ReadStoredWaypoints(dir);
  const WaypointLookup lookup = LookupIn(stored);
  std::vector<Forecast> forecasts;
  for (auto& [valid, group] : by_valid) forecasts.push_back(BulletinsForecast(group, lookup, dir, skipped));
  return forecasts;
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

std::vector<Forecast> ReadGrib(const std::vector<fs::path>& files, const fs::path& dir, const std::string& box_text,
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
  GribRead read;
  try {
    read = ReadGribFiles(files, box);
  } catch (const WindsError& e) {
    throw DataError(e.what());
  }
  std::vector<Forecast> forecasts;
  for (GribForecast& g : read.forecasts) {
    Forecast f;
    f.source = ForecastSource::kGrib;
    f.grid = std::move(g.grid);
    f.files = std::move(g.files);
    f.valid = g.valid;
    f.from = g.valid - kGribHalfPeriod;
    f.to = g.valid + kGribHalfPeriod;
    forecasts.push_back(std::move(f));
  }
  notes = std::move(read.notes);
  return forecasts;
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
  if (f.source == ForecastSource::kFb) {
    return text + std::to_string(f.stations.size()) + (f.stations.size() == 1 ? " station" : " stations");
  }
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

// The forecasts kept before, none when WINDS.ASB cannot be read: `unreadable`
// then says why, and the file is kept as WINDS.ASB.BAK by the save.
std::vector<Forecast> KeptBefore(const fs::path& dir, std::string& unreadable) {
  try {
    return LoadForecasts(dir);
  } catch (const WindsError& e) {
    unreadable = e.what();
    return {};
  }
}

// Saves `kept` as WINDS.ASB; what its reader would refuse leaves the kept ones as they are.
void Keep(const fs::path& dir, const std::vector<Forecast>& kept) {
  if (const std::string why = KeptForecastsProblem(kept); !why.empty()) {
    throw DataError("cannot keep the forecast: " + why + "; keep a smaller area (--box), or remove " + kWindsFileName +
                    " to keep the new ones alone. " + kWindsFileName + " is unchanged");
  }
  SaveResult saved;
  try {
    saved = SaveForecasts(dir, kept);
  } catch (const WindsError& e) {
    throw DataError(std::string("cannot keep the forecast: ") + e.what() + "; " + kWindsFileName + " is unchanged");
  }
  if (!saved.ok) throw DataError("cannot keep the forecast: " + saved.reason);
}

int Show(const fs::path& dir, std::ostream& out) {
  std::vector<Forecast> kept;
  try {
    kept = LoadForecasts(dir);
  } catch (const WindsError& e) {
    throw DataError(e.what());
  }
  if (kept.empty()) {
    out << "No forecast is kept in " << EscapedText(dir.string()) << " ('" << kName << " FILE...' keeps one)\n";
    return kExitOk;
  }
  out << "Kept in " << kWindsFileName << ": " << kept.size() << (kept.size() == 1 ? " forecast\n" : " forecasts\n");
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const Forecast& f = kept[k];
    out << k + 1 << ". " << EscapedText(Summary(f)) << "\n";
    out << "   read " << UtcText(f.read_at);
    if (f.source == ForecastSource::kGrib) out << ", filled from until " << UtcText(LastUse(kept, f));
    out << "\n";
    for (const FbStation& s : f.stations) {
      out << "   " << EscapedText(PadRight(s.ident, 4)) << LatText(s.lat) << " " << FormatFixed(s.lon, 0, 2) << "W "
          << FormatInt(s.elevation, 5) << " ft  placed by " << EscapedText(s.placed_by) << "\n";
    }
  }
  return kExitOk;
}

// What keeping the new forecasts did, on `out`; a period already over is noted on `err`.
void ReportKept(const KeptChange& change, std::time_t now, std::ostream& out, std::ostream& err) {
  for (const std::size_t k : change.added) {
    const Forecast& f = change.kept[k];
    out << kName << ": kept in " << kWindsFileName << " the " << EscapedText(Summary(f)) << "\n";
    if (LastUse(change.kept, f) < now) {
      err << kName << ": note: the period of use of the forecast valid at " << UtcText(f.valid)
          << " has ended; only a departure time within it fills from it\n";
    }
  }
  for (const Forecast& f : change.replaced) {
    out << "  replaced: the one read " << UtcText(f.read_at) << " of " << EscapedText(Summary(f)) << "\n";
  }
  for (const Forecast& f : change.passed) out << "  dropped, its period of use has passed: " << EscapedText(Summary(f)) << "\n";
  out << "  " << change.kept.size() << (change.kept.size() == 1 ? " forecast" : " forecasts") << " kept ('" << kName
      << " --show' lists them)\n";
}

}  // namespace

CLI::App* AddWindsCommand(CLI::App& app, WindsOptions& o) {
  CLI::App* winds = app.add_subcommand(
      "winds", "Keep forecasts of winds and temperatures aloft (FB bulletins or GRIB2 files) side by side for the flight plans");
  winds->add_option("--data-dir", o.data_dir, "Data directory (default: the current directory)");
  winds->add_option("files", o.files, "FB bulletin text files, or GRIB2 files with u, v and t on pressure levels");
  winds->add_option("--box", o.box,
                    "Area of a GRIB2 grid to keep, S,W,N,E in degrees, north and east positive "
                    "(default: the waypoint database's, and a degree around it)");
  winds->add_flag("--show", o.show, "List the forecasts that are kept");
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
  std::vector<Forecast> fresh = grib ? ReadGrib(files, dir, o.box, notes) : ReadBulletins(files, dir, now, skipped);
  for (Forecast& f : fresh) f.read_at = now;
  std::string unreadable;
  std::vector<Forecast> before = KeptBefore(dir, unreadable);
  const KeptChange change = KeepForecasts(std::move(before), std::move(fresh), now);
  Keep(dir, change.kept);
  ReportKept(change, now, out, err);
  if (!unreadable.empty()) {
    err << kName << ": note: the forecasts kept before could not be read (" << EscapedText(unreadable) << "); "
        << kWindsFileName << ".BAK holds them as they were\n";
  }
  if (!skipped.empty()) {
    out << "  skipped, not in the waypoint database:";
    for (const std::string& s : skipped) out << " " << EscapedText(s);
    out << "\n";
  }
  for (const std::string& n : notes) out << "  " << EscapedText(n) << "\n";
  return kExitOk;
}

}  // namespace aero::tools
