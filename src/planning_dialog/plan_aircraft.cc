#include "planning_dialog/plan_aircraft.h"

#include <string>

#include "console/colors.h"
#include "console/fields.h"
#include "util/format.h"

namespace aero {
namespace {

constexpr int kProfileRow = 15;
constexpr int kProfileWidth = 76;  // columns 3 to 78, inside the box

void BlankProfileRow(Console& con) {
  con.MoveCursor(3, kProfileRow);
  con.ConsoleWrite(std::string(kProfileWidth, ' '));
  con.MoveCursor(3, kProfileRow);
}

// The fields of a typed aircraft after its name, in the order they are asked.
struct TypedField {
  const char* footer;
  int col, width, decimals;
  double lo, hi;
  int AircraftProfile::*int_value;
  double AircraftProfile::*real_value;
};

const TypedField kBeforeEngine[] = {
    {"Enter sealevel rate of climb in feet per minute", 16, 4, 0, 0, 3000, &AircraftProfile::ClimbRate, nullptr},
    {"Enter sealevel climb speed in knots", 23, 3, 0, 0, 500, &AircraftProfile::ClimbSpeed, nullptr},
    {"Enter fuel rate (in gallons per hour) at 100% power (1.33 x 75% GPH)", 28, 5, 1, 0, 500, nullptr,
     &AircraftProfile::ClimbGph},
    {"Enter cruise speed in knots at 75% power", 35, 3, 0, 0, 999, &AircraftProfile::CruiseSpeed, nullptr},
    {"Enter fuel rate (in gallons per hour) at 75% power", 40, 5, 1, 0, 999, nullptr, &AircraftProfile::CruiseGph},
    {"Enter aircraft service ceiling", 47, 7, 0, 0, 60000, nullptr, &AircraftProfile::ServiceCeiling},
};
const TypedField kAfterEngine[] = {
    {"Enter maximum fuel capacity of aircraft in gallons", 59, 6, 1, 0, 3000, nullptr, &AircraftProfile::MaxFuel},
    {"Enter takeoff ground roll distance at sea level on a standard day", 64, 6, 0, 0, 9999, nullptr,
     &AircraftProfile::GroundRun},
    {"Enter takeoff distance to climb to 50 feet at sea level on a standard day", 70, 6, 0, 0, 9999, nullptr,
     &AircraftProfile::FiftyFootDistance},
};

// Esc in one of these fields only keeps its value: the field restores it itself.
void AskTypedField(Console& con, AircraftProfile& a, const TypedField& f) {
  con.ShowFooter(f.footer);
  if (f.int_value != nullptr) {
    ReadIntField(con, f.col, kProfileRow, f.width, a.*f.int_value, static_cast<int>(f.lo), static_cast<int>(f.hi));
  } else {
    ReadRealField(con, f.col, kProfileRow, f.width, a.*f.real_value, f.decimals, f.lo, f.hi);
  }
}

}  // namespace

void ShowAircraftSelection(Console& con, const AircraftTable& table) {
  con.ShowTitle("Aircraft Selection");
  for (int k = 1; k <= table.AircraftCount && k <= kMaxAircraft; ++k) {
    const int col = 2 + (k - 1) / 4 * 16;
    const int row = 5 + (k - 1) % 4;
    con.WriteAt(col, row, kYellow, FormatInt(k, 2));
    con.WriteAt(col + 3, row, kWhite, table[k].Name);
  }
  con.SetForeground(kLightCyan);
  con.DrawBox(2, 11, 79, 16);
  con.WriteAt(3, 12, kLightCyan, "             Climb Climb Climb Cruis Cruis Servic Turb  Max   Gnd   50'");
  con.WriteAt(3, 13, kLightCyan, "Aircraft     Rate   Spd   GPH  Speed  GPH  Ceilin Chrg  Fuel  Run   Alt");
  con.WriteAt(3, 14, kLightCyan, std::string(kProfileWidth, '-'));
  con.SetForeground(kWhite);
}

void ShowAircraftProfile(Console& con, const AircraftTable& table, int slot) {
  const AircraftProfile& a = table[slot];
  con.SetForeground(kWhite);
  BlankProfileRow(con);
  con.ConsoleWrite(a.Name);
  con.MoveCursor(16, kProfileRow);
  con.ConsoleWrite(FormatInt(a.ClimbRate, 4) + "   " + FormatInt(a.ClimbSpeed, 3) + "  " +
                   FormatFixed(a.ClimbGph, 5, 1) + "   " + FormatInt(a.CruiseSpeed, 3) + " " +
                   FormatFixed(a.CruiseGph, 5, 1) + "  " + FormatFixed(a.ServiceCeiling, 5, 0) + " " +
                   PadLeft(a.TurboCharge, 3) + "  " + FormatFixed(a.MaxFuel, 6, 1) + FormatFixed(a.GroundRun, 5, 0) +
                   " " + FormatFixed(a.FiftyFootDistance, 5, 0));
}

bool EnterTypedAircraft(Console& con, AircraftTable& table) {
  AircraftProfile& a = table[0];
  a = AircraftProfile{};
  a.TurboCharge.clear();
  con.SetForeground(kWhite);
  BlankProfileRow(con);

  con.ShowFooter("Enter aircraft type");
  if (ReadTextField(con, 3, kProfileRow, 11, a.Name, true).Esc() || Trim(a.Name).empty()) return false;

  for (const TypedField& f : kBeforeEngine) AskTypedField(con, a, f);
  con.ShowFooter("Enter 'N' for normally asperated, 'Y' for turbo, or 'J' for jet aircraft");
  std::string letter;
  ReadTextField(con, 54, kProfileRow, 1, letter, true);
  // Stored behind two blanks, as the stored profiles hold it.
  a.TurboCharge = "  " + (letter.empty() ? std::string(" ") : letter.substr(0, 1));
  for (const TypedField& f : kAfterEngine) AskTypedField(con, a, f);
  // The entry columns overlap (the ground roll's field covers the last column of
  // the fuel capacity): the finished profile is shown as a stored one is.
  ShowAircraftProfile(con, table, 0);
  return true;
}

void CopyAircraft(FlightPlanState& plan, const AircraftTable& table) {
  const AircraftProfile& a = table[plan.SelectedAircraft];
  FlightPlanState& p = plan;
  p.PlanAircraftName = a.Name;
  p.PlanClimbRate = a.ClimbRate;
  p.PlanClimbSpeed = a.ClimbSpeed;
  p.PlanClimbGph = a.ClimbGph;
  p.PlanCruiseSpeed = a.CruiseSpeed;
  p.PlanCruiseGph = a.CruiseGph;
  p.PlanCeiling = a.ServiceCeiling;
  p.PlanEngineKind = a.TurboCharge;
  p.PlanMaxFuel = a.MaxFuel;
  p.PlanGroundRun = a.GroundRun;
  p.PlanFiftyFoot = a.FiftyFootDistance;
  p.BaseClimbRate = p.PlanClimbRate;
  p.BaseCeiling = p.PlanCeiling;
  p.FuelLoad = p.PlanMaxFuel;
}

}  // namespace aero
