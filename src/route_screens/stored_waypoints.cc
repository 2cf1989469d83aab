#include "route_screens/stored_waypoints.h"

#include <array>
#include <string>

#include "console/colors.h"
#include "console/fields.h"
#include "util/format.h"
#include "waypoints/wpt_entry.h"

namespace aero {

namespace {

constexpr int kPageRows = 20;
constexpr int kPageSlots = 3 * kPageRows;
constexpr std::array<int, 3> kSlotCols = {3, 29, 55};  // within the window
constexpr int kScanPlus = 128;                          // ReadKeyCode adds it to a scan code

// Back to the Routing screen: the full screen as the window, the cursor at (1,25).
void LeaveBrowser(Console& con) {
  con.SetWindow(1, 1, 80, 25);
  con.MoveCursor(1, 25);
}

// With no waypoint in use there is nothing to page through: say so and go back.
void ShowNoWaypoints(Console& con) {
  con.SetWindow(1, 1, 80, 25);
  con.SetForeground(kCyan);
  con.DrawBox(20, 11, 60, 13);
  con.WriteAt(25, 12, kWhite, "THE WAYPOINT DATABASE IS EMPTY");
  con.PromptForKey("Press any key to return to Routing ");
}

}  // namespace

void ShowStoredWaypoints(Console& con, WaypointFiles& wpt) {
  con.ShowTitle("List of Stored Waypoints");
  con.ShowFooter("Enter partial or complete waypoint ID (ENTER for start of list) or ESC to exit");
  con.SetForeground(kLightCyan);
  con.MoveCursor(1, 3);
  con.ConsoleWriteLn("   Waypoint Name  WptID      Waypoint Name  WptID      Waypoint Name  WptID");
  con.SetForeground(kWhite);
  ResetIndex(wpt.WptNameIndex);
  ResetIndex(wpt.WptIdIndex);

  con.DrawBox(20, 11, 60, 13);
  con.MoveCursor(25, 12);
  con.ConsoleWrite("  Starting with:");
  std::string search;
  const FieldEnd end = ReadTextField(con, 43, 12, 13, search, false);
  for (int row = 11; row <= 13; ++row) {
    con.MoveCursor(1, row);
    con.ClearToLineEnd();
  }
  con.ShowFooter(" ");
  if (end.Esc()) {
    LeaveBrowser(con);
    return;
  }
  std::int32_t ref = 0;
  std::string key;
  if (!search.empty()) {
    key = search;
    // One step back from the entry found, so that the page starts with it.
    if (SearchKey(wpt.WptNameIndex, ref, key)) PrevKey(wpt.WptNameIndex, ref, key);
  }

  con.ShowFooter("Press any key to continue... or ESC to return to Routing");
  con.SetWindow(3, 4, 77, 24);
  con.SetForeground(kWhite);
  int slot = 0;
  int ends_without_entry = 0;  // ends of the index passed since the last entry shown
  for (;;) {
    if (!NextKey(wpt.WptNameIndex, ref, key)) {
      // The end of the index: the next NextKey starts at the first name again.
      // Twice with nothing shown in between means no entry is in use at all.
      if (++ends_without_entry == 2) {
        ShowNoWaypoints(con);
        LeaveBrowser(con);
        return;
      }
      continue;
    }
    WaypointRec rec;
    GetWaypoint(wpt, ref, rec);
    if (rec.Status != 0 || WptKey(rec.Name) != key) continue;  // stale entry
    ends_without_entry = 0;
    con.MoveCursor(kSlotCols[slot / kPageRows], slot % kPageRows + 1);
    con.ConsoleWrite(PadRight(rec.Name, kWptNameLen) + "  " + rec.Ident);
    if (++slot < kPageSlots) continue;

    slot = 0;
    const int code = con.ReadKeyCode();
    if (code == key::kEsc) {
      LeaveBrowser(con);
      return;
    }
    con.ClearWindow();
    if (code == kScanPlus + key::kScanUp || code == kScanPlus + key::kScanPgUp ||
        code == kScanPlus + key::kScanLeft) {
      // Back over the page just shown and the one before it.
      for (int n = 0; n < 2 * kPageSlots; ++n) PrevKey(wpt.WptNameIndex, ref, key);
    }
  }
}

}  // namespace aero
