// Winds aloft: reading a 0.25 degree global GRIB2 forecast of u, v and t on the
// pressure levels a flight plan needs (1000 to 50 hPa, as GFS writes them) and
// filling the 12 legs of a plan from it, the fill by itself, and the memory the
// reading takes for a few messages and for many.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

// The peak of the resident memory while the global file is read, above what the
// process held before: the same for 3 messages as for 69, since each message is
// decoded and cut before the next is read. Measured in a fresh process (this
// program run again with --reading-peak FILE), so that no memory freed earlier
// in the benchmark run serves the reading, from the kernel's high-water mark.
constexpr const char* kReadingPeakFlag = "--reading-peak";

double StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size()));
  }
  return 0;
}

// The child's part: reads `file` and prints the peak above the start, MB.
int PrintReadingPeak(const char* file) {
  const double before = StatusKb("VmRSS:");
  benchmark::DoNotOptimize(ReadGribFiles({file}, kArea).forecasts.front().grid.u.size());
  std::printf("%.3f\n", (StatusKb("VmHWM:") - before) / 1024);
  return 0;
}

double ReadingPeakMb(const fs::path& file) {
  const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' " + kReadingPeakFlag + " '" +
                              file.string() + "'";
  std::FILE* child = ::popen(command.c_str(), "r");
  if (!child) return -1;
  double peak_mb = -1;
  if (std::fscanf(child, "%lf", &peak_mb) != 1) peak_mb = -1;
  return ::pclose(child) == 0 ? peak_mb : -1;
}

void BM_GlobalGribReadingPeak(benchmark::State& state) {
  const fs::path& file = GlobalGrib(true, static_cast<std::size_t>(state.range(0)));
  double peak = 0;
  for (auto _ : state) peak = ReadingPeakMb(file);
  if (peak < 0) state.SkipWithError("the child did not report");
  state.counters["messages"] = static_cast<double>(3 * state.range(0));
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_GlobalGribReadingPeak)->ArgName("levels")->Arg(1)->Arg(2)->Arg(8)->Arg(23)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  if (argc == 3 && std::string(argv[1]) == aero::kReadingPeakFlag) return aero::PrintReadingPeak(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(aero::Dir());
  return 0;
}
