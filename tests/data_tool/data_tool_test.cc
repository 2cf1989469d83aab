// aeroscribe-data run in-process on temporary data directories and on the
// shipped public data.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include <pugixml.hpp>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "routes/routings_file.h"
#include "store/store.h"
#include "store/store_fixture.h"
#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/import.h"
#include "tools/aeroscribe_data/origins.h"
#include "tools/aeroscribe_data/wmm.h"
#include "data_tool/tool_run.h"
#include "util/textfile.h"
#include "waypoints/install_kill.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_install.h"
#include "waypoints/wpt_rebuild.h"

namespace aero::tools {
namespace {

namespace fs = std::filesystem;
using aero::testing::Bytes;
using aero::testing::Le32;
using aero::testing::ReadBytes;
using aero::testing::TempDir;
using aero::testing::WriteBytes;

const fs::path kSources = fs::path(AERO_SOURCE_DIR) / "tools" / "data";

std::vector<std::string> ImportShipped(const fs::path& dir, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"import",
                                   "--data-dir", dir.string(),
                                   "--airports", (kSources / "airports.csv").string(),
                                   "--frequencies", (kSources / "airport-frequencies.csv").string(),
                                   "--navaids", (kSources / "navaids.csv").string(),
                                   "--fixes", (kSources / "fixes.csv").string(),
                                   "--date", "2026.975"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const WaypointRec* Find(const StoredWaypoints& stored, const std::string& id) {
  const auto it = stored.by_ident.find(id);
  return it == stored.by_ident.end() ? nullptr : &stored.records[it->second].second;
}

std::string Findings(const fs::path& dir) {
  std::string text;
  for (const CheckFinding& f : CheckWaypointDatabase(dir)) text += FindingText(f) + "\n";
  return text;
}

std::string ReadText(const fs::path& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The three airports of the route PHX-SEZ-FLG as a pilot checks them on the
// chart, each imported on the date of its reference declination (WMM2025 by two
// independent evaluators), so the variation is held to 0.1 degree.
// The magnetic model the tool ships, loaded once.
const MagneticModel& ShippedModel() {
  static const MagneticModel model = [] {
    auto loaded = MagneticModel::Load(WmmSearchPaths(AERO_DATA_BINARY).front());
    if (!loaded) throw std::runtime_error("the shipped magnetic model cannot be loaded");
    return *loaded;
  }();
  return model;
}

TEST(DataToolImport, KnownAirportsFromTheShippedData) {
  const struct {
    const char* id;
    const char* box;
    const char* date;
    int lat_deg;
    double lat_min;
    int lon_deg;
    double lon_min;
    int elevation;
    const char* type;
    const char* frequency;
    double declination_east;
  } cases[] = {
      {"KPHX", "33.3,-112.1,33.5,-111.9", "2026.9753", 33, 26.1, 112, 0.4, 1135, "T", "118.7", 9.5961},
      {"KSEZ", "34.8,-111.9,34.9,-111.7", "2025.0", 34, 50.9, 111, 47.3, 4830, "C", "123.0", 9.8893},
      {"KFLG", "35.1,-111.7,35.2,-111.6", "2025.5", 35, 8.4, 111, 40.2, 7014, "T", "134.55", 9.8555},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--airports",
                          (kSources / "airports.csv").string(), "--frequencies",
                          (kSources / "airport-frequencies.csv").string(), "--box", c.box, "--date", c.date});
    ASSERT_EQ(run.code, 0) << run.err;
    const StoredWaypoints stored = ReadStoredWaypoints(dir.path());
    const WaypointRec* w = Find(stored, c.id);
    ASSERT_NE(w, nullptr) << c.id << "\n" << run.err;
    EXPECT_EQ(w->LatDeg, c.lat_deg) << c.id;
    EXPECT_NEAR(w->LatMin, c.lat_min, 1e-9) << c.id;
    EXPECT_EQ(w->LonDeg, c.lon_deg) << c.id;
    EXPECT_NEAR(w->LonMin, c.lon_min, 1e-9) << c.id;
    EXPECT_EQ(w->Elevation, c.elevation) << c.id;
    EXPECT_EQ(w->ComNavType, c.type) << c.id;
    EXPECT_EQ(w->Frequency, c.frequency) << c.id;
    EXPECT_NEAR(w->MagVar, -c.declination_east, 0.1) << c.id << ": variation is west positive";
    EXPECT_EQ(Findings(dir.path()), "") << c.id;
  }
}

TEST(DataToolImport, RegionSelectsAirportsAndTheNavaidsAroundThem) {
  TempDir dir;
  const ToolRun run = Tool(ImportShipped(dir.path(), {"--region", "US-NM"}));
  ASSERT_EQ(run.code, 0) << run.err;
  const StoredWaypoints stored = ReadStoredWaypoints(dir.path());
  EXPECT_NE(Find(stored, "KABQ"), nullptr);
  EXPECT_NE(Find(stored, "ABQ"), nullptr) << "Albuquerque VORTAC lies inside New Mexico's box";
  EXPECT_EQ(Find(stored, "KPHX"), nullptr);
  EXPECT_EQ(Find(stored, "PXR"), nullptr) << "Phoenix VORTAC lies far west of New Mexico";
  EXPECT_NE(run.all().find("outside the selection"), std::string::npos) << run.err;
}

// A waypoint database with a pilot's own KSEZ (another name and position) and a
// private strip HOME, made as the program makes them.
void MakeOwnWaypoints(const fs::path& dir) {
  Store store(dir);
  WaypointFiles f;
  MakeFile(store, f.WptFile, dir / kWptDataFileName, kWaypointRecSize);
  MakeIndex(store, f.WptIdIndex, dir / kWptIdFileName, kWptKeyLen, 0);
  MakeIndex(store, f.WptNameIndex, dir / kWptNameFileName, kWptKeyLen, 1);
  WaypointRec sez;
  sez.Ident = "KSEZ";
  sez.Name = "My Sedona";
  sez.LatDeg = 34;
  sez.LatMin = 51.0;
  sez.LonDeg = 111;
  sez.LonMin = 47.0;
  sez.Elevation = 4827;
  sez.PatternAlt = "5800";
  WaypointRec home = sez;
  home.Ident = "HOME";
  home.Name = "Home strip";
  ASSERT_TRUE(AddWaypointRecord(f, sez));
  ASSERT_TRUE(AddWaypointRecord(f, home));
  CloseFile(f.WptFile);
  CloseIndex(f.WptIdIndex);
  CloseIndex(f.WptNameIndex);
}

TEST(DataToolImport, MergeKeepsThePilotsWaypointsDryRunWritesNothingReplaceReplaces) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  const Bytes before = ReadBytes(dir / kWptDataFileName);

  ToolRun run = Tool(ImportShipped(dir.path(), {"--replace", "--dry-run"}));
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.all().find("dry run: nothing written"), std::string::npos) << run.err;
  EXPECT_NE(run.all().find("1 would be replaced"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(dir / kWptDataFileName), before);
  EXPECT_FALSE(fs::exists(dir / "WPTDATA.ASB.BAK"));

  run = Tool(ImportShipped(dir.path()));
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.all().find("11972 added, 0 replaced"), std::string::npos) << run.err;
  EXPECT_NE(run.all().find("already in the database (--replace replaces them): KSEZ"), std::string::npos) << run.err;
  StoredWaypoints stored = ReadStoredWaypoints(dir.path());
  EXPECT_EQ(Find(stored, "KSEZ")->Name, "My Sedona");
  EXPECT_EQ(Find(stored, "HOME")->Name, "Home strip");
  EXPECT_NE(Find(stored, "KPHX"), nullptr);
  EXPECT_FALSE(fs::exists(dir / "WPTDATA.ASB.BAK")) << "changed in place, not copied whole";
  EXPECT_EQ(Findings(dir.path()), "");

