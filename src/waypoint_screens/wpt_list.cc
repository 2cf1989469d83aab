// The list and print screens of the waypoint module.
#include <string>
#include <vector>

#include "console/colors.h"
#include "console/fields.h"
#include "console/print_progress.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_lines.h"
#include "waypoint_screens/wpt_module.h"

namespace aero {

namespace {

constexpr int kListPageLines = 19;
// Back over the page on show and the one before it.
constexpr int kListBackSteps = 2 * kListPageLines;
constexpr int kCodeUp = 128 + key::kScanUp;
constexpr int kCodePgUp = 128 + key::kScanPgUp;
constexpr int kCodeLeft = 128 + key::kScanLeft;

void UseListWindow(Console& con) {
  con.SetWindow(5, 5, 79, 24);
  con.SetForeground(kWhite);
}

void WriteCentred(Console& con, int row, const std::string& text) {
  con.WriteAt(static_cast<int>((80 - text.size()) / 2), row, kWhite, text);
}

// A whole pass over the index found nothing in use: an empty database, or
// waypoints in the data file that the index does not reach.
void SayNothingToList(Console& con, WaypointFiles& wpt) {
  con.SetWindow(1, 1, 80, 25);
  con.TwoToneBeep();
  if (RecordsInUse(wpt.WptFile) > 0) {
    WriteCentred(con, 14, kWptIndexMustBeRebuilt);
    WriteCentred(con, 16, kWptRebuildHow);
  } else {
    WriteCentred(con, 14, kWptDatabaseEmpty);
  }
  con.PressAnyKey();
}

}  // namespace

void ListWaypoints(Session& session, WaypointFiles& wpt) {
  Console& con = session.con;
  con.ShowTitle("Waypoint Listing");
  con.SetForeground(kYellow);
  con.WriteAt(30, 12, kWhite, "One moment, please....");
  ShowWptCounts(session, wpt);
  con.MoveCursor(1, 12);
  con.ClearToLineEnd();
  ShowWptListHeader(con, 3);
  std::string start;
  ResetIndex(wpt.WptIdIndex);

  con.DrawBox(20, 11, 60, 13);
  con.MoveCursor(28, 12);
  con.SetForeground(kYellow);
  con.ConsoleWrite("  Starting with:");
  con.ShowFooter("Enter partial or complete waypoint ID (ENTER for start of list) or ESC to exit");
  const FieldEnd end = ReadTextField(con, 45, 12, 5, start, true);
  con.ShowFooter(" ");
  if (end.Esc()) return;

  WptListWalk walk;
  StartWptList(wpt, walk, start);
  UseListWindow(con);
  con.ClearWindow();
  std::vector<WaypointRec> page;
  for (;;) {
    if (!NextWptPage(wpt, walk, kListPageLines, page)) {
      SayNothingToList(con, wpt);  // instead of searching for ever
      return;
    }
    for (const WaypointRec& rec : page) con.ConsoleWriteLn(WptLineText(rec));
    con.SetWindow(1, 1, 80, 25);
    con.ShowFooter("Press any key for more... or ESC to return to the menu  ");
    const int code = con.ReadKeyCode();
    if (code == key::kEsc) return;
    if (code == kCodeLeft || code == kCodeUp || code == kCodePgUp) BackWptList(wpt, walk, kListBackSteps);
    UseListWindow(con);
  }
}

void PrintWaypoints(Session& session, WaypointFiles& wpt) {
  Console& con = session.con;
  con.ShowTitle("Print Waypoints");
  std::string first, last;
  con.DrawBox(20, 10, 60, 13);
  con.MoveCursor(28, 11);
  con.ConsoleWrite("  Starting with:");
  con.MoveCursor(28, 12);
  con.ConsoleWrite("and ending with:");
  con.ShowFooter("Enter partial or complete waypoint ID (ENTER for start of list) or ESC to exit");
  if (ReadTextField(con, 45, 11, 5, first, true).Esc()) return;
  con.ShowFooter("Enter partial or complete waypoint ID... or ESC to exit");
  if (ReadTextField(con, 45, 12, 5, last, true).Esc()) return;
  con.MoveCursor(34, 15);
  con.SetForeground(kYellow);
  con.ConsoleWriteLn("Printing....");

  std::unique_ptr<PrintJob> job = session.printer->StartJob("WPT");
  PrintProgress progress(con, *job, 16, kYellow);
  job->PrinterWriteLn("                       North      West     Mag               Com/Nav");
  job->PrinterWriteLn("WptID  Waypoint Name  Latitude  Longitude  Var  Elev  TPA  Type   Freq");
  job->PrinterWriteLn("-----  -------------  --------  ---------  ---  ----  ---- ----  -----");
  std::string key = first;
  std::int32_t ref = 0;
  WaypointRec rec;
  // Identifiers compare byte by byte, so a last text of C stops before C1.
  for (bool more = SearchKey(wpt.WptIdIndex, ref, key); more && key <= last;
       more = NextKey(wpt.WptIdIndex, ref, key)) {
    GetWaypoint(wpt, ref, rec);
    if (IsLiveIdEntry(rec, key)) job->PrinterWriteLn(WptLineText(rec, true));
  }
  const PrintResult result = job->Finish();
  progress.Done();

  // Where the job went (or why it failed), for the pilot to read before the menu.
  int row = 17;
  for (const std::string& line : result.lines) {
    if (row > 23) break;
    const std::string shown = line.substr(0, 78);
    con.WriteAt(static_cast<int>((80 - shown.size()) / 2), row++, result.ok ? kWhite : kLightRed, shown);
  }
  con.PressAnyKey();
  con.ReleaseHeldKeys();
}

}  // namespace aero
