// Aircraft performance profiles: 21 slots, 0 a working slot for an aircraft typed
// in for one plan, 1..AircraftCount the stored profiles (at most 20).
#pragma once

#include <array>
#include <string>

namespace aero {

inline constexpr int kMaxAircraft = 20;

struct AircraftProfile {
  std::string Name;             // at most 12; 12 with trailing blanks after a load or save
  int ClimbRate = 0;            // ft/min at sea level
  int ClimbSpeed = 0;           // kt
  double ClimbGph = 0;          // gal/h at 100 % power
  int CruiseSpeed = 0;          // kt at 75 % power
  double CruiseGph = 0;         // gal/h at 75 % power
  double ServiceCeiling = 0;    // ft
  std::string TurboCharge = "N";  // "  N", "  Y" or "  J" once stored
  double MaxFuel = 0;           // gal
  double GroundRun = 0;         // ft
  double FiftyFootDistance = 0; // ft
};

struct AircraftTable {
  std::array<AircraftProfile, kMaxAircraft + 1> slots{};
  int AircraftCount = 0;
  AircraftProfile& operator[](int slot) { return slots[slot]; }
  const AircraftProfile& operator[](int slot) const { return slots[slot]; }
};

// Empties slot k for a new entry: empty name, every number 0, engine "N" (the entry
// screen stores the three-character form).
inline void ClearAircraftSlot(AircraftTable& table, int k) { table[k] = AircraftProfile{}; }

}  // namespace aero