  run = Tool(ImportShipped(dir.path(), {"--replace"}));
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.all().find("0 added, 1 replaced"), std::string::npos) << run.err;
  stored = ReadStoredWaypoints(dir.path());
  EXPECT_EQ(Find(stored, "KSEZ")->Name, "Sedona");
  EXPECT_EQ(Find(stored, "KSEZ")->Frequency, "123.0");
  EXPECT_EQ(Find(stored, "HOME")->Name, "Home strip") << "a waypoint no source holds stays";
  EXPECT_EQ(Findings(dir.path()), "");
}

// Every (key, record) pair of an index in key order.
std::vector<std::pair<std::string, std::int32_t>> IndexEntries(KeyIndex& index) {
  std::vector<std::pair<std::string, std::int32_t>> entries;
  ResetIndex(index);
  std::int32_t ref = 0;
  std::string key;
  while (NextKey(index, ref, key)) entries.emplace_back(key, ref);
  return entries;
}

// An import writes what the store itself writes when the same records are
// added one by one and the indexes rebuilt: the free chain's records are taken
// first (last freed first), the rest appended, and the header counts what is
// left free. Into a database that holds waypoints the import adds in place (its
// index pages then hold the same entries, with other bytes beyond their
// counts); one whose every waypoint was deleted is built whole. Each with fewer
// new records than free ones, and with more.
TEST(DataToolImport, MergeWritesWhatAddingRecordByRecordAndARebuildWrite) {
  const struct {
    const char* name;
    bool own_deleted;  // the database holds free records only
    int fixes;
    std::int32_t free_after;
  } cases[] = {
      {"in place, free records left", false, 1, 1},
      {"in place, the free records taken and more appended", false, 3, 0},
      {"built whole, free records left", true, 3, 1},
      {"built whole, the free records taken and more appended", true, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, fresh, reference;
    MakeOwnWaypoints(dir.path());
    {
      Store store(dir.path());
      WaypointFiles f;
      ASSERT_FALSE(OpenWaypointFiles(store, f, dir.path()));
      WaypointRec rec;
      std::int32_t ref = 0;
      for (const char* id : {"GONE1", "GONE2"}) {
        ASSERT_TRUE(FindWaypoint(f, "HOME", rec, ref));
        rec.Ident = id;
        ASSERT_TRUE(AddWaypointRecord(f, rec, ref));
      }
      std::vector<const char*> gone = {"GONE1", "GONE2"};
      if (c.own_deleted) gone.insert(gone.begin() + 1, {"HOME", "KSEZ"});
      for (const char* id : gone) {
        ASSERT_TRUE(FindWaypoint(f, id, rec, ref));
        DeleteWaypointRecord(f, ref, rec);
      }
      CloseWptFiles(f);
    }
    for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
      fs::copy_file(dir / name, reference / name);
    }
    std::string fixes = "ident,latitude_deg,longitude_deg\n";
    for (int i = 0; i < c.fixes; ++i) fixes += "ZZ" + std::to_string(100 + i) + ",34." + std::to_string(i) + ",-112.5\n";
    WriteText(dir / "fixes.csv", fixes);
    for (const fs::path& d : {dir.path(), fresh.path()}) {
      const ToolRun run = Tool({"import", "--data-dir", d.string(), "--fixes", (dir / "fixes.csv").string(), "--date",
                                "2026.975"});
      ASSERT_EQ(run.code, 0) << run.err;
    }
    // The reference: the records as an import into an empty database made them,
    // added to the copy through the store, then both indexes rebuilt.
    const Bytes made = ReadBytes(fresh / kWptDataFileName);
    {
      Store store(reference.path());
      WaypointFiles f;
      ASSERT_FALSE(OpenWaypointFiles(store, f, reference.path()));
      for (int n = 1; n <= c.fixes; ++n) {
        std::int32_t ref = 0;
        AddRec(f.WptFile, ref, std::span<const std::uint8_t>(&made[n * kWaypointRecSize], kWaypointRecSize));
      }
      RebuildWptIndexes(f);
      CloseWptFiles(f);
    }
    EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == ReadBytes(reference / kWptDataFileName));
    if (c.own_deleted) {
      for (const char* name : {kWptIdFileName, kWptNameFileName}) {
        EXPECT_TRUE(ReadBytes(dir / name) == ReadBytes(reference / name)) << name;
      }
    } else {
      Store store(dir.path()), other(reference.path());
      WaypointFiles f, g;
      ASSERT_FALSE(OpenWaypointFiles(store, f, dir.path()));
      ASSERT_FALSE(OpenWaypointFiles(other, g, reference.path()));
      EXPECT_TRUE(IndexEntries(f.WptIdIndex) == IndexEntries(g.WptIdIndex));
      EXPECT_TRUE(IndexEntries(f.WptNameIndex) == IndexEntries(g.WptNameIndex));
      CloseWptFiles(f);
      CloseWptFiles(g);
    }
    EXPECT_EQ(Le32(ReadBytes(dir / kWptDataFileName), file_header::kFreeCount), c.free_after);
    EXPECT_EQ(Findings(dir.path()), "");
  }
}

// An import into a database that holds waypoints adds into its files in place
// with the store's own insert; what it gives is what the whole build gives for
// the same import: the same data file, and every identifier and name reaching
// the same record. The database has free records, and the import adds enough
// keys to split pages on every level and replaces waypoints whose name key
// moves (a fix takes its identifier as its name).
TEST(DataToolImport, AnImportInPlaceReachesWhatTheWholeBuildReaches) {
  TempDir dir, whole;
  ASSERT_EQ(Tool(ImportShipped(dir.path())).code, 0);
  {
    Store store(dir.path());
    WaypointFiles f;
    ASSERT_FALSE(OpenWaypointFiles(store, f, dir.path()));
    WaypointRec rec;
    std::int32_t ref = 0;
    for (const char* id : {"KFLG", "KPRC", "BOWSU"}) {
      ASSERT_TRUE(FindWaypoint(f, id, rec, ref)) << id;
      DeleteWaypointRecord(f, ref, rec);
    }
    CloseWptFiles(f);
  }
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName, kOriginsFileName}) {
    fs::copy_file(dir / name, whole / name);
  }
  std::string fixes = "ident,latitude_deg,longitude_deg\nKSEZ,34.85,-111.79\nPXR,33.43,-111.97\n";
  for (int i = 0; i < 3000; ++i) {
    fixes += "Q" + std::to_string(1000 + i) + "," + std::to_string(31 + i % 7) + ".5,-" + std::to_string(100 + i % 13) + ".5\n";
  }
  WriteText(dir / "new.csv", fixes);
  const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--fixes", (dir / "new.csv").string(),
                            "--replace", "--date", "2026.975"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("3000 added, 2 replaced"), std::string::npos) << run.out;

  // The whole build of the same import.
  ImportSources sources;
  sources.fixes = dir / "new.csv";
  sources.year = 2026.975;
  const ImportBatch batch = ReadSources(sources, ShippedModel());
  std::vector<std::uint8_t> data_file = ReadDataFileBytes(whole.path());
  const MergePlan plan = PlanMerge(data_file, batch.records, true);
  ApplyMerge(whole.path(), std::move(data_file), plan, batch.records);

  EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == ReadBytes(whole / kWptDataFileName));
  Store store(dir.path()), other(whole.path());
  WaypointFiles f, g;
  ASSERT_FALSE(OpenWaypointFiles(store, f, dir.path()));
  ASSERT_FALSE(OpenWaypointFiles(other, g, whole.path()));
  const auto ids = IndexEntries(f.WptIdIndex), names = IndexEntries(f.WptNameIndex);
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(RecordsInUse(f.WptFile)));
  EXPECT_TRUE(ids == IndexEntries(g.WptIdIndex));
  EXPECT_TRUE(names == IndexEntries(g.WptNameIndex));
  WaypointRec rec;
  std::int32_t ref = 0;
  ASSERT_TRUE(FindWaypoint(f, "KSEZ", rec, ref));
  EXPECT_EQ(rec.Name, "KSEZ");
  EXPECT_EQ(rec.ComNavType, "I");
  CloseWptFiles(f);
  CloseWptFiles(g);
  EXPECT_EQ(Findings(dir.path()), "");
  EXPECT_EQ(Findings(whole.path()), "");
  const WaypointOrigins origins = ReadOrigins(dir.path());
  EXPECT_EQ(origins.by_ident.at("KSEZ").fpl_type, "INT") << "the later line counts";
  EXPECT_EQ(origins.by_ident.at("Q1000").fpl_type, "INT");
  EXPECT_EQ(origins.by_ident.at("KPHX").fpl_type, "AIRPORT");
}

