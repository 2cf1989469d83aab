// The readers of forecast text on arbitrary bytes: the FB bulletin decoder and
// the reader of the kept forecast (WINDS.ASB, which a crash or an editor may have
// damaged). Neither may crash; what the kept-forecast reader accepts is written
// and read back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "winds/fb_bulletin.h"
#include "winds/forecast_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    aero::DecodeFbBulletin(text, aero::UtcSeconds(2026, 3, 1, 0, 30));
  } catch (const aero::WindsError&) {
  }
  std::string once;
  try {
    once = aero::ForecastFileText(aero::ParseForecastFile(text));
  } catch (const aero::WindsError&) {
    return 0;
  }
  if (aero::ForecastFileText(aero::ParseForecastFile(once)) != once) std::abort();
  return 0;
}
