// ACWTBAL.ASB, the weight and balance file. Line 1 holds WbCount, then one line per
// record (slots 1..WbCount): the Registration as held in memory (1 to 6
// characters), five blanks, and the 17 numbers in field order, one decimal each,
// right-aligned in these widths (columns when the registration has 6 characters):
//
//   PilotArm 6 (12-17)   Seat2Arm 6 (18-23)   Seat3Arm 6 (24-29)   Seat4Arm 6 (30-35)
//   Seat5Arm 6 (36-41)   Seat6Arm 6 (42-47)   Baggage1Arm 6 (48-53)
//   Baggage2Arm 6 (54-59)   EmptyWeightArm 7 (60-66)   FuelArm 6 (67-72)
//   OilArm 6 (73-78)   MaxGrossWeight 7 (79-85)   EmptyWeight 7 (86-92)
//   CgForwardLimit 6 (93-98)   CgRearLimit 6 (99-104)   GrossCgForwardLimit 6 (105-110)
//   CgKneeWeight 7 (111-117)
//
// A number whose text fills its width (an arm of -100.0, a five-digit weight) gets
// one more blank in front, so every number is preceded by a blank. The reader takes
// the first 6 characters as the registration and then 17 blank-separated numbers.
#pragma once

#include <string>

#include "util/textfile.h"
#include "weightbalance/wb_table.h"

namespace aero {

inline constexpr const char* kWbFileName = "ACWTBAL.ASB";

// Reads the file content into slots 1..20; WbCount becomes the number of valid
// records read. Slots the file does not fill are left as they were.
TableReadReport ParseWbFile(std::string content, WbTable& table);
std::string FormatWbFile(const WbTable& table);


// The 17 numbers of a record in field order (file order and form order).
inline constexpr int kWbNumberCount = 17;
double& WbNumber(WbRecord& rec, int index);
double WbNumber(const WbRecord& rec, int index);

}  // namespace aero
