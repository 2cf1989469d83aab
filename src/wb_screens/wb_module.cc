/*
 * Runs the weight and balance screens: a keyboard menu leads to entering, changing, deleting and
 * saving aircraft records and to the loading calculation. EnterWbModule prepares the session and
 * hands over to the menu loop, which calls one screen after another until the pilot leaves.
 * Records sit in the shared table in slots 1 to WbCount, and a single table of form fields drives
 * the labels, the display and the typing of their numbers. Entering or deleting a record sets
 * DataChanged in the session, and the menu consults that flag before it lets the pilot go.
 */
#include "wb_screens/wb_module.h"

#include <algorithm>
#include <array>

#include "console/colors.h"
#include "console/fields.h"
#include "wb_screens/wb_load.h"
#include "console/menu.h"
#include "console/save_dialogs.h"
#include "util/format.h"
#include "weightbalance/wb_file.h"
#include "wb_screens/wb_loading.h"

namespace aero {

namespace {

// Stands for "no other field" in lo_of and hi_of; it is negative because 0 is a real index, that
// of the pilot arm.
constexpr int kNone = -1;
constexpr const char* kArmFooter = "Enter arm in inches from the aircraft datum line";

// The numbers of the record form, in WbNumber order. A bound that names another
// number (lo_of / hi_of) takes that number's value at the moment the field is read.
struct FormField {
  int row;
  const char* label;
  int col, width;
  double lo, hi;
  int lo_of, hi_of;
  const char* footer;  // nullptr: the arm footer shown once before the arms
};

// Positions in kForm, counted from 0, of the numbers that serve as bounds for others. They have to
// move along when rows are inserted or reordered.
enum FieldIndex { kMaxGross = 11, kEmpty = 12, kCgForward = 13, kCgRear = 14 };

// The position in this table is also the index passed to WbNumber, so the two orders must agree. A
// row borrows its bounds only from rows above it, which have been asked by then. With a maximum
// gross of 2300 and an empty weight of 1400, the knee weight is accepted from 1400 to 2300.
constexpr std::array<FormField, kWbNumberCount> kForm = {{
    {6, "Pilot Arm", 52, 6, -100, 200, kNone, kNone, nullptr},
    {7, "2nd Seat Arm", 52, 6, -100, 200, kNone, kNone, nullptr},
    {8, "3rd Seat Arm", 52, 6, -100, 200, kNone, kNone, nullptr},
    {9, "4th Seat Arm", 52, 6, -100, 200, kNone, kNone, nullptr},
    {10, "5th Seat Arm", 53, 5, 0, 300, kNone, kNone, nullptr},
    {11, "6th Seat Arm", 53, 5, 0, 300, kNone, kNone, nullptr},
    {12, "Baggage 1 Arm", 52, 6, -100, 400, kNone, kNone, nullptr},
    {13, "Baggage 2 Arm", 53, 5, 0, 400, kNone, kNone, nullptr},
    {14, "Empty Weight Arm", 53, 5, 0, 300, kNone, kNone, nullptr},
    {15, "Fuel Arm", 52, 6, -100, 200, kNone, kNone, nullptr},
    {16, "Oil Arm", 52, 6, -100, 100, kNone, kNone, nullptr},
    {18, "Max Gross Wt (lbs)", 51, 7, 0, 13000, kNone, kNone, "Enter maximum gross weight of the aircraft in pounds"},
    {19, "Empty Weight (lbs)", 51, 7, 0, 0, kNone, kMaxGross, "Enter the empty weight of the aircraft"},
    {20, "CG Forward Limit (in)", 53, 5, 0, 200, kNone, kNone,
     "Enter the absolute forward center of gravity limit in inches"},
    {21, "CG Rear Limit (in)", 53, 5, 0, 300, kCgForward, kNone, "Enter the rear center of gravity limit in inches"},
    {22, "GW CG Fwd Limit (in)", 53, 5, 0, 0, kCgForward, kCgRear,
     "Enter the forward center of gravity at maximum gross weight in inches"},
    {23, "CG Curve-Knee Wt (lbs)", 51, 7, 0, 0, kEmpty, kMaxGross,
     "Enter aircraft weight at knee of center of gravity curve"},
}};


void ClearRow25(Console& con) {
  con.MoveCursor(1, 25);
  con.ClearToLineEnd();
}

// The value columns of the form, blanked before a new record is entered.
void ClearFormValues(Console& con) {
  const std::string blanks(7, ' ');
  for (int row = 6; row <= 16; ++row) con.WriteAt(52, row, kLightGray, blanks);
  for (int row = 18; row <= 21; ++row) con.WriteAt(52, row, kLightGray, blanks);
}

void ShowRecordOnForm(Console& con, const WbRecord& rec) {
  con.WriteAt(54, 3, kWhite, rec.Registration);
  for (int i = 0; i < kWbNumberCount; ++i) {
    con.WriteRealAt(kForm[i].col, kForm[i].row, kWhite, kForm[i].width, 1, WbNumber(rec, i));
  }
}

void DrawWbMenu(Console& con) {
  DrawMaintenanceMenu(con, 29, "Weight and Balance Menu", 26,
                      {"<1>  Calculate", "<2>  Add/change aircraft data", "<3>  Delete aircraft data",
                       "<4>  Store data on disk", "<9>  Return to flight planning"});
}

// The save question on leaving with unsaved changes. False when the pilot asked to
// save and the save failed: the menu then stays, so the changes are not walked away
// from after a failure.
bool OfferSaveOnLeaving(const WbWork& w) {
  // Declining the save skips the right-hand side and gives true, so the pilot may leave with the
  // changes unsaved.
  return !AskToSaveChangedFile(w.session.con) || SaveWbFile(w.session, w.wb);
}

}  // namespace

// A new record needs this first: its slot can still hold the numbers of an aircraft deleted
// earlier, and a field left with Esc would keep them.
void ClearWbNumbers(const WbWork& w, int k) {
  for (int i = 0; i < kWbNumberCount; ++i) WbNumber(w.wb[k], i) = 0;
}

void ShowWbForm(const WbWork& w) {
  Console& con = w.session.con;
  con.DrawBox(15, 2, 64, 24);
  // Shares its sides and bottom with the outer box, so only its top edge shows as a divider on row
  // 17. That is why kForm has no field on that row.
  con.DrawBox(15, 17, 64, 24);
  con.WriteAt(24, 3, kLightCyan, "Aircraft registration number: ");
  con.WriteAt(24, 5, kLightCyan, "Item                     Arm(inches)");
  for (const FormField& f : kForm) con.WriteAt(24, f.row, kLightCyan, f.label);
}

void ShowWbPicklist(const WbWork& w) {
  // Number 7, for example, lands at column 28, row 11: second column, second line.
  for (int i = 1; i <= w.wb.WbCount && i <= kMaxWbRecords; ++i) {
    const int col = 14 + 14 * ((i - 1) / 5);
    const int row = 10 + (i - 1) % 5;
    w.session.con.WriteAt(col, row, kYellow, FormatInt(i, 2));
    w.session.con.WriteAt(col + 4, row, kWhite, w.wb[i].Registration);
  }
}

// Asks for the numbers in table order and starts over from the first one as long as the pilot
// wants changes. The values go straight into the record, so there is no way back to the old ones.
// It leaves WbCount alone; a caller adding a record raises that itself.
void EnterWbData(const WbWork& w, int k) {
  Console& con = w.session.con;
  WbRecord& rec = w.wb[k];
  for (;;) {
    con.ShowFooter(kArmFooter);
    for (int i = 0; i < kWbNumberCount; ++i) {
      const FormField& f = kForm[i];
      if (f.footer != nullptr) con.ShowFooter(f.footer);
      const double lo = f.lo_of == kNone ? f.lo : WbNumber(rec, f.lo_of);
      const double hi = f.hi_of == kNone ? f.hi : WbNumber(rec, f.hi_of);
      // Esc leaves the field with the value it had; the entry goes on.
      ReadRealField(con, f.col, f.row, f.width, WbNumber(rec, i), 1, lo, hi);
    }
    // Set after every pass, even when each field was left as it was.
    w.session.DataChanged = true;
    if (!IsYes(con.PromptForKey("Any changes? (Y/N) N"))) return;
  }
}

void AddOrChangeWb(const WbWork& w) {
  Console& con = w.session.con;
  WbTable& wb = w.wb;
  con.ShowTitle("Add or Change Aircraft");
  ShowWbFill(w);
  con.SetBorder(kLightRed);
  ShowWbForm(w);
  ShowWbList(w);

  // The last slot in use; the loop steps to the next free one before it reads, and is skipped
  // altogether when the table is full.
  int k = std::min(wb.WbCount, kMaxWbRecords);
  bool first = true;
  while (k < kMaxWbRecords) {
    ++k;
    wb[k].Registration.clear();
    con.ShowFooter(first ? "Enter aircraft registration number... or press ENTER to change data"
                         : "Enter another registration number... or press ENTER to change data");
    const FieldEnd end = ReadTextField(con, 54, 3, 6, wb[k].Registration, true);
    ClearRow25(con);
    // An abandoned or blank registration ends the adding. Stepping k back keeps the "full" test
    // below from counting the slot that was only tried.
    if (end.Esc() || Trim(wb[k].Registration).empty()) {
      wb[k].Registration.clear();
      --k;
      break;
    }
    ClearFormValues(con);
    ClearWbNumbers(w, k);
    EnterWbData(w, k);
    first = false;
    // Counted only once its numbers are in, so the list and the save do not meet a half-entered
    // record.
    wb.WbCount = k;
    ShowWbFill(w);
    ShowWbList(w);
  }
  if (k == kMaxWbRecords) con.WriteAt(28, 23, kYellow, "*** Database is full ***");

  con.ShowFooter("Enter number or press ENTER to return to menu:");
  int n = 0;
  if (ReadIntField(con, 64, 25, 2, n, 0, wb.WbCount).Esc() || n == 0) return;
  const std::string remembered = wb[n].Registration;
  ClearRow25(con);
  ShowRecordOnForm(con, wb[n]);
  con.ShowFooter("Enter aircraft registration number");
  // The field edits the record in place, so Esc has to put the old registration back. A blank
  // entry also restores it, but then goes on to the numbers.
  if (ReadTextField(con, 54, 3, 6, wb[n].Registration, true).Esc()) {
    wb[n].Registration = remembered;
    return;
  }
  if (Trim(wb[n].Registration).empty()) wb[n].Registration = remembered;
  EnterWbData(w, n);
}

void DeleteWb(const WbWork& w) {
  Console& con = w.session.con;
  WbTable& wb = w.wb;
  for (;;) {
    con.ShowTitle("Delete an Aircraft");
    con.DrawBox(11, 9, 68, 15);
    con.DrawBox(11, 16, 68, 18);
    ShowWbPicklist(w);
    con.ShowFooter("Which aircraft number? ");
    int n = 0;
    if (ReadIntField(con, 53, 25, 2, n, 0, wb.WbCount).Esc() || n == 0) return;
    // A copy, because the slot is overwritten by the shift below while the messages still need the
    // name.
    const std::string registration = wb[n].Registration;
    con.WriteAt(35, 17, kWhite, registration);
    if (IsYes(con.PromptForKey("Delete this record (Y/N)?  N"))) {
      // Closes the gap so the slots stay consecutive: deleting 2 of 5 copies 3, 4 and 5 down to 2,
      // 3 and 4. The last slot keeps its old contents but falls outside WbCount.
      for (int slot = n; slot < wb.WbCount; ++slot) wb[slot] = wb[slot + 1];
      --wb.WbCount;
      w.session.DataChanged = true;
      con.WriteAt(25, 17, kWhite, "Aircraft " + registration + " is deleted");
    } else {
      con.WriteAt(25, 17, kWhite, "Aircraft " + registration + " was NOT deleted");
    }
    if (!IsYes(con.PromptForKey("Delete another record (Y/N)?  N"))) return;
  }
}

void WbMenu(const WbWork& w) {
  Console& con = w.session.con;
  for (;;) {
    DrawWbMenu(con);
    switch (con.WaitKey()) {
      case '2':
        AddOrChangeWb(w);
        break;
      case '3':
        DeleteWb(w);
        break;
      case '4':
        SaveWbFile(w.session, w.wb);
        break;
      case '9':
        // This break leaves only the switch, so the menu is drawn again after a failed save.
        if (w.session.DataChanged && !OfferSaveOnLeaving(w)) break;
        // Going back to the planning dialog is finished there: the module is left
        // so that the next entry starts afresh.
        if (w.from_plan) w.session.CurrentModule = Module::PlanningDialog;
        return;
      default:
        CalculateLoading(w);
        break;
    }
  }
}

void EnterWbModule(const WbWork& w, WbStart start) {
  if (w.session.CurrentModule != Module::Wb) {
    // Must come before CurrentModule is set, which would hide that the pilot came from elsewhere,
    // and before the calculation, whose inputs it clears.
    ResetLoading(w);
    w.session.DataChanged = false;
  }
  w.session.CurrentModule = Module::Wb;
  if (start == WbStart::kCalculation) CalculateLoading(w);
  WbMenu(w);
}

}  // namespace aero