// The list of imported waypoints grows by what an import adds, a later line of
// an identifier counting over an earlier one; a line an append left without
// its line end (a crash in the write) is not read and goes before the next.
// A database imported before lists were kept gets its first, of every waypoint.
TEST(DataToolImport, TheListOfImportedWaypointsIsAppendedTo) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  WriteText(dir / "fixes.csv", "ident,latitude_deg,longitude_deg\nZZONE,34.5,-112.5\nZZTWO,34.6,-112.6\n");
  const auto import = [&dir](const char* option, const char* file) {
    return Tool({"import", "--data-dir", dir.path().string(), option, (dir / file).string(), "--replace", "--date",
                 "2026.975"});
  };
  ASSERT_EQ(import("--fixes", "fixes.csv").code, 0);
  const std::string first = "ident,fpl_type,country_code\nHOME,AIRPORT,\nKSEZ,AIRPORT,\nZZONE,INT,\nZZTWO,INT,\n";
  EXPECT_EQ(ReadText(dir / kOriginsFileName), first);

  std::ofstream(dir / kOriginsFileName, std::ios::app) << "ZZCUT,AIRP";
  EXPECT_EQ(ReadOrigins(dir.path()).by_ident.count("ZZCUT"), 0u);
  WriteText(dir / "airports.csv", "ident,name,latitude_deg,longitude_deg\nZZONE,One,34.5,-112.5\nZZNEW,New,34.4,-112.4\n");
  ASSERT_EQ(import("--airports", "airports.csv").code, 0);
  EXPECT_EQ(ReadText(dir / kOriginsFileName), first + "ZZNEW,AIRPORT,\nZZONE,AIRPORT,\n");
  const WaypointOrigins origins = ReadOrigins(dir.path());
  EXPECT_EQ(origins.by_ident.at("ZZONE").fpl_type, "AIRPORT");
  EXPECT_EQ(origins.by_ident.at("ZZTWO").fpl_type, "INT");
  EXPECT_EQ(origins.by_ident.size(), 5u);
}

// Rows are made records a few thousand at a time on several threads, and
// taken in the order of the lines: the records, the refused lines and the
// repeated identifiers of a source of many such pieces come in that order.
TEST(DataToolImport, ManyRowsAreTakenInTheOrderOfTheirLines) {
  TempDir dir;
  std::string fixes = "ident,latitude_deg,longitude_deg\n";
  std::vector<std::size_t> bad_lines;
  std::vector<std::string> idents, repeated;
  for (int i = 0; i < 9000; ++i) {
    const std::size_t line = static_cast<std::size_t>(i) + 2;
    if (i % 997 == 5) {
      fixes += "BAD" + std::to_string(i) + ",north,-112\n";
      bad_lines.push_back(line);
    } else if (i % 1499 == 7) {
      fixes += idents[static_cast<std::size_t>(i) / 3] + ",34,-112\n";  // a repeat of an earlier one
      repeated.push_back(idents[static_cast<std::size_t>(i) / 3]);
    } else {
      idents.push_back("F" + std::to_string(i));
      fixes += idents.back() + "," + std::to_string(30 + i % 20) + ".5,-" + std::to_string(100 + i % 30) + ".25\n";
    }
  }
  WriteText(dir / "fixes.csv", fixes);
  ImportSources sources;
  sources.fixes = dir / "fixes.csv";
  sources.year = 2026.975;
  const ImportBatch batch = ReadSources(sources, ShippedModel());
  ASSERT_EQ(batch.records.size(), idents.size());
  const MagneticModel alone = ShippedModel();
  for (std::size_t i = 0; i < idents.size(); ++i) {
    const WaypointRec rec = DecodeWaypoint(batch.records[i]);
    ASSERT_EQ(rec.Ident, idents[i]) << i;
    const double lat = rec.LatDeg + rec.LatMin / 60, lon = -(rec.LonDeg + rec.LonMin / 60);
    ASSERT_NEAR(rec.MagVar, -alone.Declination(lat, lon, 0, 2026.975), 0.051) << idents[i];
  }
  std::vector<std::size_t> refused_lines;
  for (const Refusal& r : batch.refused) refused_lines.push_back(r.line);
  EXPECT_EQ(refused_lines, bad_lines);
  EXPECT_EQ(batch.repeated, repeated);
}

