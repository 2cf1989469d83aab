// The readers of forecast text on arbitrary bytes: the FB bulletin decoder and
// the reader of the kept forecast (WINDS.ASB, which a crash or an editor may have
// damaged). Neither may crash; what the kept-forecast reader accepts must keep
// its promises (winds_exercise.h): content a forecast can have, a fill that gives
// figures from it, and the same text written back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "winds_exercise.h"
#include "winds/fb_bulletin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    aero::DecodeFbBulletin(text, aero::UtcSeconds(2026, 3, 1, 0, 30));
  } catch (const aero::WindsError&) {
  }
  if (const std::string broken = aero::fuzzing::KeptForecastProblem(text); !broken.empty()) {
    std::fprintf(stderr, "the kept forecast's reader accepted %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
