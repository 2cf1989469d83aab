// The program's start-up to its main menu with 10,000, 100,000 and 1,000,000
// waypoints (bench/airport_rows.h's 18-column rows with shuffled identifiers,
// imported by aeroscribe-data), in one run both ways a start can find the files:
//   clean=1  after a clean close: the mark of it holds, the indexes are not walked;
//   clean=0  after an unclean stop (no mark): every page of both indexes walked
//            and the name index's entries counted, as every start did before
//            the mark; this is the reference.
// What is timed is the program's own start-up path in-process: the claim of the
// data directory, the program record with its page cache, and both title
// screens with the loading of every data file and the opening and check of the
// waypoint files (ShowTitleAndLoad), on a scripted terminal whose pauses are
// counted, not slept, so the title's specified pause is left out. The files are
// in the operating system's cache, as at any start after a recent run.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DAERO_BENCH=ON
//   cmake --build build-bench --target startup_bench aeroscribe-data && build-bench/bench/startup_bench
//
// bench/README.md holds the figures and the goal.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/program.h"
#include "bench/airport_rows.h"
#include "bench/child_run.h"
#include "console/scripted_terminal.h"
#include "shell/data_dir.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_files.h"

namespace aero {

std::filesystem::path WorkDir() { return bench::RunDir("startup"); }

namespace {

namespace fs = std::filesystem;

int RunQuietly(const std::vector<std::string>& args) { return bench::RunQuietly(args).code; }

// A data directory of `rows` imported waypoints with the sample's tables, made once.
fs::path Database(int rows) {
  const fs::path dir = WorkDir() / ("db" + std::to_string(rows));
  if (fs::exists(dir / kWptDataFileName)) return dir;
  fs::create_directories(dir);
  const fs::path source(AERO_SOURCE_DIR);
  for (const char* table : {"ACFTDATA.ASB", "ACWTBAL.ASB", "FPDATA.ASB"}) {
    fs::copy_file(source / "data" / "sample" / table, dir / table);
  }
  const fs::path csv = bench::AirportRows(WorkDir(), source / "tools" / "data" / "airports.csv", 0, rows);
  if (RunQuietly({AERO_DATA_BINARY, "import", "--data-dir", dir.string(), "--airports", csv.string(), "--date",
                  "2026.975"}) != 0) {
    throw std::runtime_error("the import of " + std::to_string(rows) + " rows failed");
  }
  return dir;
}

// One start to the main menu; its waypoint files are left open for `after`.
// False when the start stopped at a notice (no key is given for one).
template <class After>
bool StartOnce(const fs::path& dir, After after) {
  const DataDirClaim claim = ClaimDataDirectory(dir);
  if (!claim.problem.empty()) throw std::runtime_error(claim.problem);
  ScriptedTerminal term("x");  // the first title's key
  Program prog(term, dir);
  ShowTitleAndLoad(prog);
  after(prog);
  return term.keys_left() == 0;
}

void BM_StartUpToMainMenu(benchmark::State& state) {
  const fs::path dir = Database(static_cast<int>(state.range(0)));
  const bool clean = state.range(1) != 0;
  // A clean close marks the files; an unclean stop leaves no mark.
  StartOnce(dir, [](Program& prog) { CloseWptFilesCleanly(prog); });
  if (!clean) RemoveWptCleanMark(dir);
  if (WptFilesClosedCleanly(dir) != clean) {
    state.SkipWithError("the mark is not as this case needs it");
    return;
  }
  for (auto _ : state) {
    const bool reached = StartOnce(dir, [&state](Program& prog) {
      state.PauseTiming();
      benchmark::DoNotOptimize(prog.wpt.indexes_known_whole);
      CloseWptFiles(prog.wpt);  // no change: a mark that held still holds
    });
    state.ResumeTiming();
    if (!reached) state.SkipWithError("the start stopped at a notice");
  }
  state.SetLabel(clean ? "after a clean close" : "after an unclean stop (the walk)");
}

BENCHMARK(BM_StartUpToMainMenu)
    ->ArgNames({"waypoints", "clean"})
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace aero

int main(int argc, char** argv) { return aero::bench::RunBenchmarksThenRemove(argc, argv, aero::WorkDir()); }