// Names with line breaks and commas in quotes fill most of a source of two
// megabytes: the cuts between the pieces that the threads parse fall inside
// them, and every record still gets its own name, every refusal its line.
TEST(DataToolImport, QuotedFieldsAcrossThePiecesOfALargeSourceKeepTheirRecords) {
  TempDir dir;
  std::string airports = "ident,name,latitude_deg,longitude_deg\n";
  std::vector<std::string> idents, names;
  std::vector<std::size_t> bad_lines;
  std::size_t line = 2;
  for (int i = 0; airports.size() < 2 * 1024 * 1024; ++i) {
    std::string ident = "Q0000";  // the row's number in base 36
    for (int k = 4, n = i; k >= 1; --k, n /= 36) ident[static_cast<std::size_t>(k)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
    const std::string name = ident + " Landing";  // the 13 characters a record keeps
    const std::string tail = "\r\nof the county,\n\"\"quoted\"\" " + std::string(static_cast<std::size_t>(i % 97), 'z') + "\n";
    if (i % 701 == 11) {
      airports += ident + ",\"" + name + tail + "\",north,-112\n";
      bad_lines.push_back(line);
    } else {
      airports += ident + ",\"" + name + tail + "\",3" + std::to_string(i % 10) + ".5,-112.25\n";
      idents.push_back(ident);
      names.push_back(name);
    }
    line += 4;  // three line breaks in the name
  }
  WriteText(dir / "airports.csv", airports);
  ImportSources sources;
  sources.airports = dir / "airports.csv";
  sources.year = 2026.975;
  const ImportBatch batch = ReadSources(sources, ShippedModel());
  ASSERT_EQ(batch.records.size(), idents.size());
  for (std::size_t i = 0; i < idents.size(); ++i) {
    const WaypointRec rec = DecodeWaypoint(batch.records[i]);
    ASSERT_EQ(rec.Ident, idents[i]) << i;
    ASSERT_EQ(rec.Name, names[i]) << idents[i];
  }
  std::vector<std::size_t> refused_lines;
  for (const Refusal& r : batch.refused) refused_lines.push_back(r.line);
  EXPECT_EQ(refused_lines, bad_lines);
}

// The list's lines made ahead on a thread of their own (from what the records
// hold, the records given up meanwhile) are those of the list as it was always
// written: a first list sorted by identifier, or lines appended in the order of
// the positions; and as AppendImportedOrigins writes them, which of two records
// of one identifier lists the first in the first list.
TEST(DataToolImport, ListLinesMadeAheadAreTheListsLines) {
  std::vector<WaypointBytes> records;
  for (const auto& [ident, type] : std::vector<std::pair<const char*, const char*>>{
           {"ZZ9", ""}, {"A,B", "V"}, {"ZZ9", "I"}, {"KPHX", "T"}, {"PXR", "N"}, {"Q\"1", "I"}}) {
    WaypointRec rec;
    rec.Ident = ident;
    rec.ComNavType = type;
    records.push_back(EncodeWaypoint(rec));
  }
  const std::vector<std::size_t> positions = {2, 1, 3, 4, 5};  // each identifier once
  const std::string sorted = "ident,fpl_type,country_code\n\"A,B\",VOR,\nKPHX,AIRPORT,\nPXR,NDB,\n\"Q\"\"1\",INT,\nZZ9,INT,\n";
  const std::string appended = "ZZ9,INT,\n\"A,B\",VOR,\nKPHX,AIRPORT,\nPXR,NDB,\n\"Q\"\"1\",INT,\n";
  const std::string listed = "ident,fpl_type,country_code\nHOME,AIRPORT,\n";
  for (const bool started : {false, true}) {
    for (const bool list_there : {false, true}) {
      TempDir dir;
      if (list_there) WriteText(dir / kOriginsFileName, listed);
      std::vector<WaypointBytes> held = records;
      ImportedOriginsLines lines(dir.path(), held, positions, true);
      held.clear();
      held.shrink_to_fit();
      if (started) lines.Start();
      lines.Write();
      EXPECT_EQ(ReadText(dir / kOriginsFileName), list_there ? listed + appended : sorted)
          << (started ? "started, " : "") << (list_there ? "appended" : "first list");
      TempDir again;
      if (list_there) WriteText(again / kOriginsFileName, listed);
      AppendImportedOrigins(again.path(), records, positions, true);
      EXPECT_EQ(ReadText(again / kOriginsFileName), ReadText(dir / kOriginsFileName));
    }
  }
  // Of two records of one identifier the first of the positions is listed.
  TempDir twice;
  AppendImportedOrigins(twice.path(), records, {2, 1, 0, 3, 4, 5}, true);
  EXPECT_EQ(ReadText(twice / kOriginsFileName), sorted);
}

// Every kind of bad line is refused with its file and line; the good ones are
// imported.
TEST(DataToolImport, HostileLinesAreRefusedByFileAndLine) {
  TempDir dir;
  const std::string header = "ident,name,latitude_deg,longitude_deg,elevation_ft,local_code,gps_code\n";
  const std::string nul_line("KNUL,Nul\0byte,33.1,-112.0,100,,\n", 32);
  const std::string lines[] = {
      "KGOOD,Good Field,33.5,-112.1,1200,,\n",         // 2
      "US-1234,Long Name Strip,33.6,-112.2,1300,,\n",  // 3
      "YSSY,Sydney,-33.9,151.2,21,,\n",                // 4
      "KLAT,Bad Latitude,abc,-112.0,100,,\n",          // 5
      "KBIG,Huge,1e308,-112.0,100,,\n",                // 6
      "KNAN,Not a number,nan,-112.0,100,,\n",          // 7
      "KELV,Elevation text,33.1,-112.0,high,,\n",      // 8
      nul_line,                                        // 9
      "KSHO,Short,33.1\n",                             // 10
      "KQUO,\"Open quote,33.1,-112.0,100,,\n",         // 11: open to the end of the file
      "KEND,Last Field,33.7,-112.3,1400,,\n",          // 12
  };
  std::string text = header;
  for (const std::string& l : lines) text += l;
  WriteText(dir / "hostile.csv", text);
  WriteText(dir / "freq.csv", "airport_ident,type,frequency_mhz\nKGOOD,CTAF,one two\nKEND,CTAF,122.8\n");

  const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--airports", (dir / "hostile.csv").string(),
                        "--frequencies", (dir / "freq.csv").string(), "--date", "2026-06-01"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string f = (dir / "hostile.csv").string();
  const std::string expected[] = {
      "2 added, 0 replaced, 0 skipped, 10 refused",
      f + " line 3: no identifier of 5 characters or fewer",
      f + " line 4: outside the hemisphere",
      f + " line 5: latitude_deg \"abc\" is not a number",
      f + " line 6: latitude_deg \"1e308\" is out of range",
      f + " line 7: latitude_deg \"nan\" is not a number",
      f + " line 8: elevation_ft \"high\" is not a number",
      f + " line 9: the line holds a NUL byte",
      f + " line 10: has 3 fields where the header has 7",
      f + " line 11: a quote is left open",
      (dir / "freq.csv").string() + " line 2: frequency_mhz \"one two\" is not a number",
  };
  for (const std::string& e : expected) EXPECT_NE(run.all().find(e), std::string::npos) << e << "\n" << run.err;
  const StoredWaypoints stored = ReadStoredWaypoints(dir.path());
  ASSERT_EQ(stored.records.size(), 2u);
  EXPECT_EQ(Find(stored, "KEND")->Frequency, "122.8");
  EXPECT_EQ(Find(stored, "KGOOD")->Frequency, "");
  EXPECT_EQ(Findings(dir.path()), "");
}

// Near the magnetic pole the model's variation passes the 90 degrees a record
// holds: that row is refused, and the rest go in, instead of the whole import
// failing the check of its new files.
TEST(DataToolImport, AVariationBeyondWhatARecordHoldsRefusesItsRowOnly) {
  TempDir dir;
  // 88 N 180 W: 137.0 degrees west in the model of 2026.975.
  WriteText(dir / "fixes.csv", "ident,latitude_deg,longitude_deg\nPOLE,88,-180\nPHX1,33.4,-112.0\n");
  const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--fixes", (dir / "fixes.csv").string(),
                            "--date", "2026.975"});
  ASSERT_EQ(run.code, 0) << run.all();
  EXPECT_NE(run.all().find("1 added, 0 replaced, 0 skipped, 1 refused"), std::string::npos) << run.all();
  EXPECT_NE(run.all().find("line 2: the magnetic variation at its position, 137.0 W, is beyond the 90 degrees"),
            std::string::npos)
      << run.all();
  const StoredWaypoints stored = ReadStoredWaypoints(dir.path());
  ASSERT_EQ(stored.records.size(), 1u);
  EXPECT_NE(Find(stored, "PHX1"), nullptr);
  EXPECT_EQ(Findings(dir.path()), "");
}

TEST(DataToolImport, AFileThatCannotBeUsedWritesNothing) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  const Bytes before = ReadBytes(dir / kWptDataFileName);
  WriteText(dir / "nolat.csv", "ident,name,longitude_deg\nKX,X,-112\n");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--airports", (dir / "nolat.csv").string()}, "nolat.csv line 1: the header lacks the column latitude_deg"},
      {{"--airports", (dir / "absent.csv").string()}, "cannot read"},
      {{"--fixes", (dir / "nolat.csv").string()}, "lacks the column latitude_deg"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"import", "--data-dir", dir.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.all().find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir / kWptDataFileName), before);
  }
  EXPECT_FALSE(fs::exists(dir / "WPTDATA.ASB.BAK"));
}

// A CSV saved with CR line ends is read line by line, not taken for one line.
TEST(DataToolImport, ACsvWithCarriageReturnLineEndsIsRead) {
  TempDir dir;
  WriteText(dir / "fixes.csv", "ident,latitude_deg,longitude_deg\rZZONE,34.5,-112.5\rZZTWO,34.6,-112.6\r");
  const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--fixes", (dir / "fixes.csv").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find(": 2 added"), std::string::npos) << run.out;
  const StoredWaypoints stored = ReadStoredWaypoints(dir.path());
  EXPECT_NE(Find(stored, "ZZTWO"), nullptr);
}

