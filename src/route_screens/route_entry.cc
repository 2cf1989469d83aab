#include "route_screens/route_entry.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/colors.h"
#include "console/fields.h"
#include "route_screens/routings_menu.h"
#include "route_screens/stored_waypoints.h"
#include "util/format.h"

namespace aero {

namespace {

constexpr int kIdCol = 45;
constexpr int kFirstRow = 7;  // field f is on row f + 7
constexpr int kMessageRow = 21;

// The fields of the Routing screen: field f holds the ID of route point f.
using RouteFields = std::array<std::string, kMaxRoutePoints>;

int FieldRow(int f) { return f + kFirstRow; }

void ClearFields(RouteFields& ids, int from) {
  for (int f = from; f < kMaxRoutePoints; ++f) ids[f].clear();
}

void DrawRoutingScreen(Console& con, const RouteFields& ids) {
  con.ShowTitle("Routing");
  for (int f = 0; f < kMaxRoutePoints; ++f) {
    con.WriteAt(31, FieldRow(f), kLightCyan, "Waypoint  " + FormatInt(f + 1, 2) + ": " + ids[f]);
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
  if (table.routings.empty()) return false;
  con.ShowFooter("Which flight plan number?  (Press ENTER to cancel) ");
  int number = 0;
  ReadIntField(con, 66, 25, 2, number, 0, table.StoredRoutingCount());
  if (number == 0) return false;
  const StoredRouting& routing = table.routings.at(static_cast<std::size_t>(number - 1));
  Route& route = work.route;
  SetRouteIds(route, RoutingIds(routing));
  for (std::size_t k = 0; k < route.points.size(); ++k) {
    work.legs[k].LegAltitude = routing.points[k].StoredRoutingAlt;
  }
  route.RouteFromStore = true;
  return true;
}

// The Routing screen as a loop of its steps. The fields are the screen's own
// until the pilot accepts a route: only then do they become the route's points.
class RouteEntry {
 public:
  RouteEntry(const RouteWork& work, bool new_routing, RoutingStart start)
      : work_(work), con_(work.session.con), route_(work.route), new_routing_(new_routing), start_(start) {}

  void Run() {
    Step step = Step::kStart;
    for (;;) {
      switch (step) {
        case Step::kStart: step = Start(); break;
        case Step::kDraw: step = Draw(); break;
        case Step::kField: step = Field(); break;
        case Step::kQuestion: step = Question(); break;
        case Step::kDone: return;
      }
    }
  }

 private:
  enum class Step { kStart, kDraw, kField, kQuestion, kDone };

  // The fields start with the route's IDs when they are to be kept, else empty.
  Step Start() {
    ids_ = {};
    if (start_ == RoutingStart::kWithRouteIds) {
      const std::vector<std::string> kept = RouteIds(route_);
      std::copy_n(kept.begin(), std::min(kept.size(), ids_.size()), ids_.begin());
    } else if (new_routing_) {
      route_.RouteFromStore = false;
    }
    f_ = 0;
    return Step::kDraw;
  }

  Step Draw() {
    DrawRoutingScreen(con_, ids_);
    return Step::kField;
  }

  // Field f_ typed, and what it asks for next.
  Step Field() {
    std::string& id = ids_[f_];
    const bool esc = ReadTextField(con_, kIdCol, FieldRow(f_), 5, id, true).Esc();
    if (ids_[0].empty() || (f_ == 0 && esc)) {
      route_.points.clear();  // the plan is abandoned: back to the main menu
      return Step::kDone;
    }
    if (esc) {
      f_ = 0;
      return Step::kField;
    }
    if (f_ > 0 && id == ids_[f_ - 1]) {
      Refuse(con_, 14, "IDENTICAL WAYPOINTS CALLED SUCCESSIVELY ARE NOT ALLOWED");
      return Step::kField;
    }
    if ((f_ == 1 && id.empty()) || (f_ <= 1 && id == " ")) {
      Refuse(con_, 4, "PLEASE ENTER ANOTHER WAYPOINT - AT LEAST TWO (2) WAYPOINTS MUST BE CALLED");
      return Step::kField;
    }
    count_ = f_ + 1;
    if (id.empty() || id == " ") {
      // Only a field that had no ID can be left empty, so the ones after it are
      // empty too; a blank empties it and them.
      if (!id.empty()) ClearFields(ids_, f_);
      count_ = f_;
      return Step::kQuestion;
    }
    if (id == "/") return RecallRouting(work_) ? Step::kDone : Step::kStart;
    if (id == "*") {
      ShowStoredWaypoints(con_, work_.wpt);
      ClearFields(ids_, f_);
      DrawRoutingScreen(con_, ids_);
      return Step::kField;
    }
    if (id == ".") {
      ClearFields(ids_, 0);
      f_ = 0;
      return Step::kDraw;
    }
    if (f_ == kMaxRoutePoints - 1) return Step::kQuestion;
    ++f_;
    return Step::kField;
  }

  Step Question() {
    if (!IsYes(con_.PromptForKey("Any changes (Y/N)?  N"))) {
      SetRouteIds(route_, std::vector<std::string>(ids_.begin(), ids_.begin() + count_));
      return Step::kDone;
    }
    f_ = 0;
    return Step::kDraw;
  }

  const RouteWork& work_;
  Console& con_;
  Route& route_;
  const bool new_routing_;
  const RoutingStart start_;
  RouteFields ids_{};
  int f_ = 0;      // the field being typed
  int count_ = 0;  // the points of the route typed so far
};

}  // namespace

void EnterRoute(const RouteWork& work, bool new_routing, RoutingStart start) {
  RouteEntry(work, new_routing, start).Run();
}

}  // namespace aero
