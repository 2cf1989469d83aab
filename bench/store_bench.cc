// The keyed store against SQLite on the same waypoint-like data, in one run:
// 64-byte records with a unique 5-character identifier and a 5-character name key
// that repeats. SQLite gets one transaction, synchronous off and prepared
// statements. Neither side commits to disk inside a timed loop: our page
// write-back goes to the operating system as SQLite's COMMIT does with
// synchronous off.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DAERO_BENCH=ON
//   cmake --build build-bench --target store_bench && build-bench/bench/store_bench
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/keyindex.h"
#include "store/recfile.h"
#include "store/store.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_lines.h"
#include "waypoints/wpt_rebuild.h"
#include "waypoints/wpt_record.h"

namespace aero {
namespace {

// ---------------------------------------------------------------------------
// The data set
// ---------------------------------------------------------------------------

struct DataSet {
  std::vector<WaypointRec> records;
  std::vector<std::string> lookups;  // random existing identifiers
};

std::string RandomText(std::mt19937& rng, int length, const char* alphabet) {
  const std::size_t n = std::char_traits<char>::length(alphabet);
  std::string s(length, ' ');
  for (char& c : s) c = alphabet[rng() % n];
  return s;
}

const DataSet& Data(int n) {
  static std::map<int, DataSet> sets;
  auto [it, fresh] = sets.try_emplace(n);
  if (!fresh) return it->second;
  std::mt19937 rng(n);
  std::vector<std::string> names;  // about one name prefix per 8 waypoints
  for (int i = 0; i < n / 8 + 1; ++i) names.push_back(RandomText(rng, 5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  std::map<std::string, bool> used;
  while (static_cast<int>(it->second.records.size()) < n) {
    std::string id = RandomText(rng, 5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    if (used[id]) continue;
    used[id] = true;
    WaypointRec rec;
    rec.Ident = id;
    rec.Name = names[rng() % names.size()] + " FIELD";
    rec.LatDeg = 33;
    rec.LatMin = 26.5;
    rec.LonDeg = 112;
    rec.LonMin = 0.5;
    rec.Elevation = 1135;
    it->second.records.push_back(rec);
  }
  for (int i = 0; i < 10000; ++i) it->second.lookups.push_back(it->second.records[rng() % n].Ident);
  return it->second;
}

std::filesystem::path BenchDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("aero-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// ---------------------------------------------------------------------------
// Our store
// ---------------------------------------------------------------------------

struct Ours {
  explicit Ours(int n, std::size_t cache_slots = kDefaultPageCacheSlots) : store(BenchDir()) {
    store.cache.Resize(cache_slots);
    const auto tag = std::to_string(n);
    MakeFile(store, data, BenchDir() / ("DATA" + tag), kWaypointRecSize);
    for (const WaypointRec& rec : Data(n).records) {
      std::int32_t ref = 0;
      AddRec(data, ref, EncodeWaypoint(rec));
    }
    MakeIndex(store, id, BenchDir() / ("ID" + tag), 5, 0);
    MakeIndex(store, name, BenchDir() / ("NAME" + tag), 5, 1);
  }
  ~Ours() {
    CloseIndex(id);
    CloseIndex(name);
    CloseFile(data);
  }
  // Both indexes from the data file, as the index rebuild makes them.
  void BuildIndexes() {
    const auto tag = std::to_string(RecordCount(data) - 1);
    MakeIndex(store, id, BenchDir() / ("ID" + tag), 5, 0);
    MakeIndex(store, name, BenchDir() / ("NAME" + tag), 5, 1);
    WaypointBytes bytes{};
    for (std::int32_t n = 1; n < RecordCount(data); ++n) {
      GetRec(data, n, bytes);
      WaypointRec rec = DecodeWaypoint(bytes);
      if (rec.Status != 0) continue;
      AddKey(id, n, rec.Ident);
      AddKey(name, n, rec.Name);
    }
    store.cache.WriteBack(id.CacheOwner());
    store.cache.WriteBack(name.CacheOwner());
  }

  Store store;
  RecFile data;
  KeyIndex id, name;
};

// The program's own waypoint files (WPTDATA.ASB and its two indexes) holding the
// same records, for the index rebuild and the list's walk.
struct WptDatabase {
  explicit WptDatabase(int n) : dir(BenchDir() / ("wpt" + std::to_string(n))), store(dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    OpenWaypointFiles(store, wpt, dir);
    for (const WaypointRec& rec : Data(n).records) {
      std::int32_t ref = 0;
      AddWaypoint(wpt.WptFile, ref, rec);
    }
    RebuildWptIndexes(wpt);
  }
  ~WptDatabase() { CloseWptFiles(wpt); }

  std::filesystem::path dir;
  Store store;
  WaypointFiles wpt;
};

// ---------------------------------------------------------------------------
// SQLite
// ---------------------------------------------------------------------------

struct Lite {
  explicit Lite(int n) {
    const auto path = BenchDir() / ("lite" + std::to_string(n) + ".db");
    std::filesystem::remove(path);
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite open");
    Exec("PRAGMA synchronous=OFF");
    Exec("CREATE TABLE wpt(ref INTEGER PRIMARY KEY, ident TEXT, name5 TEXT, rec BLOB)");
    Exec("BEGIN");
    sqlite3_stmt* insert = Prepare("INSERT INTO wpt(ident, name5, rec) VALUES(?,?,?)");
    for (const WaypointRec& rec : Data(n).records) Insert(insert, rec);
    sqlite3_finalize(insert);
    Exec("COMMIT");
  }
  ~Lite() { sqlite3_close(db); }

  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string text = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(text);
    }
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    return stmt;
  }
  static void Insert(sqlite3_stmt* stmt, const WaypointRec& rec) {
    const WaypointBytes bytes = EncodeWaypoint(rec);
    const std::string name5 = rec.Name.substr(0, 5);
    sqlite3_bind_text(stmt, 1, rec.Ident.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, name5.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  void BuildIndexes() {
    Exec("BEGIN");
    Exec("CREATE UNIQUE INDEX wpt_id ON wpt(ident)");
    Exec("CREATE INDEX wpt_name ON wpt(name5, ref)");
    Exec("COMMIT");
  }
  void DropIndexes() {
    Exec("DROP INDEX IF EXISTS wpt_id");
    Exec("DROP INDEX IF EXISTS wpt_name");
  }

  sqlite3* db = nullptr;
};

// ---------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------

std::size_t SlotsArg(const benchmark::State& state) {
  return state.range(1) ? static_cast<std::size_t>(state.range(1)) : kDefaultPageCacheSlots;
}

void BM_BuildIndexes_Ours(benchmark::State& state) {
  Ours ours(static_cast<int>(state.range(0)), SlotsArg(state));
  for (auto _ : state) {
    // Closing the last round's indexes commits them to disk: not part of the build.
    state.PauseTiming();
    CloseIndex(ours.id);
    CloseIndex(ours.name);
    state.ResumeTiming();
    ours.BuildIndexes();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The index rebuild: both waypoint indexes made anew from the data file, built
// bottom-up (RebuildWptIndexes without its final flush, as SQLite's side runs with
// synchronous off).
void BM_Rebuild_Ours(benchmark::State& state) {
  WptDatabase db(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    CloseIndex(db.wpt.WptIdIndex);  // commits the last round's indexes: not part of the build
    CloseIndex(db.wpt.WptNameIndex);
    state.ResumeTiming();
    const WptRebuildCounts counts = BuildWptIndexes(db.wpt, [](std::int32_t n) { benchmark::DoNotOptimize(n); });
    if (counts.indexed != state.range(0)) state.SkipWithError("rebuild incomplete");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One page of the waypoint list: 19 waypoints in use found through the
// identifier index, read and formatted as their lines. Mode 0 pages forward
// (wrapping at the end); mode 1 pages back, 38 entries back and one page on.
void BM_ListPage_Ours(benchmark::State& state) {
  WptDatabase db(static_cast<int>(state.range(0)));
  WptListWalk walk;
  StartWptList(db.wpt, walk, "K");
  std::vector<WaypointRec> page;
  for (auto _ : state) {
    if (state.range(1) == 1) BackWptList(db.wpt, walk, 38);
    if (!NextWptPage(db.wpt, walk, 19, page)) state.SkipWithError("no page");
    for (const WaypointRec& rec : page) benchmark::DoNotOptimize(WptLineText(rec));
  }
  state.SetItemsProcessed(state.iterations() * 19);
}

// The start-up check that the indexes reach every record in use: every page of
// both indexes read from disk (the cache emptied before each round, as at a
// start) and its items counted.
void BM_StartupCheck_Ours(benchmark::State& state) {
  WptDatabase db(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    db.store.cache.Drop(db.wpt.WptIdIndex.CacheOwner());
    db.store.cache.Drop(db.wpt.WptNameIndex.CacheOwner());
    state.ResumeTiming();
    if (!WptIndexesReachEveryRecord(db.wpt)) state.SkipWithError("indexes short");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BuildIndexes_SQLite(benchmark::State& state) {
  Lite lite(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    lite.BuildIndexes();
    state.PauseTiming();
    lite.DropIndexes();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FindKey_Ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Ours ours(n, SlotsArg(state));
  ours.BuildIndexes();
  const auto& lookups = Data(n).lookups;
  std::size_t i = 0;
  // Warm up once, so that the reads counted are those of a running program.
  for (const std::string& id : lookups) {
    std::string key = id;
    std::int32_t ref = 0;
    FindKey(ours.id, ref, key);
  }
  const long reads_before = ours.store.cache.disk_reads;
  for (auto _ : state) {
    std::string key = lookups[i++ % lookups.size()];
    std::int32_t ref = 0;
    if (!FindKey(ours.id, ref, key)) state.SkipWithError("key not found");
    benchmark::DoNotOptimize(ref);
  }
  state.counters["page_reads_per_find"] =
      static_cast<double>(ours.store.cache.disk_reads - reads_before) / static_cast<double>(state.iterations());
  state.counters["cache_slots"] = static_cast<double>(ours.store.cache.Slots());
}

void BM_FindKey_SQLite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Lite lite(n);
  lite.BuildIndexes();
  sqlite3_stmt* find = lite.Prepare("SELECT ref FROM wpt WHERE ident = ?");
  const auto& lookups = Data(n).lookups;
  std::size_t i = 0;
  lite.Exec("BEGIN");  // one read transaction, not one per lookup
  for (auto _ : state) {
    const std::string& key = lookups[i++ % lookups.size()];
    sqlite3_bind_text(find, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(find) != SQLITE_ROW) state.SkipWithError("key not found");
    benchmark::DoNotOptimize(sqlite3_column_int(find, 0));
    sqlite3_reset(find);
  }
  lite.Exec("COMMIT");
  sqlite3_finalize(find);
}

void BM_OrderedWalk_Ours(benchmark::State& state) {
  Ours ours(static_cast<int>(state.range(0)));
  ours.BuildIndexes();
  for (auto _ : state) {
    std::int32_t ref = 0;
    std::string key;
    long count = 0;
    ResetIndex(ours.id);
    while (NextKey(ours.id, ref, key)) ++count;
    if (count != state.range(0)) state.SkipWithError("walk incomplete");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OrderedWalk_SQLite(benchmark::State& state) {
  Lite lite(static_cast<int>(state.range(0)));
  lite.BuildIndexes();
  sqlite3_stmt* walk = lite.Prepare("SELECT ident, ref FROM wpt ORDER BY ident");
  lite.Exec("BEGIN");
  for (auto _ : state) {
    long count = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(walk, 0));
      benchmark::DoNotOptimize(sqlite3_column_int(walk, 1));
      ++count;
    }
    sqlite3_reset(walk);
    if (count != state.range(0)) state.SkipWithError("walk incomplete");
  }
  lite.Exec("COMMIT");
  sqlite3_finalize(walk);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One operation: add a new waypoint with both keys, then delete a random one
// with both keys; the database keeps its size.
void BM_AddDelete_Ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Ours ours(n);
  ours.BuildIndexes();
  std::vector<std::pair<std::int32_t, WaypointRec>> live;
  for (int i = 0; i < n; ++i) live.emplace_back(i + 1, Data(n).records[i]);
  std::mt19937 rng(7);
  long serial = 0;
  for (auto _ : state) {
    WaypointRec rec = live[rng() % live.size()].second;
    rec.Ident = "#" + std::to_string(serial++ % 10000);  // below every generated identifier
    std::int32_t ref = 0;
    AddRec(ours.data, ref, EncodeWaypoint(rec));
    std::string id = rec.Ident, name = rec.Name;
    AddKey(ours.id, ref, id);
    AddKey(ours.name, ref, name);
    live.emplace_back(ref, rec);
    const std::size_t victim = rng() % live.size();
    auto [old_ref, old] = live[victim];
    DeleteKey(ours.id, old_ref, old.Ident);
    DeleteKey(ours.name, old_ref, old.Name);
    DeleteRec(ours.data, old_ref);
    live[victim] = live.back();
    live.pop_back();
  }
}

void BM_AddDelete_SQLite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Lite lite(n);
  lite.BuildIndexes();
  std::vector<std::pair<std::int64_t, WaypointRec>> live;
  for (int i = 0; i < n; ++i) live.emplace_back(i + 1, Data(n).records[i]);
  sqlite3_stmt* insert = lite.Prepare("INSERT INTO wpt(ident, name5, rec) VALUES(?,?,?)");
  sqlite3_stmt* remove = lite.Prepare("DELETE FROM wpt WHERE ref = ?");
  std::mt19937 rng(7);
  long serial = 0;
  lite.Exec("BEGIN");
  for (auto _ : state) {
    WaypointRec rec = live[rng() % live.size()].second;
    rec.Ident = "#" + std::to_string(serial++ % 10000);
    Lite::Insert(insert, rec);
    live.emplace_back(sqlite3_last_insert_rowid(lite.db), rec);
    const std::size_t victim = rng() % live.size();
    sqlite3_bind_int64(remove, 1, live[victim].first);
    sqlite3_step(remove);
    sqlite3_reset(remove);
    live[victim] = live.back();
    live.pop_back();
  }
  lite.Exec("COMMIT");
  sqlite3_finalize(insert);
  sqlite3_finalize(remove);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(20000)->Arg(100000); }

BENCHMARK(BM_BuildIndexes_Ours)->Args({20000, 0})->Args({100000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndexes_SQLite)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild_Ours)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupCheck_Ours)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPage_Ours)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindKey_Ours)->Args({20000, 0})->Args({100000, 0});
BENCHMARK(BM_FindKey_SQLite)->Apply(Sizes);
BENCHMARK(BM_OrderedWalk_Ours)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedWalk_SQLite)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddDelete_Ours)->Apply(Sizes);
BENCHMARK(BM_AddDelete_SQLite)->Apply(Sizes);
// The cache size: disk reads per FindKey and time as the cache grows.
BENCHMARK(BM_FindKey_Ours)->ArgsProduct({{100000}, {20, 64, 256, 1024, 4096, 8192}})->Name("CacheSize/BM_FindKey_Ours");
BENCHMARK(BM_BuildIndexes_Ours)
    ->ArgsProduct({{100000}, {20, 256, 1024, 4096, 8192}})
    ->Name("CacheSize/BM_BuildIndexes_Ours")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aero

BENCHMARK_MAIN();
