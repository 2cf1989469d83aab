// aeroscribe-data's export of the waypoints as CSV against sqlite3's CSV output
// of the same rows, in one run, each side as its own process (the time of a
// pilot's command, start-up included): databases of 10,000, 100,000 and
// 1,000,000 airport rows (bench/airport_rows.h: the shipped 18-column rows
// repeated with shuffled identifiers), ours made by `aeroscribe-data import`,
// sqlite3's by `.import` into the table of the 18 columns with its two indexes;
// then `aeroscribe-data export --waypoints FILE` against `.headers on`,
// `.mode csv`, `.output FILE`, `SELECT * FROM airports;`. Each side's peak
// resident memory is its counter peak_MB (wait4's ru_maxrss). The file written
// is removed before each round, outside the timing.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DAERO_BENCH=ON
//   cmake --build build-bench --target export_bench aeroscribe-data && build-bench/bench/export_bench
//
// bench/README.md holds the figures and the goals.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/airport_rows.h"
#include "bench/child_run.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

constexpr int kSmallRows = 10000;
constexpr int kRows = 100000;
constexpr int kHugeRows = 1000000;

fs::path WorkDir() { return bench::RunDir("export"); }

using bench::Ran;
using bench::RunQuietly;

fs::path Csv(int rows) {
  return bench::AirportRows(WorkDir(), fs::path(AERO_SOURCE_DIR) / "tools" / "data" / "airports.csv", 0, rows);
}

// The databases of `rows` waypoints, made once: ours in db-ROWS/, sqlite3's as db-ROWS.db.
fs::path OurDatabase(int rows) {
  const fs::path dir = WorkDir() / ("db-" + std::to_string(rows));
  if (!fs::exists(dir / "WPTDATA.ASB")) {
    fs::create_directories(dir);
    if (RunQuietly({AERO_DATA_BINARY, "import", "--data-dir", dir.string(), "--airports", Csv(rows).string(), "--date",
                    "2026.975"})
            .code != 0) {
      throw std::runtime_error("the import of " + std::to_string(rows) + " rows failed");
    }
  }
  return dir;
}

fs::path SqliteDatabase(int rows) {
  const fs::path db = WorkDir() / ("db-" + std::to_string(rows) + ".db");
  if (!fs::exists(db) && RunQuietly({AERO_SQLITE3, db.string(), bench::kSqlAirportTable, bench::kSqlAirportIndexes,
                                     ".mode csv", ".import --skip 1 " + Csv(rows).string() + " airports"})
                                 .code != 0) {
    throw std::runtime_error("sqlite3 failed on " + std::to_string(rows) + " rows");
  }
  return db;
}

// Runs `args` once a round, the file `out` removed before each; the peak memory
// of the largest round in peak_MB.
void TimeExport(benchmark::State& state, const std::vector<std::string>& args, const fs::path& out, int rows) {
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ignored;
    fs::remove(out, ignored);
    fs::remove(out.string() + ".BAK", ignored);
    state.ResumeTiming();
    const Ran ran = RunQuietly(args);
    if (ran.code != 0) {
      state.SkipWithError("the export failed");
      return;
    }
    peak_kb = std::max(peak_kb, ran.peak_kb);
  }
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024;
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_AeroscribeDataExport(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const fs::path dir = OurDatabase(rows), out = WorkDir() / "ours.csv";
  TimeExport(state, {AERO_DATA_BINARY, "export", "--data-dir", dir.string(), "--waypoints", out.string()}, out, rows);
}

void BM_Sqlite3CsvOutput(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const fs::path db = SqliteDatabase(rows), out = WorkDir() / "sqlite.csv";
  TimeExport(state, {AERO_SQLITE3, db.string(), ".headers on", ".mode csv", ".output " + out.string(),
                     "SELECT * FROM airports;"},
             out, rows);
}

BENCHMARK(BM_AeroscribeDataExport)->Arg(kSmallRows)->Arg(kRows)->Arg(kHugeRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3CsvOutput)->Arg(kSmallRows)->Arg(kRows)->Arg(kHugeRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace aero

int main(int argc, char** argv) { return aero::bench::RunBenchmarksThenRemove(argc, argv, aero::WorkDir()); }