// An install killed between putting the new data file and the new indexes in
// place: the next command completes it, says so, and finds the database sound.
TEST(DataToolImport, TheNextCommandCompletesAnInstallStoppedBetweenItsRenames) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  WriteText(dir / "fixes.csv", "ident,latitude_deg,longitude_deg\nZZONE,34.5,-112.5\n");
  TempDir next;
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) fs::copy_file(dir / name, next / name);
  ASSERT_EQ(Tool({"import", "--data-dir", next.path().string(), "--fixes", (dir / "fixes.csv").string()}).code, 0);
  std::vector<WptInstallStep> steps;
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    fs::copy_file(next / name, dir / (std::string(name) + ".new"));
    steps.push_back({dir / (std::string(name) + ".new"), dir / name, true});
  }
  ASSERT_NO_FATAL_FAILURE(testing::InstallKilledAfter(dir.path(), steps, 0));
  ASSERT_NE(Findings(dir.path()), "") << "new data with old indexes";

  const ToolRun run = Tool({"check", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("had been stopped half-way; it is completed"), std::string::npos) << run.err;
  EXPECT_NE(Find(ReadStoredWaypoints(dir.path()), "ZZONE"), nullptr);
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    EXPECT_TRUE(ReadBytes(dir / name) == ReadBytes(next / name)) << name;
    EXPECT_FALSE(fs::exists(dir / (std::string(name) + ".BAK.new"))) << name;
  }
}

// A journal that cannot be played back stops every command that would read or
// change the files; check says so and checks the files as they are.
TEST(DataToolDatabase, AJournalThatCannotBePlayedBackStopsTheCommands) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  WriteText(dir / "fixes.csv", "ident,latitude_deg,longitude_deg\nZZONE,34.5,-112.5\n");
  WriteText(dir / kWptJournalName, "no journal of ours, and longer than a header");
  const Bytes data = ReadBytes(dir / kWptDataFileName);
  const std::string d = dir.path().string();
  const std::string cannot = "WPTFILES.JOURNAL has a header that cannot be read";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "--data-dir", d, "--fixes", (dir / "fixes.csv").string()},
        {"delete", "--data-dir", d, "--record", "1"}, {"rebuild", "--data-dir", d},
        {"export", "--data-dir", d, "--waypoints", (dir / "out.csv").string()}, {"check", "--data-dir", d}}) {
    SCOPED_TRACE(args[0]);
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.all().find(cannot), std::string::npos) << run.all();
    EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == data);
    EXPECT_TRUE(fs::exists(dir / kWptJournalName));
  }
  EXPECT_FALSE(fs::exists(dir / "out.csv"));
}

TEST(DataToolImport, ADamagedDatabaseIsNotImportedInto) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  fs::remove(dir / kWptNameFileName);
  const ToolRun run = Tool(ImportShipped(dir.path()));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.all().find("WPTNAME.ASB, file: missing"), std::string::npos) << run.err;
  EXPECT_NE(run.all().find("rebuild"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / kWptNameFileName));
}

// An import in place checks the headers before it begins and every index page
// it reads on its way: damage there stops it with the files unchanged.
TEST(DataToolImport, AnImportInPlaceRefusesDamageOnItsWay) {
  const struct {
    const char* name;
    std::size_t offset;  // into WPTID.ASB
    std::uint8_t byte;
    const char* said;
  } cases[] = {
      {"root outside the file", file_header::kIndexRoot + 3, 0x7F, "WPTID.ASB, header: root page outside the file"},
      {"record length", file_header::kRecordLength, 0x01, "WPTID.ASB, header: record length"},
      {"a root page of 200 items", PageLength(kWptKeyLen), 200, "error 1006"},
  };
  TempDir base;
  ASSERT_EQ(Tool(ImportShipped(base.path())).code, 0);
  WriteText(base / "fixes.csv", "ident,latitude_deg,longitude_deg\nZZONE,34.5,-112.5\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) fs::copy_file(base / name, dir / name);
    Bytes ids = ReadBytes(dir / kWptIdFileName);
    // The root page of the last case: the one the header names.
    const std::size_t at = c.byte == 200 ? static_cast<std::size_t>(GetI32(&ids[file_header::kIndexRoot])) * c.offset : c.offset;
    ids[at] = c.byte;
    std::ofstream(dir / kWptIdFileName, std::ios::binary).write(reinterpret_cast<const char*>(ids.data()), static_cast<std::streamsize>(ids.size()));
    const Bytes data = ReadBytes(dir / kWptDataFileName);
    const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--fixes", (base / "fixes.csv").string(),
                              "--date", "2026.975"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == data);
    EXPECT_TRUE(ReadBytes(dir / kWptIdFileName) == ids);
    EXPECT_FALSE(fs::exists(dir / kWptJournalName));
  }
}

// An index whose free chain (damaged before the import) hands out a leaf in use
// as the page of a split: the store cannot tell, so the check after the write
// must, in the identifier index as in the name index, and the import roll back.
TEST(DataToolImport, AnImportInPlaceGivenAPageInUseForASplitRollsBack) {
  TempDir dir;
  ASSERT_EQ(Tool(ImportShipped(dir.path())).code, 0);
  {
    // Enough new identifiers, scattered, that the identifier index splits pages.
    std::ofstream fixes(dir / "fixes.csv");
    fixes << "ident,latitude_deg,longitude_deg\n";
    for (int i = 0; i < 2000; ++i) {
      const unsigned n = static_cast<unsigned>(i) * 2654435761u;
      std::string ident = "Q";
      for (int k = 0; k < 4; ++k) ident += static_cast<char>('A' + (n >> (5 * k)) % 26);
      fixes << ident << "," << 33 + (i % 50) * 0.02 << "," << -112 - (i / 50) * 0.02 << "\n";
    }
  }
  for (const char* index : {kWptIdFileName, kWptNameFileName}) {
    SCOPED_TRACE(index);
    TempDir db;
    for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) fs::copy_file(dir / name, db / name);
    Bytes bytes = ReadBytes(db / index);
    const std::size_t page = static_cast<std::size_t>(PageLength(kWptKeyLen));
    std::int32_t leaf = 1;  // a leaf in use: its first four bytes read as a link inside the file
    while (GetI32(&bytes[static_cast<std::size_t>(leaf) * page + page_layout::kLeftPage]) != 0) ++leaf;
    PutI32(&bytes[file_header::kFirstFree], leaf);
    PutI32(&bytes[file_header::kFreeCount], 1);
    WriteBytes(db / index, bytes);
    const Bytes data = ReadBytes(db / kWptDataFileName), ids = ReadBytes(db / kWptIdFileName),
                names = ReadBytes(db / kWptNameFileName);
    const ToolRun run =
        Tool({"import", "--data-dir", db.path().string(), "--fixes", (dir / "fixes.csv").string(), "--date", "2026.975"});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.err.find("the changed waypoint files fail their check (" + std::string(index)), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("'aeroscribe-data rebuild' mends its indexes"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadBytes(db / kWptDataFileName) == data);
    EXPECT_TRUE(ReadBytes(db / kWptIdFileName) == ids);
    EXPECT_TRUE(ReadBytes(db / kWptNameFileName) == names);
    EXPECT_FALSE(fs::exists(db / kWptJournalName));
    // ... where check names the damage and a rebuild mends it: the import then goes in.
    EXPECT_EQ(Tool({"check", "--data-dir", db.path().string()}).code, 1);
    ASSERT_EQ(Tool({"rebuild", "--data-dir", db.path().string()}).code, 0);
    EXPECT_EQ(Tool({"import", "--data-dir", db.path().string(), "--fixes", (dir / "fixes.csv").string(), "--date",
                    "2026.975"})
                  .code,
              0);
  }
}

