// The waypoint list of a 100,000-waypoint database printed as the pilot prints
// it (the print screen, the job's bytes, the .PRN and the PDF kept in prints/),
// and the two halves of keeping it: laying the bytes out on paper and the PDF.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DAERO_BENCH=ON
//   cmake --build build-bench --target print_bench && build-bench/bench/print_bench
//
// The counter first_progress_s is the time from the start of the print to the
// first screen that shows a page done (-1: none shown).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "console/scripted_terminal.h"
#include "console/session.h"
#include "print/pdf.h"
#include "print/print_files.h"
#include "store/store.h"
#include "waypoint_screens/wpt_module.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_rebuild.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaypoints = 100000;

fs::path BenchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("aero-print-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Waypoints with every field of a list line filled: identifiers A0000..., names,
// positions, variation, elevation, pattern altitude, type and frequency.
struct Database {
  Database() : store(BenchDir()) {
    OpenWaypointFiles(store, wpt, BenchDir());
    std::mt19937 rng(20);
    const char* types = "VTAFUNC";
    for (int n = 0; n < kWaypoints; ++n) {
      WaypointRec rec;
      rec.Ident = std::string(1, static_cast<char>('A' + n / 10000 % 26)) + std::to_string(10000 + n % 10000).substr(1);
      rec.Name = "FIELD " + std::to_string(rng() % 100000);
      rec.LatDeg = 25 + static_cast<int>(rng() % 24);
      rec.LatMin = (rng() % 600) / 10.0;
      rec.LonDeg = 70 + static_cast<int>(rng() % 55);
      rec.LonMin = (rng() % 600) / 10.0;
      rec.MagVar = static_cast<int>(rng() % 30) - 15;
      rec.Elevation = static_cast<int>(rng() % 9000);
      rec.PatternAlt = std::to_string(rec.Elevation + 1000);
      rec.ComNavType = std::string(1, types[rng() % 7]);
      rec.Frequency = std::to_string(118 + rng() % 18) + "." + std::to_string(rng() % 10);
      std::int32_t ref = 0;
      AddWaypoint(wpt.WptFile, ref, rec);
    }
    RebuildWptIndexes(wpt);
  }
  ~Database() { CloseWptFiles(wpt); }
  Store store;
  WaypointFiles wpt;
};

Database& Db() {
  static Database db;
  return db;
}

// The scripted terminal, noting when a screen first shows the pages done.
class WatchedTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  void Present(const ScreenBuffer& screen) override {
    ScriptedTerminal::Present(screen);
    if (first_progress || started == Clock::time_point{}) return;
    // The first screen with at least one page done.
    for (int row = 1; row <= 25; ++row) {
      const std::string text = screen.RowText(row);
      const std::size_t at = text.find("Pages so far: ");
      if (at != std::string::npos && text.compare(at + 14, 2, "0 ") != 0) first_progress = Clock::now();
    }
  }
  Clock::time_point started;
  std::optional<Clock::time_point> first_progress;
};

// The whole list, first to last, as the print screen makes it.
void BM_PrintWaypointList(benchmark::State& state) {
  Database& db = Db();
  double first_progress_s = 0;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(BenchDir() / "prints");
    WatchedTerminal term("\rZZZZZ\r ");
    Session session(term, BenchDir());
    session.printer = std::make_unique<FilePrinter>(BenchDir());
    state.ResumeTiming();
    term.started = Clock::now();
    PrintWaypoints(session, db.wpt);
    first_progress_s += term.first_progress
                            ? std::chrono::duration<double>(*term.first_progress - term.started).count()
                            : -1;
    ++rounds;
  }
  state.counters["first_progress_s"] = first_progress_s / rounds;
}
BENCHMARK(BM_PrintWaypointList)->Unit(benchmark::kMillisecond);

// The job's bytes as the print screen sends them.
const std::string& ListJob() {
  static const std::string job = [] {
    ScriptedTerminal term("\rZZZZZ\r ");
    Session session(term, BenchDir());
    auto memory = std::make_unique<MemoryPrinter>();
    MemoryPrinter* kept = memory.get();
    session.printer = std::move(memory);
    PrintWaypoints(session, Db().wpt);
    return kept->jobs().at(0).bytes;
  }();
  return job;
}

void BM_LayOutList(benchmark::State& state) {
  const std::string& job = ListJob();
  for (auto _ : state) benchmark::DoNotOptimize(LayOutJob(job));
}
BENCHMARK(BM_LayOutList)->Unit(benchmark::kMillisecond);

void BM_RenderListPdf(benchmark::State& state) {
  const std::vector<PrintedPage> pages = LayOutJob(ListJob());
  std::string pdf, error;
  for (auto _ : state) {
    if (!RenderPdf(pages, "WPT", pdf, error)) state.SkipWithError(error.c_str());
  }
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
  state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_RenderListPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aero

BENCHMARK_MAIN();
