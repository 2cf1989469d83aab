// The aircraft and weight and balance loaders on arbitrary bytes: they must never
// crash or write beyond their tables, and what they load must save and load back
// without a reported problem, and the same (numbers of a plausible size: a value
// of 1e30 read from a damaged file is kept, but its last digits may move).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "aircraft/aircraft_file.h"
#include "weightbalance/wb_file.h"

namespace {

constexpr double kPlausible = 1e12;

bool Plausible(const aero::AircraftTable& table) {
  for (int k = 1; k <= table.AircraftCount; ++k) {
    const aero::AircraftProfile& p = table[k];
    for (double v : {p.ClimbGph, p.CruiseGph, p.ServiceCeiling, p.MaxFuel, p.GroundRun, p.FiftyFootDistance}) {
      if (std::fabs(v) >= kPlausible) return false;
    }
  }
  return true;
}

bool Plausible(const aero::WbTable& table) {
  for (int k = 1; k <= table.WbCount; ++k) {
    for (int i = 0; i < 17; ++i) {
      if (std::fabs(aero::WbNumber(table[k], i)) >= kPlausible) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);

  aero::AircraftTable aircraft;
  aero::ParseAircraftFile(content, aircraft);
  if (aircraft.AircraftCount < 0 || aircraft.AircraftCount > aero::kMaxAircraft) std::abort();
  std::string saved = aero::FormatAircraftFile(aircraft);
  aero::AircraftTable again;
  if (!aero::ParseAircraftFile(saved, again).problems.empty()) std::abort();
  if (Plausible(aircraft) && aero::FormatAircraftFile(again) != saved) std::abort();

  aero::WbTable wb;
  aero::ParseWbFile(content, wb);
  if (wb.WbCount < 0 || wb.WbCount > aero::kMaxWbRecords) std::abort();
  std::string wb_saved = aero::FormatWbFile(wb);
  aero::WbTable wb_again;
  if (!aero::ParseWbFile(wb_saved, wb_again).problems.empty()) std::abort();
  if (Plausible(wb) && aero::FormatWbFile(wb_again) != wb_saved) std::abort();
  return 0;
}
