// ACFTDATA.ASB, the aircraft profiles file. Line 1 holds AircraftCount, then one
// 67-character line per stored profile (slots 1..AircraftCount):
//
//   columns  width  field               form
//    1-12     12    Name                filled with blanks on the right
//   13-17      5    ClimbRate           integer
//   18-21      4    ClimbSpeed          integer
//   22-28      7    ClimbGph            one decimal
//   29-32      4    CruiseSpeed         integer
//   33-39      7    CruiseGph           one decimal
//   40-45      6    ServiceCeiling      whole number
//   46-48      3    TurboCharge         "  N", "  Y" or "  J"
//   49-55      7    MaxFuel             one decimal
//   56-61      6    GroundRun           whole number
//   62-67      6    FiftyFootDistance   whole number
//
// Numbers are right-aligned; the reader splits them on blanks, except the engine
// kind, which is the 3 characters right after the ceiling.
#pragma once

#include <string>
#include <vector>

#include "aircraft/aircraft_table.h"
#include "util/textfile.h"

namespace aero {

inline constexpr const char* kAircraftFileName = "ACFTDATA.ASB";

// Reads the file content into slots 1..20; AircraftCount becomes the number of
// valid records read. Slots the file does not fill are left as they were.
TableReadReport ParseAircraftFile(std::string content, AircraftTable& table);
// The file content of slots 1..AircraftCount. Fills every name in memory with
// blanks to exactly 12 characters first, as the names are written.
std::string FormatAircraftFile(AircraftTable& table);

}  // namespace aero