// The program holds the waypoint files the whole run; import and rebuild refuse
// to touch them meanwhile, and say why.
TEST(DataToolDatabase, ImportAndRebuildRefuseWhileTheProgramHoldsTheFiles) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  Store store(dir.path());
  WaypointFiles held;
  OpenFile(store, held.WptFile, dir / kWptDataFileName, kWaypointRecSize);  // as the program opens it
  const Bytes before = ReadBytes(dir / kWptDataFileName);
  for (const std::vector<std::string>& args :
       {ImportShipped(dir.path()), std::vector<std::string>{"rebuild", "--data-dir", dir.path().string()}}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_NE(run.all().find("WPTDATA.ASB in " + dir.path().string() + " is in use"), std::string::npos) << run.err;
    // The holder is named: here this very test process holds the store's lock.
    EXPECT_NE(run.all().find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes(dir / kWptDataFileName), before);
  EXPECT_EQ(Tool({"check", "--data-dir", dir.path().string()}).code, 0) << "check only reads";
  CloseFile(held.WptFile);

  // The program claims the directory itself before it makes any file: an import
  // into an empty directory waits for it too.
  TempDir empty;
  const int claim = ::open(empty.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(claim, LOCK_EX | LOCK_NB), 0);
  const ToolRun run = Tool(ImportShipped(empty.path()));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.all().find("the data directory " + empty.path().string() + " is in use"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(empty / kWptDataFileName));
  ::close(claim);
}

TEST(DataToolDatabase, CheckFindsDamageRebuildMendsIt) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  {
    Store store(dir.path());
    KeyIndex index;
    OpenIndex(store, index, dir / kWptIdFileName, kWptKeyLen, 0);
    std::int32_t ref = 2;
    std::string key = "HOME";
    ASSERT_TRUE(DeleteKey(index, ref, key));
    CloseIndex(index);
  }
  ToolRun run = Tool({"check", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.all().find("WPTDATA.ASB, record 2: not reachable by its identifier \"HOME\" in WPTID.ASB"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.all().find("1 problem in"), std::string::npos) << run.err;

  run = Tool({"rebuild", "--data-dir", dir.path().string()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.all().find("2 waypoints"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir / "WPTID.ASB.BAK"));
  run = Tool({"check", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.code, 0) << run.err;
}

// After each complete change the data tool marks the waypoint files closed
// cleanly, but only when their indexes are known whole: new files built and
// checked, a rebuild, or a change that began under a mark that held. A change
// of files damaged meanwhile by another program leaves no mark, so the next
// start of the program still walks the indexes and finds the damage.
TEST(DataToolDatabase, AChangeMarksACleanCloseOnlyWhereTheIndexesAreKnownWhole) {
  TempDir dir;
  const std::string d = dir.path().string();
  WriteText(dir / "a.csv", "ident,name,latitude_deg,longitude_deg,elevation_ft\n"
                           "KAAA,Alpha Field,33.1,-112.1,1000\nKBBB,Bravo Field,33.2,-112.2,1100\n"
                           "KCCC,Charlie Field,33.3,-112.3,1200\n");
  WriteText(dir / "b.csv", "ident,name,latitude_deg,longitude_deg,elevation_ft\nKDDD,Delta Field,33.4,-112.4,1300\n");
  const auto run = [](const std::vector<std::string>& args) {
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.code, 0) << r.err;
  };
  run({"import", "--data-dir", d, "--airports", (dir / "a.csv").string(), "--date", "2026.5"});
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path())) << "a new database";
  run({"import", "--data-dir", d, "--airports", (dir / "b.csv").string(), "--date", "2026.5"});
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path())) << "an import in place under a mark";
  run({"delete", "--data-dir", d, "--record", "1"});
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path())) << "a delete under a mark";

  {  // another program loses the name entry of record 2
    Store store(dir.path());
    KeyIndex index;
    OpenIndex(store, index, dir / kWptNameFileName, kWptKeyLen, 1);
    std::int32_t ref = 2;
    std::string key = "Bravo";
    ASSERT_TRUE(DeleteKey(index, ref, key));
    CloseIndex(index);
  }
  run({"delete", "--data-dir", d, "--record", "3"});
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path())) << "a delete from damaged files";
  {
    Store store(dir.path());
    WaypointFiles wpt;
    OpenWaypointFiles(store, wpt, dir.path());
    EXPECT_FALSE(WptIndexesReachEveryRecord(wpt)) << "the damage is still there for the start to find";
    CloseWptFiles(wpt);
  }
  run({"rebuild", "--data-dir", d});
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path())) << "rebuilt";
}

// The advice at the end of a check: a rebuild for damaged indexes, never for a
// data file whose own header is damaged, which a rebuild cannot read.
TEST(DataToolDatabase, CheckAdvisesARebuildOnlyWhereARebuildMends) {
  const std::string rebuild = "'aeroscribe-data rebuild' makes both waypoint indexes anew";
  const std::string data_damaged = "WPTDATA.ASB itself is damaged, which a rebuild does not mend";
  const std::string delete_record = "'aeroscribe-data delete --record N' takes out a damaged record named above";
  const std::string settle = "settle WPTFILES.JOURNAL first";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;
    const std::string* advice;  // the one remedy named
    int rebuild_code;           // what a rebuild then ends with
  } cases[] = {
      {"index cut", [](const fs::path& d) { fs::resize_file(d / kWptIdFileName, 100); }, &rebuild, 0},
      {"data file cut inside its header", [](const fs::path& d) { fs::resize_file(d / kWptDataFileName, 7); },
       &data_damaged, 1},
      {"a record in use with latitude degrees of 200",
       [](const fs::path& d) {
         Bytes data = aero::testing::ReadBytes(d / kWptDataFileName);
         data[64 + 10] = 200;
         aero::testing::WriteBytes(d / kWptDataFileName, data);
       },
       &delete_record, 0},
      {"an index cut and a journal that cannot be played back",
       [](const fs::path& d) {
         fs::resize_file(d / kWptIdFileName, 100);
         WriteText(d / kWptJournalName, "no journal of ours, and longer than a header");
       },
       &settle, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    MakeOwnWaypoints(dir.path());
    c.damage(dir.path());
    const ToolRun check = Tool({"check", "--data-dir", dir.path().string()});
    EXPECT_EQ(check.code, 1);
    for (const std::string* advice : {&rebuild, &data_damaged, &delete_record, &settle}) {
      EXPECT_EQ(check.all().find(*advice) != std::string::npos, advice == c.advice) << *advice << "\n" << check.all();
    }
    EXPECT_EQ(Tool({"rebuild", "--data-dir", dir.path().string()}).code, c.rebuild_code) << "the advice holds";
  }
}

