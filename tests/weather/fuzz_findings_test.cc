// The inputs the weather fuzzer found, and its seeds, replayed through the
// fuzzer's own exercise: each must end with every property holding.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/weather_exercise.h"
#include "util/textfile.h"

namespace aero {
namespace {

TEST(WeatherFuzzTest, FindingsAndSeedsHoldEveryProperty) {
  int replayed = 0;
  for (const char* folder : {"fuzz/corpus/weather_fuzz", "fuzz/seeds/weather_fuzz"}) {
    const std::filesystem::path kept = std::filesystem::path(AERO_SOURCE_DIR) / folder;
    if (!std::filesystem::exists(kept)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
      std::string input;
      ASSERT_TRUE(ReadWholeFile(entry.path(), input));
      EXPECT_EQ(fuzzing::ExerciseWeather(input), "") << entry.path().filename();
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace aero
