// The readers of weather reports on arbitrary bytes: the reader of saved pages
// and bulletins of METAR, SPECI and TAF reports, and the reader of the kept
// reports (WEATHER.ASB, which a crash or an editor may have damaged). See
// weather_exercise.h for what must hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "weather_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem =
      aero::fuzzing::ExerciseWeather(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
