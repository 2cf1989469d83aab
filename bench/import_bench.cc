// aeroscribe-data against sqlite3 on the same CSV rows, in one run:
//   - import of 100,000 airport rows (the shipped rows repeated with new
//     identifiers) into an empty database, against sqlite3's .import of the same
//     rows into a table with a unique index on the identifier and an index on the
//     name, both made before the import; each side runs as its own process;
//   - check of the 100,000-waypoint database.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DAERO_BENCH=ON
//   cmake --build build-bench --target import_bench aeroscribe-data && build-bench/bench/import_bench
//
// The goals: the import within twice sqlite3's time, the check within a second.
// A Release build on an 8-core machine gave 1075 ms against 669 ms (1.6 times)
// and 258 ms for the check.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/aeroscribe_data/csv.h"
#include "util/textfile.h"
#include "waypoints/wpt_check.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100000;

fs::path WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("aero-import-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The shipped airport rows again and again, each with an identifier of its own
// (A0000 ...) and its position moved a little, in the columns both sides read.
const fs::path& Csv() {
  static const fs::path path = [] {
    std::string text;
    if (!ReadWholeFile(fs::path(AERO_SOURCE_DIR) / "tools" / "data" / "airports.csv", text)) {
      throw std::runtime_error("cannot read the shipped airports.csv");
    }
    tools::CsvTable table(text, "airports.csv");
    std::vector<tools::CsvRow> rows;
    tools::CsvRow row;
    while (table.Next(row)) {
      if (row.error.empty()) rows.push_back(row);
    }
    const fs::path p = WorkDir() / "airports.csv";
    std::ofstream out(p);
    out << "ident,name,latitude_deg,longitude_deg,elevation_ft\n";
    for (int i = 0; i < kRows; ++i) {
      const tools::CsvRow& r = rows[static_cast<std::size_t>(i) % rows.size()];
      const double lat = std::stod(std::string(table.Field(r, "latitude_deg"))) + (i / rows.size()) * 0.001;
      const double lon = std::stod(std::string(table.Field(r, "longitude_deg"))) - (i / rows.size()) * 0.001;
      std::string id = "A0000";
      for (int n = i, k = 4; k >= 1; --k, n /= 36) id[k] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
      id[0] = static_cast<char>('A' + i / (36 * 36 * 36 * 36));
      out << id << "," << tools::CsvField(table.Field(r, "name")) << "," << lat << "," << lon << ","
          << table.Field(r, "elevation_ft") << "\n";
    }
    return p;
  }();
  return path;
}

int RunQuietly(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Fresh(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

void BM_AeroscribeDataImport(benchmark::State& state) {
  const fs::path csv = Csv(), dir = WorkDir() / "aero";
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(dir);
    state.ResumeTiming();
    if (RunQuietly({AERO_DATA_BINARY, "import", "--data-dir", dir.string(), "--airports", csv.string(), "--date",
                    "2026.975"}) != 0) {
      state.SkipWithError("the import failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Sqlite3DotImport(benchmark::State& state) {
  const fs::path csv = Csv(), dir = WorkDir() / "sqlite";
  for (auto _ : state) {
    state.PauseTiming();
    Fresh(dir);
    state.ResumeTiming();
    const std::string db = (dir / "wpt.db").string();
    if (RunQuietly({AERO_SQLITE3, db,
                    "CREATE TABLE airports(ident TEXT, name TEXT, latitude_deg REAL, longitude_deg REAL, "
                    "elevation_ft INTEGER); CREATE UNIQUE INDEX by_ident ON airports(ident); "
                    "CREATE INDEX by_name ON airports(name);",
                    ".mode csv", ".import --skip 1 " + csv.string() + " airports"}) != 0) {
      state.SkipWithError("sqlite3 failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Check(benchmark::State& state) {
  const fs::path dir = WorkDir() / "checked";
  Fresh(dir);
  if (RunQuietly({AERO_DATA_BINARY, "import", "--data-dir", dir.string(), "--airports", Csv().string(), "--date",
                  "2026.975"}) != 0) {
    state.SkipWithError("the import failed");
    return;
  }
  for (auto _ : state) {
    const auto findings = CheckWaypointDatabase(dir);
    if (!findings.empty()) state.SkipWithError(FindingText(findings.front()).c_str());
    benchmark::DoNotOptimize(findings);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_AeroscribeDataImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3DotImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aero

BENCHMARK_MAIN();
