// Winds aloft: reading a 0.25 degree global GRIB2 forecast of u, v and t on the
// pressure levels a flight plan needs (1000 to 50 hPa, as GFS writes them) and
// filling the 12 legs of a plan from it, and the fill by itself.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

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
// differencing that GFS files use.
const fs::path& GlobalGrib(bool complex_packing = false) {
  static fs::path files[2];
  fs::path& file = files[complex_packing ? 1 : 0];
  if (file.empty()) {
    const fs::path f = Dir() / (complex_packing ? "global-complex.grib2" : "global.grib2");
    test::GribLayout layout;
    layout.lat_first = 90, layout.lon_first = 0, layout.step = 0.25, layout.ni = 1440, layout.nj = 721;
    std::vector<test::GribField> fields;
    for (long p : kLevels) {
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

Forecast FromGrib(GribForecast read) {
  Forecast f;
  f.source = ForecastSource::kGrib;
  f.grid = std::move(read.grid);
  f.valid = read.valid;
  f.from = read.valid - 5400;
  f.to = read.valid + 5400;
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
    const auto kept = LoadForecast(Dir());
    benchmark::DoNotOptimize(FillAll(*kept, p));
    // The messages are unpacked side by side: what came back must be the file's.
    const PointForecast at = WindAt(*kept, 35, 106, PressureAltitudeFt(500));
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
    const auto kept = LoadForecast(Dir());
    benchmark::DoNotOptimize(FillAll(*kept, p));
  }
}
BENCHMARK(BM_KeptForecastReadAndTwelveLegsFilled)->Unit(benchmark::kMillisecond);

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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(aero::Dir());
  return 0;
}
