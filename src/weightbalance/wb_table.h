// Weight and balance records of up to 20 aircraft, slots 1..WbCount in file order.
#pragma once

#include <array>
#include <string>

namespace aero {

inline constexpr int kMaxWbRecords = 20;

struct WbRecord {
  std::string Registration;  // at most 6; 6 with trailing blanks when read from the file
  double PilotArm = 0, Seat2Arm = 0, Seat3Arm = 0, Seat4Arm = 0, Seat5Arm = 0, Seat6Arm = 0;
  double Baggage1Arm = 0, Baggage2Arm = 0, EmptyWeightArm = 0, FuelArm = 0, OilArm = 0;
  double MaxGrossWeight = 0, EmptyWeight = 0;
  double CgForwardLimit = 0, CgRearLimit = 0, GrossCgForwardLimit = 0, CgKneeWeight = 0;
};

struct WbTable {
  std::array<WbRecord, kMaxWbRecords + 1> slots{};  // slot 0 unused
  int WbCount = 0;
  WbRecord& operator[](int slot) { return slots[slot]; }
  const WbRecord& operator[](int slot) const { return slots[slot]; }
};

// The loading values of the calculation, kept while the weight and balance module
// is the current module so that a new calculation offers them as defaults.
struct WbLoading {
  int WbSelection = 0;
  double PilotWeight = 0, Seat2Weight = 0, Seat3Weight = 0, Seat4Weight = 0, Seat5Weight = 0,
         Seat6Weight = 0;
  double Baggage1Weight = 0, Baggage2Weight = 0;
  double OilQuarts = 0;
  bool FuelAdjusted = false;
  bool SummaryShown = false;
};

}  // namespace aero