// A database kept elsewhere, the data directory holding links to its files: an
// import changes the files the links lead to, a rebuild replaces them with the
// backups beside them, and the links stay links.
TEST(DataToolDatabase, ImportAndRebuildWriteThroughLinksAndKeepThem) {
  TempDir dir;
  fs::create_directory(dir / "kept");
  fs::create_directory(dir / "run");
  MakeOwnWaypoints(dir / "kept");
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    fs::create_symlink(fs::path("..") / "kept" / name, dir / "run" / name);
  }
  const fs::path run_dir = dir / "run";
  const Bytes before = ReadBytes(dir / "kept" / kWptDataFileName);
  WriteText(dir / "fixes.csv", "ident,latitude_deg,longitude_deg\nZZFIX,34.5,-112.5\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "--data-dir", run_dir.string(), "--fixes", (dir / "fixes.csv").string()},
        std::vector<std::string>{"rebuild", "--data-dir", run_dir.string()}}) {
    SCOPED_TRACE(args[0]);
    const ToolRun run = Tool(args);
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
      EXPECT_TRUE(fs::is_symlink(run_dir / name)) << name;
      const bool replaced = args[0] == "rebuild" && name != std::string(kWptDataFileName);
      EXPECT_EQ(fs::exists(dir / "kept" / (std::string(name) + ".BAK")), replaced) << name;
      EXPECT_FALSE(fs::exists(fs::symlink_status(run_dir / (std::string(name) + ".BAK")))) << name;
    }
    EXPECT_EQ(Findings(dir / "kept"), "");
  }
  EXPECT_NE(ReadBytes(dir / "kept" / kWptDataFileName), before);
  const StoredWaypoints stored = ReadStoredWaypoints(dir / "kept");
  EXPECT_NE(Find(stored, "ZZFIX"), nullptr);
  EXPECT_NE(Find(stored, "HOME"), nullptr);
}

