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

constexpr int kFirstRow = 9;  // point k is on row k + 9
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

int PointRow(int k) { return k + kFirstRow; }
int PointCount(const Route& route) { return static_cast<int>(route.points.size()); }

// The number and ID of point k on its row, in white.
void ShowPointId(Console& con, const Route& route, int k) {
  con.WriteAt(3, PointRow(k), kWhite, FormatInt(k + 1, 3) + "   " + route.points[k].RouteId);
}

void DrawHeading(Console& con, const Route& route) {
  con.ShowTitle("Waypoint Listing");
  con.WriteAt(2, 6, kLightCyan, "Wpt                         North      West     Mag                      Com/");
  con.WriteAt(2, 7, kLightCyan, "No.  WptID  Waypoint Name  Latitude  Longitude  Var  Elev   TPA  Type    Nav");
  con.WriteAt(2, 8, kLightCyan, kRule);
  for (int k = 0; k < PointCount(route); ++k) ShowPointId(con, route, k);
  con.WriteAt(2, PointRow(PointCount(route)), kLightCyan, kRule);
}

// Point k's data on its row, in white.
void ShowPointData(Console& con, const Route& route, int k) {
  const RoutePoint& point = route.points[k];
  const int r = PointRow(k);
  con.WriteAt(14, r, kWhite, point.RouteName);
  con.WriteIntAt(29, r, kWhite, 2, point.RouteLatDeg);
  con.WriteRealAt(33, r, kWhite, 4, 1, point.RouteLatMin);
  con.WriteIntAt(39, r, kWhite, 3, point.RouteLonDeg);
  con.WriteRealAt(44, r, kWhite, 4, 1, point.RouteLonMin);
  con.WriteRealAt(50, r, kWhite, 3, 0, point.RouteMagVar);
  con.WriteIntAt(54, r, kWhite, 5, point.RouteElev);
  con.WriteAt(60, r, kWhite, PadLeft(point.RouteTpa, 5));
  con.WriteAt(66, r, kWhite, ComNavLabel(point.RouteType));
  con.WriteAt(72, r, kWhite, PadLeft(point.RouteFreq, 7));
}

void CopyRecord(RoutePoint& point, const WaypointRec& rec) {
  point.RouteName = rec.Name;
  point.RouteLatDeg = rec.LatDeg;
  point.RouteLatMin = rec.LatMin;
  point.RouteLonDeg = rec.LonDeg;
  point.RouteLonMin = rec.LonMin;
  point.RouteMagVar = rec.MagVar;
  point.RouteElev = rec.Elevation;
  point.RouteTpa = rec.PatternAlt;
  point.RouteType = rec.ComNavType;
  point.RouteFreq = rec.Frequency;
}

WaypointRec RecordOf(const RoutePoint& point) {
  WaypointRec rec;
  rec.Status = 0;
  rec.Ident = point.RouteId;
  rec.Name = point.RouteName;
  rec.LatDeg = point.RouteLatDeg;
  rec.LatMin = point.RouteLatMin;
  rec.LonDeg = point.RouteLonDeg;
  rec.LonMin = point.RouteLonMin;
  rec.MagVar = point.RouteMagVar;
  rec.Elevation = point.RouteElev;
  rec.PatternAlt = point.RouteTpa;
  rec.ComNavType = point.RouteType;
  rec.Frequency = point.RouteFreq;
  return rec;
}

// Asks the data of the missing waypoint of the point on row r; false when the
// pilot left the name field with Esc, to go back to the Routing screen.
bool AskNewWaypoint(Console& con, RoutePoint& point, int r) {
  // The fields start as blanks and zeros.
  RoutePoint fresh;
  fresh.RouteId = point.RouteId;
  fresh.RouteName = fresh.RouteTpa = fresh.RouteType = fresh.RouteFreq = " ";
  point = fresh;
  int field = kName;
  while (field < kFieldCount) {
    const FieldForm& f = kForm[field];
    con.ShowFooter(f.prompt);
    FieldEnd end;
    switch (field) {
      case kName: end = ReadTextField(con, f.col, r, 13, point.RouteName, false); break;
      case kLatDeg: end = ReadIntField(con, f.col, r, 2, point.RouteLatDeg, 0, kMaxLatDeg); break;
      case kLatMin: end = ReadShownRealField(con, f.col, r, 4, point.RouteLatMin, 1, 0, 59.9); break;
      case kLonDeg: end = ReadIntField(con, f.col, r, 3, point.RouteLonDeg, 0, kMaxLonDeg); break;
      case kLonMin: end = ReadShownRealField(con, f.col, r, 4, point.RouteLonMin, 1, 0, 59.9); break;
      case kMagVar: end = ReadShownRealField(con, f.col, r, 3, point.RouteMagVar, 0, -90, 90); break;
      case kElev: end = ReadIntField(con, f.col, r, 5, point.RouteElev, -250, 14000); break;
      case kTpa: end = ReadTextField(con, f.col, r, 5, point.RouteTpa, true); break;
      case kType: end = ReadTextField(con, f.col, r, 1, point.RouteType, true); break;
      case kFreq: end = ReadTextField(con, f.col, r, 7, point.RouteFreq, true); break;
    }
    if (end.Esc()) {
      if (field == kName) return false;
      field = kName;
      continue;
    }
    if (field == kName) point.RouteName = PadRight(point.RouteName, kWptNameLen);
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
    const int k = row - kFirstRow;
    if (k < PointCount(route)) {
      ShowPointId(con, route, k);
      if (k <= checked) ShowPointData(con, route, k);
    } else if (k == PointCount(route)) {
      con.WriteAt(2, row, kLightCyan, kRule);
    }
  }
}

// One run of the listing; false when the pilot went back to the Routing screen.
bool ListAndCheck(const RouteWork& work) {
  Console& con = work.session.con;
  Route& route = work.route;
  DrawHeading(con, route);
  for (int k = 0; k < PointCount(route); ++k) {
    RoutePoint& point = route.points[k];
    WaypointRec rec;
    std::int32_t ref = 0;
    if (FindWaypoint(work.wpt, point.RouteId, rec, ref)) {
      CopyRecord(point, rec);
      ShowPointData(con, route, k);
      continue;
    }
    con.SetForeground(kWhite);
    con.DrawBox(22, kBoxTop, 58, kBoxBottom);
    con.TwoToneBeep();
    con.WriteAt(25, 21, kWhite, "Waypoint is not in the database");
    if (!AskNewWaypoint(con, point, PointRow(k))) return false;
    // On disk with both its keys, all or nothing, before the route goes on.
    WptChange change(work.wpt);
    if (AddWaypointRecord(work.wpt, RecordOf(point))) change.Commit();
    RestoreBoxRows(con, route, k);
    ShowPointData(con, route, k);  // as the listing shows it: type label, right-aligned texts
  }
  con.WriteAt(2, PointRow(PointCount(route)), kLightCyan, kRule);
  return con.PressAnyKey() != key::kEsc;
}

}  // namespace

void CheckRouteWaypoints(const RouteWork& work, bool new_routing) {
  while (!ListAndCheck(work)) {
    EnterRoute(work, new_routing, RoutingStart::kWithRouteIds);
    if (work.route.points.empty()) return;  // abandoned there
  }
}

}  // namespace aero
