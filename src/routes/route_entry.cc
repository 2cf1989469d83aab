#include "routes/route_entry.h"

#include <array>
#include <string>

#include "app/program.h"
#include "console/colors.h"
#include "console/fields.h"
#include "routes/routings_menu.h"
#include "util/format.h"
#include "waypoints/wpt_entry.h"

namespace aero {

namespace {

constexpr int kIdCol = 45;
constexpr int kFirstRow = 6;  // field i is on row i + 6
constexpr int kMessageRow = 21;

bool IsYesKey(char c) { return c == 'Y' || c == 'y'; }

void ClearIds(Route& route, int from) {
  for (int k = from; k <= kMaxRoutePoints; ++k) route.RouteId[k].clear();
}

void DrawRoutingScreen(Console& con, const Route& route) {
  con.ShowTitle("Routing");
  for (int i = 1; i <= kMaxRoutePoints; ++i) {
    con.WriteAt(31, i + kFirstRow, kLightCyan, "Waypoint  " + FormatInt(i, 2) + ": " + route.RouteId[i]);
  }
  con.ShowFooter("Enter wpts or \"*\" for stored wpts; \"/\" for stored flt plans; \".\" to clear wpts");
}

// A refusal on row 21, acknowledged with a key; the footer comes back afterwards.
void Refuse(Console& con, int col, const char* text) {
  const std::string footer = con.FooterText;
  con.MoveCursor(col, kMessageRow);
  con.SetForeground(kLightRed);
  con.TwoToneBeep();
  con.ConsoleWrite(text);
  con.SetForeground(kWhite);
  con.PressAnyKey();
  con.MoveCursor(1, kMessageRow);
  con.ClearToLineEnd();
  con.ShowFooter(footer);
}

// The recall of a stored routing; true when one was chosen and copied into the route.
bool RecallRouting(Program& prog) {
  Console& con = prog.con;
  const StoredRoutings& table = prog.routings;
  ListRoutings(con, table);
  if (table.StoredRoutingCount == 0) return false;
  con.ShowFooter("Which flight plan number?  (Press ENTER to cancel) ");
  int number = 0;
  ReadIntField(con, 66, 25, 2, number, 0, table.StoredRoutingCount);
  if (number == 0) return false;
  const int n = table.StoredRoutingLen[number];
  Route& route = prog.route;
  for (int k = 1; k <= n; ++k) {
    route.RouteId[k] = StoredWptId(table.StoredRoutingWpt[number][k]);
    prog.plan.LegAltitude[k] = table.StoredRoutingAlt[number][k];
  }
  ClearIds(route, n + 1);
  route.RouteFromStore = true;
  route.RouteCount = n;
  return true;
}

}  // namespace

void EnterRoute(Program& prog) {
  Console& con = prog.con;
  Route& route = prog.route;
  enum class Step { kStart, kDraw, kField, kQuestion };
  Step step = Step::kStart;
  int i = 1;
  for (;;) {
    switch (step) {
      case Step::kStart:
        if (!route.KeepRoute) {
          if (prog.plan.NewRouting) route.RouteFromStore = false;
          ClearIds(route, 1);
        }
        route.KeepRoute = false;
        i = 1;
        step = Step::kDraw;
        break;

      case Step::kDraw:
        DrawRoutingScreen(con, route);
        step = Step::kField;
        break;

      case Step::kField: {
        std::string& id = route.RouteId[i];
        ReadTextField(con, kIdCol, i + kFirstRow, 5, id, true);
        if (route.RouteId[1].empty() || (i == 1 && con.EscPressed)) {
          route.RouteCount = 0;  // the plan is abandoned: back to the main menu
          return;
        }
        if (con.EscPressed) {
          i = 1;
          break;
        }
        if (id == route.RouteId[i - 1]) {
          Refuse(con, 14, "IDENTICAL WAYPOINTS CALLED SUCCESSIVELY ARE NOT ALLOWED");
          break;
        }
        if ((i == 2 && id.empty()) || (i <= 2 && id == " ")) {
          Refuse(con, 4, "PLEASE ENTER ANOTHER WAYPOINT - AT LEAST TWO (2) WAYPOINTS MUST BE CALLED");
          break;
        }
        route.RouteCount = i;
        if (id.empty()) {
          // Only a field that had no ID can be left empty, so the ones after it are empty too.
          route.RouteCount = i - 1;
          step = Step::kQuestion;
        } else if (id == " ") {
          ClearIds(route, i);
          route.RouteCount = i - 1;
          step = Step::kQuestion;
        } else if (id == "/") {
          if (RecallRouting(prog)) return;
          step = Step::kStart;
        } else if (id == "*") {
          ShowStoredWaypoints(prog);
          ClearIds(route, i);
          DrawRoutingScreen(con, route);
        } else if (id == ".") {
          ClearIds(route, 1);
          i = 1;
          step = Step::kDraw;
        } else if (i == kMaxRoutePoints) {
          step = Step::kQuestion;
        } else {
          ++i;
        }
        break;
      }

      case Step::kQuestion:
        con.PromptForKey("Any changes (Y/N)?  N");
        if (!IsYesKey(con.LastKey)) return;
        i = 1;
        step = Step::kDraw;
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// The List of Stored Waypoints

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

void ShowStoredWaypoints(Program& prog) {
  Console& con = prog.con;
  WaypointFiles& wpt = prog.wpt;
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
  ReadTextField(con, 43, 12, 13, search, false);
  for (int row = 11; row <= 13; ++row) {
    con.MoveCursor(1, row);
    con.ClearToLineEnd();
  }
  con.ShowFooter(" ");
  if (con.EscPressed) {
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
    GetWaypoint(wpt.WptFile, ref, rec);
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
