#include "aircraft_screens/aircraft_module.h"

#include <algorithm>
#include <array>

#include "aircraft/aircraft_file.h"
#include "console/colors.h"
#include "console/fields.h"
#include "console/menu.h"
#include "console/save_dialogs.h"
#include "aircraft_screens/aircraft_load.h"
#include "console/session.h"
#include "util/format.h"

namespace aero {

namespace {

constexpr std::uint8_t kBlinkYellow = kYellow | kBlink;
constexpr int kCautionRow = 24;

// The ten performance fields of a profile in entry order, with their columns on
// the add screen and on the change screen.
struct ProfileField {
  int AircraftProfile::*int_member;     // one of int_member / real_member is set,
  double AircraftProfile::*real_member; // neither for the engine kind
  int add_col, change_col, width;
  double lo, hi;
  int decimals;
  const char* footer;
};

const std::array<ProfileField, 10> kFields = {{
    {&AircraftProfile::ClimbRate, nullptr, 21, 20, 4, 0, 9999, 0, "Enter sealevel rate of climb in feet per minute"},
    {&AircraftProfile::ClimbSpeed, nullptr, 27, 27, 3, 0, 999, 0, "Enter sealevel climb speed in knots"},
    {nullptr, &AircraftProfile::ClimbGph, 32, 32, 5, 0, 999.9, 1,
     "Enter fuel rate (in gallons per hour) at 100% power (1.33 x 75% GPH)"},
    {&AircraftProfile::CruiseSpeed, nullptr, 39, 39, 3, 0, 999, 0, "Enter cruise speed in knots at 75% power"},
    {nullptr, &AircraftProfile::CruiseGph, 44, 44, 5, 0, 999.9, 1,
     "Enter fuel rate (in gallons per hour) at 75% power"},
    {nullptr, &AircraftProfile::ServiceCeiling, 51, 50, 5, 0, 60000, 0, "Enter aircraft service ceiling"},
    {nullptr, nullptr, 58, 56, 1, 0, 0, 0,
     "Enter 'N' for normally asperated, 'Y' for turbo, or 'J' for jet aircraft"},
    {nullptr, &AircraftProfile::MaxFuel, 63, 62, 6, 0, 9999.9, 1, "Enter maximum fuel capacity of aircraft in gallons"},
    {nullptr, &AircraftProfile::GroundRun, 70, 69, 4, 0, 9999, 0,
     "Enter takeoff ground roll distance at sea level on a standard day"},
    {nullptr, &AircraftProfile::FiftyFootDistance, 75, 74, 5, 0, 99999, 0,
     "Enter takeoff distance to climb to 50 feet at sea level, on a standard day"},
}};


// The engine letter of "  Y" (or of the single "N" of a cleared slot).
std::string EngineLetter(const std::string& turbo) {
  std::string letters = Trim(turbo);
  return letters.empty() ? std::string("N") : letters.substr(letters.size() - 1);
}

// Reads one performance field of `p` at (col,row); Esc leaves it as it was. The
// engine kind is stored as two blanks and the letter in the field either way.
FieldEnd ReadProfileField(Console& con, AircraftProfile& p, const ProfileField& f, int col, int row) {
  con.ShowFooter(f.footer);
  if (f.int_member != nullptr) {
    return ReadIntField(con, col, row, f.width, p.*f.int_member, static_cast<int>(f.lo), static_cast<int>(f.hi));
  }
  if (f.real_member != nullptr) return ReadRealField(con, col, row, f.width, p.*f.real_member, f.decimals, f.lo, f.hi);
  std::string letter = EngineLetter(p.TurboCharge);
  const FieldEnd end = ReadTextField(con, col, row, f.width, letter, true);
  p.TurboCharge = "  " + (letter.empty() ? std::string("N") : letter.substr(0, 1));
  return end;
}

// The caution when a new name equals a stored one, blanks on the right aside. It
// goes on row 24, which no entry row reaches: on row 25 the footer of the next
// field would wipe it before the pilot could read it. It stays while that
// profile is typed and goes when the next name is asked (ClearCaution).
void WarnDuplicateNames(Session& session, AircraftTable& aircraft, const std::string& name) {
  const AircraftTable& table = aircraft;
  for (int j = 1; j <= table.AircraftCount; ++j) {
    if (PadRight(name, 12) != PadRight(table[j].Name, 12)) continue;
    session.con.TwoToneBeep();
    session.con.WriteAt(14, kCautionRow, kBlinkYellow,
                     "CAUTION - Aircraft " + std::to_string(table.AircraftCount + 1) + " and " + std::to_string(j) +
                         " have duplicate names.");
  }
}

void ClearCaution(Console& con) {
  con.MoveCursor(1, kCautionRow);
  con.ClearToLineEnd();
}

// Adds profiles one a row until an empty name or a full table.
void AddProfiles(Session& session, AircraftTable& aircraft) {
  Console& con = session.con;
  AircraftTable& table = aircraft;
  int k = table.AircraftCount;
  if (k >= kMaxAircraft) {
    con.WriteAt(24, 12, kWhite, "Sorry.... but the database is full.");
    con.WriteAt(17, 14, kWhite, "Old data must be deleted before new data is added.");
    con.PromptForKey("Press any key to continue....  ");
    return;
  }
  for (int line = 1; k < kMaxAircraft; ++line) {
    ShowAircraftFill(session.con, aircraft);
    ++k;
    ClearAircraftSlot(table, k);
    const int row = line + 3;
    ClearCaution(con);
    con.ShowFooter("Enter aircraft type... or press ENTER to change aircraft or to exit");
    con.WriteAt(3, row, kWhite, FormatInt(k));
    if (ReadTextField(con, 7, row, 11, table[k].Name, true).Esc() || Trim(table[k].Name).empty()) {
      table[k].Name.clear();
      return;
    }
    WarnDuplicateNames(session, aircraft, table[k].Name);
    for (const ProfileField& f : kFields) ReadProfileField(con, table[k], f, f.add_col, row);
    ++table.AircraftCount;
    session.DataChanged = true;
  }
  ClearCaution(con);  // the table is full: no further name is asked
}

void ShowProfileForChange(Console& con, int n, const AircraftProfile& p) {
  constexpr int kRow = 10;
  con.WriteAt(3, kRow, kWhite, FormatInt(n, 2));
  con.WriteAt(7, kRow, kWhite, p.Name);
  con.WriteAt(20, kRow, kWhite, FormatInt(p.ClimbRate, 4));
  con.WriteAt(27, kRow, kWhite, FormatInt(p.ClimbSpeed));
  con.WriteAt(32, kRow, kWhite, FormatFixed(p.ClimbGph, 0, 1));
  con.WriteAt(39, kRow, kWhite, FormatInt(p.CruiseSpeed));
  con.WriteAt(44, kRow, kWhite, FormatFixed(p.CruiseGph, 0, 1));
  con.WriteAt(50, kRow, kWhite, FormatFixed(p.ServiceCeiling, 0, 0));
  con.WriteAt(56, kRow, kWhite, p.TurboCharge);
  con.WriteAt(62, kRow, kWhite, FormatFixed(p.MaxFuel, 0, 1));
  con.WriteAt(69, kRow, kWhite, FormatFixed(p.GroundRun, 0, 0));
  con.WriteAt(74, kRow, kWhite, FormatFixed(p.FiftyFootDistance, 0, 0));
}

// Reads the name and the ten fields of profile n on row 10. Esc on the name ends
// the change (false); Esc on a later field goes back to the name.
bool ChangeProfile(Session& session, AircraftTable& aircraft, int n) {
  Console& con = session.con;
  AircraftProfile& p = aircraft[n];
  for (;;) {
    con.ShowFooter("Enter new aircraft name");
    std::string name = TrimRight(p.Name);
    if (ReadTextField(con, 7, 10, 11, name, true).Esc()) return false;
    // Enter on the name keeps it as stored, with its filling blanks.
    if (name != TrimRight(p.Name) && !Trim(name).empty()) p.Name = name;
    bool escaped = false;
    for (const ProfileField& f : kFields) {
      if (ReadProfileField(con, p, f, f.change_col, 10).Esc()) {
        escaped = true;
        break;
      }
    }
    if (!escaped) return true;
  }
}

enum class ChangeStep { kAnyChanges, kPick, kDone };

// "Any changes" and the change loop after the adding part.
void ChangeProfiles(Session& session, AircraftTable& aircraft) {
  Console& con = session.con;
  ChangeStep step = ChangeStep::kAnyChanges;
  while (step != ChangeStep::kDone) {
    if (step == ChangeStep::kAnyChanges) {
      step = IsYes(con.PromptForKey("Any changes (Y/N)  N")) ? ChangeStep::kPick : ChangeStep::kDone;
      continue;
    }
    ShowAircraftPicklist(session.con, aircraft, 15);
    con.ShowFooter("Which number? ");
    int n = 0;
    ReadIntField(con, 48, 25, 2, n, 0, aircraft.AircraftCount);
    if (n == 0) return;
    con.ShowTitle("Change Aircraft Data");
    con.DrawBox(1, 6, 80, 11);
    ShowAircraftHeader(session.con, 7);
    con.WriteAt(2, 9, kLightCyan, std::string(78, '-'));
    ShowProfileForChange(con, n, aircraft[n]);
    if (!IsYes(con.PromptForKey("Change this record (Y/N)?  N"))) {
      step = ChangeStep::kAnyChanges;
      continue;
    }
    if (!ChangeProfile(session, aircraft, n)) return;
    session.DataChanged = true;
    step = IsYes(con.PromptForKey("More changes (Y/N)?  N")) ? ChangeStep::kPick : ChangeStep::kDone;
  }
}

std::string ProfileNumbers(const AircraftProfile& p) {
  return FormatInt(p.ClimbRate, 4) + "   " + FormatInt(p.ClimbSpeed, 3) + "  " + FormatFixed(p.ClimbGph, 5, 1) + "  " +
         FormatInt(p.CruiseSpeed, 3) + "  " + FormatFixed(p.CruiseGph, 5, 1) + "  " +
         FormatFixed(p.ServiceCeiling, 5, 0) + " " + p.TurboCharge + " " + FormatFixed(p.MaxFuel, 6, 1) + " " +
         FormatFixed(p.GroundRun, 5, 0) + " " + FormatFixed(p.FiftyFootDistance, 5, 0);
}

std::string ProfileNumbersForDelete(const AircraftProfile& p) {
  return FormatInt(p.ClimbRate, 4) + "  " + FormatInt(p.ClimbSpeed, 3) + "   " + FormatFixed(p.ClimbGph, 5, 1) + "  " +
         FormatInt(p.CruiseSpeed, 3) + "  " + FormatFixed(p.CruiseGph, 5, 1) + "  " +
         FormatFixed(p.ServiceCeiling, 5, 0) + " " + p.TurboCharge + " " + FormatFixed(p.MaxFuel, 6, 1) +
         FormatFixed(p.GroundRun, 6, 0) + FormatFixed(p.FiftyFootDistance, 6, 0);
}

void DrawAircraftMenu(Console& con) {
  DrawMaintenanceMenu(con, 30, "Aircraft Update Menu", 28,
                      {"<1>  List aircraft", "<2>  Add or change aircraft", "<3>  Delete aircraft",
                       "<4>  Save aircraft", "<9>  Return to main menu"});
}

// The save question on leaving with unsaved changes. False when a save was asked
// for and failed: the menu then stays, and the question comes again on leaving.
bool OfferSaveOnLeaving(Session& session, AircraftTable& aircraft) {
  return !AskToSaveChangedFile(session.con) || SaveAircraftFile(session, aircraft);
}

void ShowReturning(Console& con) {
  con.SetTextAttr(kLightGray);
  con.ClearWindow();
  con.WriteAt(31, 11, kLightCyan, "One moment, please...");
  con.WriteAt(29, 13, kLightCyan, "...returning to main menu");
  con.MoveCursor(80, 25);
}

}  // namespace

void ShowAircraftFill(Console& con, const AircraftTable& aircraft) {
  con.WriteAt(69, 1, kLightCyan, FormatFixed(aircraft.AircraftCount * 100.0 / kMaxAircraft, 5, 1) + "% full");
}

void ShowAircraftHeader(Console& con, int row) {
  con.WriteAt(3, row, kLightCyan,
              "                 Climb Climb Climb Cruis Cruis Servic Turb  Max    Gnd   50'");
  con.WriteAt(3, row + 1, kLightCyan,
              "No. Aircraft     Rate   Spd   GPH  Speed  GPH  Ceilin Chrg  Fuel   Run   Alt");
}

void ShowAircraftPicklist(Console& con, const AircraftTable& aircraft, int top) {
  con.DrawBox(1, top - 1, 80, top + 5);
  for (int i = 1; i <= aircraft.AircraftCount && i <= kMaxAircraft; ++i) {
    const int col = 8 + 17 * ((i - 1) / 5);
    const int row = top + (i - 1) % 5;
    con.WriteAt(col, row, kYellow, FormatInt(i, 2));
    con.WriteAt(col + 4, row, kWhite, aircraft[i].Name);
  }
}

void ListAircraft(Session& session, AircraftTable& aircraft) {
  Console& con = session.con;
  con.ShowTitle("Aircraft Listing");
  ShowAircraftFill(session.con, aircraft);
  ShowAircraftHeader(session.con, 3);
  for (int i = 1; i <= aircraft.AircraftCount && i <= kMaxAircraft; ++i) {
    con.WriteAt(3, i + 4, kWhite, FormatInt(i, 2) + "  " + aircraft[i].Name);
    con.WriteAt(20, i + 4, kWhite, ProfileNumbers(aircraft[i]));
  }
  con.PromptForKey("Press any key to continue....  ");
}

void AddOrChangeAircraft(Session& session, AircraftTable& aircraft) {
  Console& con = session.con;
  con.ShowTitle("Add or Change Aircraft");
  ShowAircraftFill(session.con, aircraft);
  con.SetBorder(kLightRed);
  ShowAircraftHeader(session.con, 2);
  AddProfiles(session, aircraft);
  ChangeProfiles(session, aircraft);
}

void DeleteAircraft(Session& session, AircraftTable& aircraft) {
  Console& con = session.con;
  AircraftTable& table = aircraft;
  for (;;) {
    con.ShowTitle("Delete an Aircraft");
    con.DrawBox(1, 5, 80, 10);
    ShowAircraftHeader(session.con, 6);
    con.WriteAt(2, 8, kLightCyan, std::string(78, '-'));
    ShowAircraftPicklist(session.con, aircraft, 15);
    con.ShowFooter("Which aircraft number? ");
    int n = 0;
    ReadIntField(con, 53, 25, 2, n, 0, table.AircraftCount);
    if (n == 0) return;
    con.MoveCursor(24, 12);
    con.ClearToLineEnd();
    con.MoveCursor(1, 25);
    con.ClearToLineEnd();
    const AircraftProfile& p = table[n];
    con.WriteAt(3, 9, kWhite, FormatInt(n, 2) + "  " + p.Name);
    con.WriteAt(20, 9, kWhite, ProfileNumbersForDelete(p));
    const std::string name = TrimRight(p.Name);
    if (IsYes(con.PromptForKey("Delete this record (Y/N)?  N"))) {
      for (int slot = n; slot < table.AircraftCount; ++slot) table[slot] = table[slot + 1];
      --table.AircraftCount;
      session.DataChanged = true;
      con.WriteAt(26, 12, kWhite, "Aircraft " + name + " " + "is deleted");
    } else {
      con.WriteAt(24, 12, kWhite, "Aircraft " + name + " " + "was NOT deleted");
    }
    if (!IsYes(con.PromptForKey("Delete another record (Y/N)?  N"))) return;
  }
}

void AircraftUpdateMenu(Session& session, AircraftTable& aircraft) {
  Console& con = session.con;
  for (;;) {
    DrawAircraftMenu(con);
    switch (con.WaitKey()) {
      case '2':
        AddOrChangeAircraft(session, aircraft);
        break;
      case '3':
        DeleteAircraft(session, aircraft);
        break;
      case '4':
        SaveAircraftFile(session, aircraft);
        break;
      case '9':
        if (session.DataChanged && !OfferSaveOnLeaving(session, aircraft)) break;
        ShowReturning(con);
        return;
      default:
        ListAircraft(session, aircraft);
        break;
    }
  }
}

void EnterAircraftModule(Session& session, AircraftTable& aircraft) {
  if (session.CurrentModule != Module::Aircraft) session.DataChanged = false;
  session.CurrentModule = Module::Aircraft;
  AircraftUpdateMenu(session, aircraft);
}

}  // namespace aero
