// Winds aloft: reading a 0.25 degree global GRIB2 forecast of u, v and t on the
// pressure levels a flight plan needs (1000 to 50 hPa, as GFS writes them) and
// filling the 12 legs of a plan from it, the fill by itself, and the memory the
// reading takes for a few messages and for many; the reading alone, time and
// memory, beside a plain C loop over ecCodes that does the same.
#include <benchmark/benchmark.h>
#include <eccodes.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "winds/forecast_file.h"
#include "winds/grib_maker.h"
#include "winds/grib_reader.h"
#include "winds/std_atmosphere.h"
#include "winds/wind_fill.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

const std::vector<long> kLevels = {1000, 975, 950, 925, 900, 850, 800, 750, 700, 650, 600, 550,
                                   500,  450, 400, 350, 300, 250, 200, 150, 100, 70,  50};
// Arizona and New Mexico with a degree around them, as the data tool keeps it.
const GeoBox kArea{30.3, -116, 38, -102};

fs::path Dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("aero-winds-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The global file, made once per packing: 1440 x 721 points, rows from the
// north, 16 bits a value; simple packing, or the complex packing with spatial
// differencing that GFS files use. `levels` 1 makes one of the lowest level only.
const fs::path& GlobalGrib(bool complex_packing = false, std::size_t levels = kLevels.size()) {
  static std::map<std::pair<bool, std::size_t>, fs::path> files;
  fs::path& file = files[{complex_packing, levels}];
  if (file.empty()) {
    const fs::path f = Dir() / ((complex_packing ? "global-complex-" : "global-") + std::to_string(levels) + ".grib2");
    test::GribLayout layout;
    layout.lat_first = 90, layout.lon_first = 0, layout.step = 0.25, layout.ni = 1440, layout.nj = 721;
    std::vector<test::GribField> fields;
    for (long p : std::vector<long>(kLevels.begin(), kLevels.begin() + static_cast<long>(levels))) {
      fields.push_back({"u", p, [p](double lat, double lon) { return 10 * std::cos(lat / 57.3) + p / 100.0 + lon / 90; }});
      fields.push_back({"v", p, [](double lat, double lon) { return 5 * std::sin(lon / 57.3) - lat / 30; }});
      fields.push_back({"t", p, [p](double lat, double) { return 200 + p / 10.0 - std::fabs(lat) / 3; }});
    }
    test::WriteGrib(f, layout, fields, "regular_ll_pl_grib2", 16,
                    complex_packing ? "grid_complex_spatial_differencing" : nullptr);
    file = f;
  }
  return file;
}

// Twelve legs across Arizona and New Mexico at altitudes from 4500 to 17500 ft.
struct Plan12 {
  Route route;
  FlightPlanState plan;
  Plan12() {
    for (int p = 1; p <= 13; ++p) {
      RoutePoint point;
      point.RouteLatDeg = 31 + (p % 6);
      point.RouteLatMin = 7.5 * p;
      point.RouteLonDeg = 103 + p;
      point.RouteLonMin = 15;
      point.RouteElev = 1000 + 300 * p;
      route.points.push_back(point);
      plan.LegInputs[p - 1].LegAltitude = 4500 + 1000 * p;
    }
  }
};

int FillAll(const Forecast& f, const Plan12& p) {
  int sum = FillDepartureTemp(f, p.route).temp_f;
  for (int leg = 0; leg < 12; ++leg) sum += FillLegWind(f, p.route, p.plan, leg).speed;
  return sum;
}

Forecast FromGrib(GribRead read) {
  Forecast f;
  f.source = ForecastSource::kGrib;
  f.grid = std::move(read.forecasts.front().grid);
  f.valid = read.forecasts.front().valid;
  f.from = f.valid - 5400;
  f.to = f.valid + 5400;
  f.files = {"global.grib2"};
  return f;
}

// What a pilot waits for: the global file read, the area kept as WINDS.ASB, the
// kept file read back and 12 legs and the temperature filled from it.
void BM_GlobalGribKeptAndTwelveLegsFilled(benchmark::State& state) {
  const fs::path& file = GlobalGrib(state.range(0) != 0);
  const Plan12 p;
  for (auto _ : state) {
    Forecast f = FromGrib(ReadGribFiles({file}, kArea));
    if (!SaveForecast(Dir(), f).ok) state.SkipWithError("save failed");
    const auto kept = LoadForecasts(Dir());
    benchmark::DoNotOptimize(FillAll(kept.front(), p));
    // The messages are unpacked side by side: what came back must be the file's.
    const PointForecast at = WindAt(kept.front(), 35, 106, PressureAltitudeFt(500));
    const double u = 10 * std::cos(35 / 57.3) + 5 - 106.0 / 90, v = 5 * std::sin(-106 / 57.3) - 35.0 / 30;
    if (std::fabs(at.speed - std::hypot(u, v) * 3600 / 1852) > 0.01) state.SkipWithError("wrong values read");
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
  state.counters["kept_kB"] = static_cast<double>(fs::file_size(Dir() / kWindsFileName)) / 1e3;
}
BENCHMARK(BM_GlobalGribKeptAndTwelveLegsFilled)->ArgName("complex_packing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The key of the planning dialog: WINDS.ASB read and the 12 legs filled.
void BM_KeptForecastReadAndTwelveLegsFilled(benchmark::State& state) {
  if (!SaveForecast(Dir(), FromGrib(ReadGribFiles({GlobalGrib()}, kArea))).ok) state.SkipWithError("save failed");
  const Plan12 p;
  for (auto _ : state) {
    const auto kept = LoadForecasts(Dir());
    benchmark::DoNotOptimize(FillAll(kept.front(), p));
  }
}
BENCHMARK(BM_KeptForecastReadAndTwelveLegsFilled)->Unit(benchmark::kMillisecond);

// The reference: a plain single-threaded C loop over ecCodes' C API, one message
// at a time, each decoded whole and the points over the area copied out (the
// grid's rows from the north, columns east from its first longitude, as GFS and
// this benchmark write them). What it does not do, and the reader does: tell u,
// v and t on pressure levels from other fields, check the grids agree and the
// values are an atmosphere's, and group the levels by valid time.
std::size_t CLoopRead(const char* path, const GeoBox& box, std::vector<float>& kept) {
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  std::size_t messages = 0;
  int err = 0;
  codes_handle* h = NULL;
  while ((h = codes_handle_new_from_file(NULL, f, PRODUCT_GRIB, &err)) != NULL) {
    long ni = 0, nj = 0;
    double lat1 = 0, lon1 = 0, di = 0, dj = 0;
    codes_get_long(h, "Ni", &ni);
    codes_get_long(h, "Nj", &nj);
    codes_get_double(h, "latitudeOfFirstGridPointInDegrees", &lat1);
    codes_get_double(h, "longitudeOfFirstGridPointInDegrees", &lon1);
    codes_get_double(h, "iDirectionIncrementInDegrees", &di);
    codes_get_double(h, "jDirectionIncrementInDegrees", &dj);
    size_t n = 0;
    codes_get_size(h, "values", &n);
    double* values = static_cast<double*>(malloc(n * sizeof(double)));
    if (values && codes_get_double_array(h, "values", values, &n) == CODES_SUCCESS) {
      const long r0 = static_cast<long>(floor((lat1 - box.north) / dj));
      const long r1 = static_cast<long>(ceil((lat1 - box.south) / dj));
      const long c0 = static_cast<long>(floor((box.west - lon1) / di));
      const long c1 = static_cast<long>(ceil((box.east - lon1) / di));
      for (long r = r0 < 0 ? 0 : r0; r <= r1 && r < nj; ++r) {
        for (long c = c0; c <= c1; ++c) kept.push_back(static_cast<float>(values[r * ni + ((c % ni) + ni) % ni]));
      }
      ++messages;
    }
    free(values);
    codes_handle_delete(h);
  }
  fclose(f);
  return messages;
}

// The reading alone, ours and the reference in the same run (run them with
// --benchmark_enable_random_interleaving so that they take turns).
void BM_GlobalGribRead(benchmark::State& state) {
  const fs::path& file = GlobalGrib(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(ReadGribFiles({file}, kArea).forecasts.front().grid.u.size());
}
BENCHMARK(BM_GlobalGribRead)->ArgName("complex_packing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CLoopRead(benchmark::State& state) {
  const fs::path& file = GlobalGrib(state.range(0) != 0);
  std::vector<float> kept;
  for (auto _ : state) {
    kept.clear();
    if (CLoopRead(file.c_str(), kArea, kept) != 3 * kLevels.size()) state.SkipWithError("the C loop failed");
    benchmark::DoNotOptimize(kept.data());
  }
}
BENCHMARK(BM_CLoopRead)->ArgName("complex_packing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peak of the resident memory while the global file is read, above what the
// process held before: the same for 3 messages as for 69, since only a few
// messages are in hand at once. Measured in a fresh process (this program run
// again with --reading-peak FILE, or --c-loop-peak FILE for the reference), so
// that no memory freed earlier in the benchmark run serves the reading, from
// the kernel's high-water mark.
constexpr const char* kReadingPeakFlag = "--reading-peak";
constexpr const char* kCLoopPeakFlag = "--c-loop-peak";

double StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size()));
  }
  return 0;
}

// The child's part: reads `file` and prints the peak above the start, MB.
int PrintReadingPeak(const std::string& flag, const char* file) {
  const double before = StatusKb("VmRSS:");
  if (flag == kCLoopPeakFlag) {
    std::vector<float> kept;
    if (CLoopRead(file, kArea, kept) == 0) return 1;
    benchmark::DoNotOptimize(kept.data());
  } else {
    benchmark::DoNotOptimize(ReadGribFiles({file}, kArea).forecasts.front().grid.u.size());
  }
  std::printf("%.3f\n", (StatusKb("VmHWM:") - before) / 1024);
  return 0;
}

double ReadingPeakMb(const char* flag, const fs::path& file) {
  const std::string command =
      "'" + fs::read_symlink("/proc/self/exe").string() + "' " + flag + " '" + file.string() + "'";
  std::FILE* child = ::popen(command.c_str(), "r");
  if (!child) return -1;
  double peak_mb = -1;
  if (std::fscanf(child, "%lf", &peak_mb) != 1) peak_mb = -1;
  return ::pclose(child) == 0 ? peak_mb : -1;
}

void ReportPeak(benchmark::State& state, const char* flag, bool complex_packing, std::size_t levels) {
  const fs::path& file = GlobalGrib(complex_packing, levels);
  double peak = 0;
  for (auto _ : state) peak = ReadingPeakMb(flag, file);
  if (peak < 0) state.SkipWithError("the child did not report");
  state.counters["messages"] = static_cast<double>(3 * levels);
  state.counters["peak_MB"] = peak;
}

// The complex packing at 1, 2, 8 and 23 levels: the peak does not grow with them.
void BM_GlobalGribReadingPeak(benchmark::State& state) {
  ReportPeak(state, kReadingPeakFlag, true, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_GlobalGribReadingPeak)->ArgName("levels")->Arg(1)->Arg(2)->Arg(8)->Arg(23)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole file of either packing, ours and the reference.
void BM_WholeFileReadingPeak(benchmark::State& state) {
  ReportPeak(state, state.range(1) != 0 ? kCLoopPeakFlag : kReadingPeakFlag, state.range(0) != 0, kLevels.size());
}
BENCHMARK(BM_WholeFileReadingPeak)
    ->ArgNames({"complex_packing", "c_loop"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The fill alone, from the forecast in memory.
void BM_TwelveLegsFilled(benchmark::State& state) {
  const Forecast f = FromGrib(ReadGribFiles({GlobalGrib()}, kArea));
  const Plan12 p;
  for (auto _ : state) benchmark::DoNotOptimize(FillAll(f, p));
}
BENCHMARK(BM_TwelveLegsFilled)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aero

int main(int argc, char** argv) {
  if (argc == 3 && (std::string(argv[1]) == aero::kReadingPeakFlag || std::string(argv[1]) == aero::kCLoopPeakFlag)) {
    return aero::PrintReadingPeak(argv[1], argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(aero::Dir());
  return 0;
}
