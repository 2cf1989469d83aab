#include "route_screens/route_entry.h"

#include <string>

#include "console/colors.h"
#include "console/fields.h"
#include "route_screens/routings_menu.h"
#include "route_screens/stored_waypoints.h"
#include "util/format.h"

namespace aero {

namespace {

constexpr int kIdCol = 45;
constexpr int kFirstRow = 6;  // field i is on row i + 6
constexpr int kMessageRow = 21;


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
bool RecallRouting(const RouteWork& work) {
  Console& con = work.session.con;
  const StoredRoutings& table = work.routings;
  ListRoutings(con, table);
  if (table.StoredRoutingCount == 0) return false;
  con.ShowFooter("Which flight plan number?  (Press ENTER to cancel) ");
  int number = 0;
  ReadIntField(con, 66, 25, 2, number, 0, table.StoredRoutingCount);
  if (number == 0) return false;
  const int n = table.StoredRoutingLen[number];
  Route& route = work.route;
  for (int k = 1; k <= n; ++k) {
    route.RouteId[k] = StoredWptId(table.StoredRoutingWpt[number][k]);
    work.leg_altitudes[k] = table.StoredRoutingAlt[number][k];
  }
  ClearIds(route, n + 1);
  route.RouteFromStore = true;
  route.RouteCount = n;
  return true;
}

}  // namespace

void EnterRoute(const RouteWork& work, bool new_routing) {
  Console& con = work.session.con;
  Route& route = work.route;
  enum class Step { kStart, kDraw, kField, kQuestion };
  Step step = Step::kStart;
  int i = 1;
  for (;;) {
    switch (step) {
      case Step::kStart:
        if (!route.KeepRoute) {
          if (new_routing) route.RouteFromStore = false;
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
        const bool esc = ReadTextField(con, kIdCol, i + kFirstRow, 5, id, true).Esc();
        if (route.RouteId[1].empty() || (i == 1 && esc)) {
          route.RouteCount = 0;  // the plan is abandoned: back to the main menu
          return;
        }
        if (esc) {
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
          if (RecallRouting(work)) return;
          step = Step::kStart;
        } else if (id == "*") {
          ShowStoredWaypoints(con, work.wpt);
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
        if (!IsYes(con.PromptForKey("Any changes (Y/N)?  N"))) return;
        i = 1;
        step = Step::kDraw;
        break;
    }
  }
}

}  // namespace aero
