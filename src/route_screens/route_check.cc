#include "route_screens/route_check.h"

#include <array>
#include <string>

#include "console/colors.h"
#include "console/fields.h"
#include "route_screens/route_entry.h"
#include "util/format.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_entry.h"

namespace aero {

namespace {

constexpr int kRowOffset = 8;  // point j is on row j + 8
constexpr int kBoxTop = 20, kBoxBottom = 22;
const std::string kRule(77, '-');

// The listing's columns, one per field of a point, in the order a new waypoint's
// data is asked.
enum Field { kName, kLatDeg, kLatMin, kLonDeg, kLonMin, kMagVar, kElev, kTpa, kType, kFreq, kFieldCount };

struct FieldForm {
  int col;  // where the field is typed
  const char* prompt;
};
constexpr std::array<FieldForm, kFieldCount> kForm = {{
    {14, "Enter waypoint name"},
    {29, "Enter the latitude in degrees (between 0 and 89)"},
    {33, "Enter the latitude in minutes (between 0 and 59.9)"},
    {39, "Enter the longitude in degrees (between 0 and 180)"},
    {44, "Enter the longitude in minutes (between 0 and 59.9)"},
    {50, "Enter the magnetic variation in degrees (- for E)"},
    {54, "Enter the elevation of the waypoint (between -250 and 14000 feet)"},
    {60, "Enter the traffic pattern altitude of the airport"},
    {69, "Enter com/nav type: V=VOR, T=Tower, F=FSS, U=Unicom, A=ATIS, N=NDB, C=CTAF"},
    {72, "Enter commnications or navigation aid frequency"},
}};
// The record holds degrees of a north latitude and a west longitude. The pole is
// left out: a course to or from it has no meaning.
constexpr int kMaxLatDeg = 89;
constexpr int kMaxLonDeg = 180;

void DrawHeading(Console& con, const Route& route) {
  con.ShowTitle("Waypoint Listing");
  con.WriteAt(2, 6, kLightCyan, "Wpt                         North      West     Mag                      Com/");
  con.WriteAt(2, 7, kLightCyan, "No.  WptID  Waypoint Name  Latitude  Longitude  Var  Elev   TPA  Type    Nav");
  con.WriteAt(2, 8, kLightCyan, kRule);
  for (int i = 1; i <= route.RouteCount; ++i) {
    con.WriteAt(3, i + kRowOffset, kWhite, FormatInt(i, 3) + "   " + route.RouteId[i]);
  }
  con.WriteAt(2, route.RouteCount + kRowOffset + 1, kLightCyan, kRule);
}

// Point j's data on its row, in white.
void ShowPointData(Console& con, const Route& route, int j) {
  const int r = j + kRowOffset;
  con.WriteAt(14, r, kWhite, route.RouteName[j]);
  con.WriteIntAt(29, r, kWhite, 2, route.RouteLatDeg[j]);
  con.WriteRealAt(33, r, kWhite, 4, 1, route.RouteLatMin[j]);
  con.WriteIntAt(39, r, kWhite, 3, route.RouteLonDeg[j]);
  con.WriteRealAt(44, r, kWhite, 4, 1, route.RouteLonMin[j]);
  con.WriteRealAt(50, r, kWhite, 3, 0, route.RouteMagVar[j]);
  con.WriteIntAt(54, r, kWhite, 5, route.RouteElev[j]);
  con.WriteAt(60, r, kWhite, PadLeft(route.RouteTpa[j], 5));
  con.WriteAt(66, r, kWhite, ComNavLabel(route.RouteType[j]));
  con.WriteAt(72, r, kWhite, PadLeft(route.RouteFreq[j], 7));
}

void CopyRecord(Route& route, int j, const WaypointRec& rec) {
  route.RouteName[j] = rec.Name;
  route.RouteLatDeg[j] = rec.LatDeg;
  route.RouteLatMin[j] = rec.LatMin;
  route.RouteLonDeg[j] = rec.LonDeg;
  route.RouteLonMin[j] = rec.LonMin;
  route.RouteMagVar[j] = rec.MagVar;
  route.RouteElev[j] = rec.Elevation;
  route.RouteTpa[j] = rec.PatternAlt;
  route.RouteType[j] = rec.ComNavType;
  route.RouteFreq[j] = rec.Frequency;
}

WaypointRec RecordOf(const Route& route, int j) {
  WaypointRec rec;
  rec.Status = 0;
  rec.Ident = route.RouteId[j];
  rec.Name = route.RouteName[j];
  rec.LatDeg = route.RouteLatDeg[j];
  rec.LatMin = route.RouteLatMin[j];
  rec.LonDeg = route.RouteLonDeg[j];
  rec.LonMin = route.RouteLonMin[j];
  rec.MagVar = route.RouteMagVar[j];
  rec.Elevation = route.RouteElev[j];
  rec.PatternAlt = route.RouteTpa[j];
  rec.ComNavType = route.RouteType[j];
  rec.Frequency = route.RouteFreq[j];
  return rec;
}

// Asks the data of the missing waypoint of point j; false when the pilot left
// the name field with Esc, to go back to the Routing screen.
bool AskNewWaypoint(Console& con, Route& route, int j) {
  const int r = j + kRowOffset;
  route.RouteLatDeg[j] = 0;
  route.RouteLatMin[j] = 0;
  route.RouteLonDeg[j] = 0;
  route.RouteLonMin[j] = 0;
  route.RouteMagVar[j] = 0;
  route.RouteElev[j] = 0;
  route.RouteName[j] = " ";
  route.RouteTpa[j] = " ";
  route.RouteType[j] = " ";
  route.RouteFreq[j] = " ";
  int field = kName;
  while (field < kFieldCount) {
    const FieldForm& f = kForm[field];
    con.ShowFooter(f.prompt);
    FieldEnd end;
    switch (field) {
      case kName: end = ReadTextField(con, f.col, r, 13, route.RouteName[j], false); break;
      case kLatDeg: end = ReadIntField(con, f.col, r, 2, route.RouteLatDeg[j], 0, kMaxLatDeg); break;
      case kLatMin: end = ReadShownRealField(con, f.col, r, 4, route.RouteLatMin[j], 1, 0, 59.9); break;
      case kLonDeg: end = ReadIntField(con, f.col, r, 3, route.RouteLonDeg[j], 0, kMaxLonDeg); break;
      case kLonMin: end = ReadShownRealField(con, f.col, r, 4, route.RouteLonMin[j], 1, 0, 59.9); break;
      case kMagVar: end = ReadShownRealField(con, f.col, r, 3, route.RouteMagVar[j], 0, -90, 90); break;
      case kElev: end = ReadIntField(con, f.col, r, 5, route.RouteElev[j], -250, 14000); break;
      case kTpa: end = ReadTextField(con, f.col, r, 5, route.RouteTpa[j], true); break;
      case kType: end = ReadTextField(con, f.col, r, 1, route.RouteType[j], true); break;
      case kFreq: end = ReadTextField(con, f.col, r, 7, route.RouteFreq[j], true); break;
    }
    if (end.Esc()) {
      if (field == kName) return false;
      field = kName;
      continue;
    }
    if (field == kName) route.RouteName[j] = PadRight(route.RouteName[j], kWptNameLen);
    ++field;
  }
  return true;
}

// The "not in the database" box covers rows 20 to 22, where a route of 12 or 13
// points has its last rows and its closing rule: once the box is cleared they are
// drawn again, the points already checked with their data.
void RestoreBoxRows(Console& con, const Route& route, int checked) {
  for (int row = kBoxTop; row <= kBoxBottom; ++row) {
    con.MoveCursor(1, row);
    con.ClearToLineEnd();
    const int j = row - kRowOffset;
    if (j <= route.RouteCount) {
      con.WriteAt(3, row, kWhite, FormatInt(j, 3) + "   " + route.RouteId[j]);
      if (j <= checked) ShowPointData(con, route, j);
    } else if (j == route.RouteCount + 1) {
      con.WriteAt(2, row, kLightCyan, kRule);
    }
  }
}

// One run of the listing; false when the pilot went back to the Routing screen.
bool ListAndCheck(const RouteWork& work) {
  Console& con = work.session.con;
  Route& route = work.route;
  DrawHeading(con, route);
  for (int j = 1; j <= route.RouteCount; ++j) {
    WaypointRec rec;
    std::int32_t ref = 0;
    if (FindWaypoint(work.wpt, route.RouteId[j], rec, ref)) {
      CopyRecord(route, j, rec);
      ShowPointData(con, route, j);
      continue;
    }
    con.SetForeground(kWhite);
    con.DrawBox(22, kBoxTop, 58, kBoxBottom);
    con.TwoToneBeep();
    con.WriteAt(25, 21, kWhite, "Waypoint is not in the database");
    if (!AskNewWaypoint(con, route, j)) return false;
    // On disk with both its keys, all or nothing, before the route goes on.
    WptChange change(work.wpt);
    if (AddWaypointRecord(work.wpt, RecordOf(route, j))) change.Commit();
    RestoreBoxRows(con, route, j);
    ShowPointData(con, route, j);  // as the listing shows it: type label, right-aligned texts
  }
  con.WriteAt(2, route.RouteCount + kRowOffset + 1, kLightCyan, kRule);
  return con.PressAnyKey() != key::kEsc;
}

}  // namespace

void CheckRouteWaypoints(const RouteWork& work, bool new_routing) {
  while (!ListAndCheck(work)) {
    work.route.KeepRoute = true;
    EnterRoute(work, new_routing);
    if (work.route.RouteCount == 0) return;  // abandoned there
  }
}

}  // namespace aero
