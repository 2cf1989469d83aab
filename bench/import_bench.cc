// aeroscribe-data against sqlite3 on the same CSV rows, in one run, each side
// as its own process (the time of a pilot's command, start-up included):
//   - import of 10,000, 100,000 and 1,000,000 airport rows (bench/airport_rows.h:
//     the shipped 18-column rows repeated with shuffled identifiers) into an
//     empty database, against sqlite3's .import of the same rows into a table
//     of the 18 columns with a unique index on the identifier and an index on
//     the name, made before the import and (indexes_after) after it; the peak
//     memory of our import is given per waypoint (peak_bytes_per_wpt);
//   - import of 1,000 new rows into a database of 100,000, 500,000 and
//     1,000,000 waypoints, against .import of the same rows into a copy of the
//     table of as many rows (the copies of both sides are made and committed
//     to disk outside the timing);
//   - `rebuild` of the 100,000-waypoint database against REINDEX, and `check`
//     against PRAGMA integrity_check, on the same 100,000 rows.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DAERO_BENCH=ON
//   cmake --build build-bench --target import_bench aeroscribe-data && build-bench/bench/import_bench
//
// bench/README.md holds the figures and the goals.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/airport_rows.h"
#include "bench/child_run.h"

namespace aero {

std::filesystem::path WorkDir() { return bench::RunDir("import"); }

namespace {

namespace fs = std::filesystem;

constexpr int kSmallRows = 10000;
constexpr int kRows = 100000;
constexpr int kLargeRows = 500000;
constexpr int kHugeRows = 1000000;
constexpr int kNewRows = 1000;

fs::path Csv(int first, int count) {
  return bench::AirportRows(WorkDir(), fs::path(AERO_SOURCE_DIR) / "tools" / "data" / "airports.csv", first, count);
}

using bench::Ran;
using bench::RunQuietly;

// A copy of `from` as `to`, committed to disk, so that the write-back of the
// copy is not part of the timed command's own commits.
void CopyCommitted(const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to);
  const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("cannot commit the copy " + to.string());
  ::close(fd);
}

void Fresh(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

Ran ImportInto(const fs::path& dir, const fs::path& csv) {
  return RunQuietly({AERO_DATA_BINARY, "import", "--data-dir", dir.string(), "--airports", csv.string(), "--date",
                     "2026.975"});
}

// How sqlite3 is given the rows: into a new table with its indexes made first,
// into a new table with the indexes made after the load (the fair reference for
// a bulk load), or into an existing table.
enum class SqlTable { kIndexesFirst, kIndexesAfter, kExisting };

Ran SqliteImport(const fs::path& db, const fs::path& csv, SqlTable table) {
  std::vector<std::string> args = {AERO_SQLITE3, db.string()};
  if (table != SqlTable::kExisting) args.push_back(bench::kSqlAirportTable);
  if (table == SqlTable::kIndexesFirst) args.push_back(bench::kSqlAirportIndexes);
  args.insert(args.end(), {".mode csv", ".import --skip 1 " + csv.string() + " airports"});
  if (table == SqlTable::kIndexesAfter) args.push_back(bench::kSqlAirportIndexes);
  return RunQuietly(args);
}

// The databases of `rows` waypoints that the benchmarks after the imports start
// from, made once: ours in `name`/, sqlite3's as `name`.db.
fs::path OurDatabase(const std::string& name, int rows) {
  const fs::path dir = WorkDir() / name;
  if (!fs::exists(dir / "WPTDATA.ASB")) {
    Fresh(dir);
    if (ImportInto(dir, Csv(0, rows)).code != 0) throw std::runtime_error("the import of " + name + " failed");
  }
  return dir;
}
fs::path SqliteDatabase(const std::string& name, int rows) {
  const fs::path db = WorkDir() / (name + ".db");
  if (!fs::exists(db)) {
    if (SqliteImport(db, Csv(0, rows), SqlTable::kIndexesFirst).code != 0) throw std::runtime_error("sqlite3 failed on " + name);
  }
  return db;
}

void BM_AeroscribeDataImport(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const fs::path csv = Csv(0, rows), dir = WorkDir() / "aero";
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(dir);
    state.ResumeTiming();
    const Ran ran = ImportInto(dir, csv);
    if (ran.code != 0) {
      state.SkipWithError("the import failed");
      return;
    }
    peak_kb = std::max(peak_kb, ran.peak_kb);
  }
  state.counters["peak_bytes_per_wpt"] = static_cast<double>(peak_kb) * 1024 / rows;
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_Sqlite3DotImport(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const SqlTable table = state.range(1) ? SqlTable::kIndexesAfter : SqlTable::kIndexesFirst;
  const fs::path csv = Csv(0, rows), dir = WorkDir() / "sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(dir);
    state.ResumeTiming();
    if (SqliteImport(dir / "wpt.db", csv, table).code != 0) {
      state.SkipWithError("sqlite3 failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_AeroscribeDataImportIntoLarge(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  const fs::path base = OurDatabase("large-" + std::to_string(held), held), dir = WorkDir() / "large-copy";
  const fs::path csv = Csv(kHugeRows, kNewRows);
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(dir);
    // The database as an import leaves it: its three files and the list of the
    // waypoints it imported.
    for (const char* name : {"WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB", "IMPORTED.CSV"}) {
      if (fs::exists(base / name)) CopyCommitted(base / name, dir / name);
    }
    state.ResumeTiming();
    const Ran ran = ImportInto(dir, csv);
    if (ran.code != 0) {
      state.SkipWithError("the import failed");
      return;
    }
    peak_kb = std::max(peak_kb, ran.peak_kb);
  }
  state.counters["peak_bytes_per_wpt"] = static_cast<double>(peak_kb) * 1024 / (held + kNewRows);
  state.SetItemsProcessed(state.iterations() * kNewRows);
}

void BM_Sqlite3DotImportIntoLarge(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  const fs::path base = SqliteDatabase("large-" + std::to_string(held), held), db = WorkDir() / "large-copy.db";
  const fs::path csv = Csv(kHugeRows, kNewRows);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(db);
    CopyCommitted(base, db);
    state.ResumeTiming();
    if (SqliteImport(db, csv, SqlTable::kExisting).code != 0) {
      state.SkipWithError("sqlite3 failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kNewRows);
}

// Rebuild and check run on the database of kRows as each side has it.
void BM_AeroscribeDataRebuild(benchmark::State& state) {
  const fs::path dir = OurDatabase("medium", kRows);
  for (auto _ : state) {
    if (RunQuietly({AERO_DATA_BINARY, "rebuild", "--data-dir", dir.string()}).code != 0) {
      state.SkipWithError("rebuild failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Sqlite3Reindex(benchmark::State& state) {
  const fs::path db = SqliteDatabase("medium", kRows);
  for (auto _ : state) {
    if (RunQuietly({AERO_SQLITE3, db.string(), "REINDEX;"}).code != 0) {
      state.SkipWithError("sqlite3 failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_AeroscribeDataCheck(benchmark::State& state) {
  const fs::path dir = OurDatabase("medium", kRows);
  for (auto _ : state) {
    if (RunQuietly({AERO_DATA_BINARY, "check", "--data-dir", dir.string()}).code != 0) {
      state.SkipWithError("check found problems");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Sqlite3IntegrityCheck(benchmark::State& state) {
  const fs::path db = SqliteDatabase("medium", kRows);
  for (auto _ : state) {
    if (RunQuietly({AERO_SQLITE3, db.string(), "PRAGMA integrity_check;"}).code != 0) {
      state.SkipWithError("sqlite3 failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_AeroscribeDataImport)->Arg(kSmallRows)->Arg(kRows)->Arg(kHugeRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3DotImport)->ArgNames({"rows", "indexes_after"})->ArgsProduct({{kSmallRows, kRows, kHugeRows}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AeroscribeDataImportIntoLarge)->Arg(kRows)->Arg(kLargeRows)->Arg(kHugeRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3DotImportIntoLarge)->Arg(kRows)->Arg(kLargeRows)->Arg(kHugeRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AeroscribeDataRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3Reindex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AeroscribeDataCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3IntegrityCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace aero

int main(int argc, char** argv) { return aero::bench::RunBenchmarksThenRemove(argc, argv, aero::WorkDir()); }