TEST(DataToolDatabase, CheckPassesTheShippedSampleAndNamesTableProblems) {
  const ToolRun sample = Tool({"check", "--data-dir", (fs::path(AERO_SOURCE_DIR) / "data" / "sample").string()});
  EXPECT_EQ(sample.code, 0) << sample.err;
  EXPECT_NE(sample.all().find("is sound"), std::string::npos) << sample.err;

  TempDir dir;
  MakeOwnWaypoints(dir.path());
  WriteText(dir / "FPDATA.ASB", "1\r\n3\r\nKPHX    5000\r\n");  // ends inside its routing
  const ToolRun run = Tool({"check", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.all().find("FPDATA.ASB, "), std::string::npos) << run.err;
}

// Export then import: the same records, in the same record numbers.
TEST(DataToolExport, WaypointsRoundTripRecordByRecord) {
  TempDir a, b;
  ASSERT_EQ(Tool(ImportShipped(a.path())).code, 0);
  MakeOwnWaypoints(b.path());  // not imported into: b is emptied below
  fs::remove(b / kWptDataFileName);
  fs::remove(b / kWptIdFileName);
  fs::remove(b / kWptNameFileName);
  // A hand-typed record with what the sources never hold.
  {
    Store store(a.path());
    WaypointFiles f;
    OpenFile(store, f.WptFile, a / kWptDataFileName, kWaypointRecSize);
    OpenIndex(store, f.WptIdIndex, a / kWptIdFileName, kWptKeyLen, 0);
    OpenIndex(store, f.WptNameIndex, a / kWptNameFileName, kWptKeyLen, 1);
    WaypointRec own;
    own.Ident = "ZZ1";
    own.Name = "Caf\x82 \"A,B\"";  // CP437 e-acute, a comma and quotes
    own.LatDeg = 36;
    own.LatMin = 59.95;
    own.LonDeg = 109;
    own.LonMin = 0.05;
    own.MagVar = -10.25;
    own.Elevation = -200;
    own.PatternAlt = "1000A";
    own.ComNavType = "U";
    own.Frequency = "122.725";
    ASSERT_TRUE(AddWaypointRecord(f, own));
    CloseFile(f.WptFile);
    CloseIndex(f.WptIdIndex);
    CloseIndex(f.WptNameIndex);
  }
  const fs::path csv = a / "waypoints.csv";
  ToolRun run = Tool({"export", "--data-dir", a.path().string(), "--waypoints", csv.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  run = Tool({"import", "--data-dir", b.path().string(), "--airports", csv.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.all().find("0 refused"), std::string::npos) << run.err;

  const StoredWaypoints from = ReadStoredWaypoints(a.path()), to = ReadStoredWaypoints(b.path());
  ASSERT_EQ(from.records.size(), to.records.size());
  for (std::size_t i = 0; i < from.records.size(); ++i) {
    ASSERT_EQ(from.records[i].first, to.records[i].first);
    ASSERT_EQ(EncodeWaypoint(from.records[i].second), EncodeWaypoint(to.records[i].second))
        << from.records[i].second.Ident;
  }
  EXPECT_EQ(Find(to, "ZZ1")->Name, "Caf\x82 \"A,B\"");
}

void StoreRoutings(const fs::path& dir, const std::vector<std::vector<std::string>>& routings) {
  auto table = std::make_unique<StoredRoutings>();
  for (const auto& ids : routings) {
    StoredRouting& routing = table->routings.emplace_back();
    for (const std::string& id : ids) routing.points.push_back({StoredWptText(id), 6500});
  }
  WriteText(dir / kRoutingFileName, FormatRoutingFile(*table));
}

TEST(DataToolExport, FplOfPhoenixSedonaFlagstaffHoldsTheDatabasePositions) {
  TempDir dir;
  ASSERT_EQ(Tool(ImportShipped(dir.path())).code, 0);
  StoreRoutings(dir.path(), {{"KPHX", "PXR", "BOWSU", "KSEZ", "KFLG"}, {"KPHX", "NOWHR"}});
  const fs::path out = dir / "plans";
  const ToolRun run = Tool({"export", "--data-dir", dir.path().string(), "--routes", out.string(), "--format", "fpl"});
  EXPECT_EQ(run.code, 1) << "a routing was left out";
  EXPECT_NE(run.all().find("routing 2 (KPHX-NOWHR): the waypoint database holds no NOWHR"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(out / "02_KPHX-NOWHR.fpl"));

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((out / "01_KPHX-KFLG.fpl").c_str())) << run.err;
  const pugi::xml_node plan = doc.child("flight-plan");
  EXPECT_STREQ(plan.attribute("xmlns").value(), "http://www8.garmin.com/xmlschemas/FlightPlan/v1");
  const StoredWaypoints stored = ReadStoredWaypoints(dir.path());
  const struct {
    const char* id;
    const char* type;
    double lat, lon;  // the public data's position
  } expected[] = {{"KPHX", "AIRPORT", 33.435302, -112.005905},
                  {"PXR", "VOR", 33.43302778, -111.97019444},
                  {"BOWSU", "INT", 34.655744, -111.883339},
                  {"KSEZ", "AIRPORT", 34.848598480225, -111.78800201416},
                  {"KFLG", "AIRPORT", 35.139757, -111.669826}};
  int i = 0;
  for (pugi::xml_node point : plan.child("route").children("route-point")) {
    ASSERT_LT(i, 5);
    EXPECT_STREQ(point.child_value("waypoint-identifier"), expected[i].id);
    EXPECT_STREQ(point.child_value("waypoint-type"), expected[i].type);
    ++i;
  }
  EXPECT_EQ(i, 5);
  i = 0;
  for (pugi::xml_node wpt : plan.child("waypoint-table").children("waypoint")) {
    ASSERT_LT(i, 5);
    const auto& e = expected[i];
    const WaypointRec* w = Find(stored, e.id);
    ASSERT_NE(w, nullptr) << e.id;
    EXPECT_STREQ(wpt.child_value("identifier"), e.id);
    EXPECT_STREQ(wpt.child_value("type"), e.type);
    const double lat = wpt.child("lat").text().as_double(), lon = wpt.child("lon").text().as_double();
    EXPECT_NEAR(lat, w->LatDeg + w->LatMin / 60, 1e-6) << e.id;
    EXPECT_NEAR(lon, -(w->LonDeg + w->LonMin / 60), 1e-6) << e.id;
    EXPECT_NEAR(lat, e.lat, 0.051 / 60) << e.id << ": to the tenth of a minute";
    EXPECT_NEAR(lon, e.lon, 0.051 / 60) << e.id;
    ++i;
  }
  EXPECT_EQ(i, 5);
}

// The pilot's own point (BELRK, from a GPX route; not in IMPORTED.CSV) is a
// user waypoint in the CSV, the GPX and the FPL alike, and the public data's
// airport, VOR and fix are what they are in all three.
TEST(DataToolExport, EveryFormatGivesAWaypointTheSameKind) {
  TempDir dir;
  const std::string d = dir.path().string();
  ASSERT_EQ(Tool(ImportShipped(dir.path())).code, 0);
  WriteText(dir / "own.gpx", "<gpx version=\"1.1\"><rte><name>Own</name>"
                             "<rtept lat=\"33.4353\" lon=\"-112.0059\"><name>KPHX</name></rtept>"
                             "<rtept lat=\"33.4330\" lon=\"-111.9702\"><name>PXR</name></rtept>"
                             "<rtept lat=\"34.6557\" lon=\"-111.8833\"><name>BOWSU</name></rtept>"
                             "<rtept lat=\"34.7905\" lon=\"-111.7601\"><name>BELRK</name></rtept>"
                             "<rtept lat=\"34.8486\" lon=\"-111.7884\"><name>KSEZ</name></rtept></rte></gpx>");
  ASSERT_EQ(Tool({"import", "--data-dir", d, "--routes", (dir / "own.gpx").string()}).code, 0);
  ASSERT_EQ(Tool({"export", "--data-dir", d, "--waypoints", (dir / "all.csv").string(), "--routes",
                  (dir / "routes.gpx").string()})
                .code,
            0);
  ASSERT_EQ(Tool({"export", "--data-dir", d, "--routes", (dir / "plans").string(), "--format", "fpl"}).code, 0);
  const std::string csv = ReadText(dir / "all.csv"), gpx = ReadText(dir / "routes.gpx");
  const std::string fpl = ReadText(dir / "plans" / "01_KPHX-KSEZ.fpl");
  const struct {
    const char* id;
    const char* csv_and_gpx;
    const char* fpl;
  } kinds[] = {{"BELRK", "user waypoint", "USER WAYPOINT"},
               {"KSEZ", "airport", "AIRPORT"},
               {"PXR", "VOR", "VOR"},
               {"BOWSU", "fix", "INT"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.id);
    EXPECT_NE(csv.find(std::string("\n") + k.id + "," + k.csv_and_gpx + ","), std::string::npos) << csv.substr(0, 400);
    const std::size_t at = gpx.find(std::string("<name>") + k.id + "</name>");
    ASSERT_NE(at, std::string::npos);
    const std::string point = gpx.substr(at, gpx.find("</rtept>", at) - at);  // the point's own elements
    EXPECT_NE(point.find(std::string("<type>") + k.csv_and_gpx + "</type>"), std::string::npos) << point;
    EXPECT_NE(fpl.find(std::string("<identifier>") + k.id + "</identifier>\n      <type>" + k.fpl + "</type>"),
              std::string::npos)
        << fpl;
  }
}

// 2,000 random bytes at the end of the list of imported waypoints: check names
// the damaged lines, and neither an import (which would add to the list) nor an
// FPL export (which takes the kinds of the waypoints from it) goes on with it.
TEST(DataToolCheck, ADamagedListOfImportedWaypointsIsNamedAndRefused) {
  TempDir dir;
  const std::string d = dir.path().string();
  ASSERT_EQ(Tool(ImportShipped(dir.path())).code, 0);
  StoreRoutings(dir.path(), {{"KPHX", "KSEZ"}});
  std::mt19937 random(25);
  std::string noise(2000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  ASSERT_NE(noise.find('\n'), std::string::npos);
  std::ofstream(dir / kOriginsFileName, std::ios::app | std::ios::binary) << noise;
  const std::string list = ReadText(dir / kOriginsFileName);
  const Bytes data = ReadBytes(dir / kWptDataFileName);

  const ToolRun check = Tool({"check", "--data-dir", d});
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("IMPORTED.CSV, line "), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("; mend or remove the lines of IMPORTED.CSV named"), std::string::npos) << check.out;

  WriteText(dir / "fixes.csv", "ident,latitude_deg,longitude_deg\nZZNEW,34.5,-112.5\n");
  const fs::path plans = dir / "plans";
  const std::vector<std::string> uses[] = {
      {"import", "--data-dir", d, "--fixes", (dir / "fixes.csv").string()},
      {"import", "--data-dir", d, "--routes", (dir / "route.gpx").string()},
      {"export", "--data-dir", d, "--routes", plans.string(), "--format", "fpl"},
  };
  for (const auto& args : uses) {
    SCOPED_TRACE(args[0] + " " + args[3]);
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("IMPORTED.CSV in " + d + " is damaged (line "), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadText(dir / kOriginsFileName), list) << "nothing added to the list";
  EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == data) << "nothing imported";
  EXPECT_FALSE(fs::exists(plans)) << "nothing exported";
}

// An import in place reads the list at its two ends only, the heading and the
// last whole line that its append continues; whatever it cannot judge there
// goes to the reader of the whole list, whose first problem it names.
TEST(DataToolCheck, AnImportInPlaceChecksTheListWhereItAppends) {
  const std::string heading = "ident,fpl_type,country_code\n", sound = "KPHX,AIRPORT,\nPXR,VOR,K2\n";
  const struct {
    const char* name;
    std::string list;  // "" for none
    std::string said;  // the start of the refusal, "" when the import goes on
  } cases[] = {
      {"no list", "", ""},
      {"the heading alone", heading, ""},
      {"sound lines", heading + sound, ""},
      {"a quoted last line", heading + sound + "\"AB,1\",NDB,\n", ""},
      {"a last line cut short", heading + sound + "ZZC", ""},
      {"a last line over 4 kB", heading + sound + "\"" + std::string(5000, 'A') + "\",VOR,\n",
       "IMPORTED.CSV in DIR is damaged (line 4: the identifier \"AAAAAAAAAAAAAAAAAAAA...\" is longer"},
      {"a damaged last line", heading + sound + "ZZBAD,BOGUS,K2\n",
       "IMPORTED.CSV in DIR is damaged (line 4: the type \"BOGUS\" is none of"},
      {"a last line of four fields", heading + sound + "ZZ,VOR,K2,X\n", "IMPORTED.CSV in DIR is damaged (line 4: "},
      {"a damaged heading", "ident,type\n" + sound, "IMPORTED.CSV in DIR is damaged ("},
      // Left to check and to the FPL export, which read every line.
      {"a damaged line before the last", heading + "ZZBAD,BOGUS,K2\n" + sound, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.list.empty()) WriteText(dir / kOriginsFileName, c.list);
    std::string said;
    try {
      RequireSoundOriginsEnd(dir.path(), "Nothing was imported.");
    } catch (const DataError& e) {
      said = e.what();
    }
    std::string expected = c.said;
    if (const auto at = expected.find("DIR"); at != std::string::npos) expected.replace(at, 3, dir.path().string());
    if (expected.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said.rfind(expected, 0), 0u) << said;
      EXPECT_NE(said.find("Nothing was imported."), std::string::npos) << said;
    }
  }
}

TEST(DataToolCheck, ADamagedForecastIsNamedWithItsLine) {
  TempDir dir;
  MakeOwnWaypoints(dir.path());
  WriteText(dir / "WINDS.ASB", "AEROSCRIBE WINDS 1\r\nSOURCE TELEX\r\n");
  const ToolRun check = Tool({"check", "--data-dir", dir.path().string()});
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("WINDS.ASB, line 2: an unknown source"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("1 problem in " + dir.path().string() + "; 'aeroscribe-data winds FILE...' keeps a new "
                           "forecast in place of WINDS.ASB"),
            std::string::npos)
      << check.out;
}

}  // namespace
}  // namespace aero::tools
