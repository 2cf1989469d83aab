#include "waypoint_screens/wpt_module.h"

#include <sys/statvfs.h>

#include <array>
#include <chrono>
#include <string>

#include "console/colors.h"
#include "console/menu.h"
#include "console/fields.h"
#include "util/format.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_rebuild.h"

namespace aero {

namespace {

// The fields of a waypoint after its identifier, in entry order, with their
// columns, widths and ranges on the add and change screens.
struct WptField {
  enum Kind { kText, kInt, kReal } kind;
  int col, width;
  bool upcase;  // texts
  double lo, hi;
  int decimals;  // reals
  const char* footer;
};

// Latitudes stop at 89: at the pole every course and distance of a leg is
// undefined, so a route through it cannot be computed.
constexpr std::array<WptField, 10> kAddFields = {{
    {WptField::kText, 12, 13, false, 0, 0, 0, "Enter name of waypoint"},
    {WptField::kInt, 27, 2, false, 0, 89, 0, "Enter the latitude in degrees (between 0 and 89)"},
    {WptField::kReal, 31, 4, false, 0, 59.9, 1, "Enter the latitude in minutes (between 0 and 59.9)"},
    {WptField::kInt, 37, 3, false, 0, 180, 0, "Enter the longitude in degrees (between 0 and 180)"},
    {WptField::kReal, 42, 4, false, 0, 59.9, 1, "Enter the longitude in minutes (between 0 and 59.9)"},
    {WptField::kReal, 48, 5, false, -90, 90, 1, "Enter the magnetic variation in degrees (- for E)"},
    {WptField::kInt, 54, 5, false, -250, 14000, 0, "Enter the elevation of the waypoint (between -250 and 14000 feet)"},
    {WptField::kText, 60, 5, true, 0, 0, 0, "Enter the traffic pattern altitude of the airport"},
    {WptField::kText, 67, 1, true, 0, 0, 0,
     "Enter com/nav type: V=VOR, T=Tower, F=FSS, U=Unicom, A=ATIS, N=NDB, C=CTAF"},
    {WptField::kText, 70, 7, true, 0, 0, 0, "Enter commnications or navigation aid frequency"},
}};

// The change screen asks the same, with its own footers for the name and the
// frequency. The variation is edited with one decimal, as it is stored: a field
// of whole degrees would round a stored 12.5 to 13 when merely confirmed.
constexpr std::array<WptField, 10> ChangeFields() {
  std::array<WptField, 10> fields = kAddFields;
  fields[0].footer = "Enter waypoint name";
  fields[9].footer = "Enter communications or navigation aid frequency";
  return fields;
}
constexpr std::array<WptField, 10> kChangeFields = ChangeFields();

FieldEnd ReadWptReal(Console& con, const WptField& f, int row, double& value) {
  return ReadShownRealField(con, f.col, row, f.width, value, f.decimals, f.lo, f.hi);
}

FieldEnd ReadWptInt(Console& con, const WptField& f, int row, int& value) {
  return ReadIntField(con, f.col, row, f.width, value, static_cast<int>(f.lo), static_cast<int>(f.hi));
}

FieldEnd ReadWptText(Console& con, const WptField& f, int row, std::string& text) {
  return ReadTextField(con, f.col, row, f.width, text, f.upcase);
}

FieldEnd ReadWptField(Console& con, const WptField& f, int index, int row, WaypointRec& e) {
  con.ShowFooter(f.footer);
  switch (index) {
    case 0: return ReadWptText(con, f, row, e.Name);
    case 1: return ReadWptInt(con, f, row, e.LatDeg);
    case 2: return ReadWptReal(con, f, row, e.LatMin);
    case 3: return ReadWptInt(con, f, row, e.LonDeg);
    case 4: return ReadWptReal(con, f, row, e.LonMin);
    case 5: return ReadWptReal(con, f, row, e.MagVar);
    case 6: return ReadWptInt(con, f, row, e.Elevation);
    case 7: return ReadWptText(con, f, row, e.PatternAlt);
    case 8: return ReadWptText(con, f, row, e.ComNavType);
    default: return ReadWptText(con, f, row, e.Frequency);
  }
}

// Edits the fields after the identifier on `row`. Esc in a later field goes back
// to the name; Esc in the name gives false (the waypoint is not taken).
bool EditWptFields(Console& con, const std::array<WptField, 10>& fields, int row, WaypointRec& entry) {
  for (int i = 0; i < static_cast<int>(fields.size());) {
    if (!ReadWptField(con, fields[static_cast<std::size_t>(i)], i, row, entry).Esc()) {
      ++i;
    } else if (i == 0) {
      return false;
    } else {
      i = 0;
    }
  }
  return true;
}

// The record on row 10 of the change and delete screens, each value where its
// field is on the change screen.
void ShowWptOnEntryRow(Console& con, const WaypointRec& rec, bool with_ident) {
  if (with_ident) con.WriteAt(5, 10, kWhite, rec.Ident);
  con.WriteAt(12, 10, kWhite, rec.Name);
  con.WriteIntAt(27, 10, kWhite, 2, rec.LatDeg);
  con.WriteRealAt(31, 10, kWhite, 4, 1, rec.LatMin);
  con.WriteIntAt(37, 10, kWhite, 3, rec.LonDeg);
  con.WriteRealAt(42, 10, kWhite, 4, 1, rec.LonMin);
  // The variation with its decimal, as its field edits it; the elevation where its
  // field is, so that a five-digit elevation never runs into the variation, and
  // the pattern altitude one blank after it (at 59 it would join a four-digit
  // elevation into one number).
  con.WriteRealAt(48, 10, kWhite, 5, 1, rec.MagVar);
  con.WriteIntAt(54, 10, kWhite, 5, rec.Elevation);
  con.WriteAt(60, 10, kWhite, rec.PatternAlt);
  con.WriteAt(67, 10, kWhite, rec.ComNavType);
  con.WriteAt(70, 10, kWhite, rec.Frequency);
}

// The frame of the change and delete screens.
void DrawEntryFrame(Console& con) {
  con.SetForeground(kLightCyan);
  con.DrawBox(1, 6, 79, 11);
  ShowWptListHeader(con, 7);
  con.WriteAt(2, 9, kLightCyan, std::string(77, '-'));
  con.SetForeground(kWhite);
}

// The identifier of a new waypoint on `row`, empty when the pilot leaves (Esc or
// a bare Enter). One that cannot be stored, such as a blank, raises the alarm and
// the field opens again empty.
std::string ReadNewIdent(Console& con, int row) {
  for (;;) {
    std::string ident;
    if (ReadTextField(con, 5, row, static_cast<int>(kIdentLen), ident, true).Esc()) return {};
    if (ident.empty() || IsWptIdent(ident)) return ident;
    FlagIllegalEntry(con);
  }
}

void ShowNotInDatabase(Console& con) {
  con.TwoToneBeep();
  con.MoveCursor(20, 10);
  con.ConsoleWrite(kWptNotInDatabase);
}

void ClearRow(Console& con, int row) {
  con.MoveCursor(1, row);
  con.ClearToLineEnd();
}

}  // namespace

void ClearWptEntry(WaypointRec& entry) { entry = WaypointRec{}; }

void ShowWptListHeader(Console& con, int row) {
  con.WriteAt(5, row, kLightCyan, "                       North      West     Mag");
  con.WriteAt(5, row + 1, kLightCyan, "WptID  Waypoint Name  Latitude  Longitude  Var   Elev   TPA  Typ Com/Nav");
}

void ClearEntryRow(Console& con) {
  con.MoveCursor(3, 10);
  con.ConsoleWrite(std::string(75, ' '));
}

void ShowWptCounts(Session& session, WaypointFiles& wpt) {
  Console& con = session.con;
  con.SetForeground(kLightCyan);
  con.MoveCursor(2, 1);
  con.ConsoleWrite(std::to_string(RecordsInUse(wpt.WptFile)) + " Waypoints");
  struct statvfs fs {};
  // A file system that will not say how full it is shows no figure, rather than a wrong one.
  if (::statvfs(session.data_dir.c_str(), &fs) == 0 && fs.f_blocks > 0) {
    const double free_bytes = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    const double size_bytes = static_cast<double>(fs.f_blocks) * static_cast<double>(fs.f_frsize);
    con.MoveCursor(63, 1);
    con.ConsoleWrite("Disk " + FormatFixed(100.0 - free_bytes / size_bytes * 100.0, 0, 2) + " % full");
  }
}

void OpenWaypointModule(Session& session, WaypointFiles& wpt) {
  if (session.CurrentModule != Module::Waypoint) {
    session.con.FooterText = " ";
    session.DataChanged = false;
  }
  session.CurrentModule = Module::Waypoint;
  WaypointMenu(session, wpt);
}

void WaypointMenu(Session& session, WaypointFiles& wpt) {
  Console& con = session.con;
  for (;;) {
    con.SetBorder(kBlue);
    con.SetTextAttr(kLightGray);
    con.ClearWindow();
    MenuFrame frame;
    frame.choices_box = {5, 21};
    frame.heading_col = 30;
    frame.heading = "Waypoint Update Menu";
    frame.choices_col = 28;
    frame.first_choice_row = 7;
    DrawMenu(con, frame,
             {"<1>  List waypoints", "<2>  Add waypoints", "<3>  Change waypoints", "<4>  Delete waypoints",
              "<5>  Print waypoints", "<6>  Rebuild index", "<9>  Return to main menu"});
    con.SetForeground(kWhite);
    switch (con.WaitKey()) {  // a function or cursor key is consumed whole
      case '2': case 'a': case 'A': AddWaypoints(session, wpt); break;
      case '3': case 'c': case 'C': ChangeWaypoint(session, wpt); break;
      case '4': case 'd': case 'D': DeleteWaypoint(session, wpt); break;
      case '5': case 'p': case 'P': PrintWaypoints(session, wpt); break;
      case '6': case 'i': case 'I': RebuildIndexes(session, wpt); break;
      case '9': case 'r': case 'R': return;
      default: ListWaypoints(session, wpt); break;  // "1", and every other key: the "1" on show
    }
  }
}

void AddWaypoints(Session& session, WaypointFiles& wpt) {
  Console& con = session.con;
  con.ShowTitle("Add Waypoints");
  con.SetBorder(kLightRed);
  con.SetForeground(kYellow);
  con.WriteAt(30, 12, kWhite, "One moment, please....");
  ShowWptCounts(session, wpt);
  ClearRow(con, 12);
  ShowWptListHeader(con, 2);
  int add_row = 0;
  WaypointRec entry;
  for (;;) {
    ShowWptCounts(session, wpt);
    con.ShowFooter("Enter waypoint identification... or press ENTER to change waypoint or to exit");
    ++add_row;
    const int row = add_row + 3;
    ClearWptEntry(entry);
    const std::string ident = ReadNewIdent(con, row);
    if (ident.empty()) break;
    entry.Ident = ident;

    WaypointRec existing;
    std::int32_t ref = 0;
    bool duplicate = FindWaypoint(wpt, entry.Ident, existing, ref);
    // A data file whose record numbers are all taken cannot take one more: said
    // before the pilot types the waypoint in, and nothing is written.
    const bool full = !duplicate && RecordFileFull(wpt.WptFile);
    if (!duplicate && !full) {
      if (!EditWptFields(con, kAddFields, row, entry)) {
        --add_row;  // Esc in the name: the same row again, cleared of what was typed
        con.MoveCursor(5, row);
        con.ClearToLineEnd();
        continue;
      }
      WptChange change(wpt);
      duplicate = !AddWaypointRecord(wpt, entry);
      if (!duplicate) {
        // On disk with both its keys, all or nothing, before the screen takes the
        // next one, so that a crash loses no waypoint the pilot saw taken.
        change.Commit();
        session.DataChanged = true;
        if (add_row == 20) {
          add_row = 0;
          for (int r = 4; r <= 24; ++r) ClearRow(con, r);
        }
        ClearRow(con, 25);
        continue;
      }
    }
    con.TwoToneBeep();
    con.SetForeground(kYellow);
    con.ConsoleWriteLn(full ? "   * * * Database full - no waypoint can be added * * *"
                            : "   * * * Duplicate waypoint - Please select another * * *");
    con.PromptForKey("Press any key to continue.... ");
    con.MoveCursor(7, row);
    con.ClearToLineEnd();
    --add_row;
  }
}

void ChangeWaypoint(Session& session, WaypointFiles& wpt) {
  Console& con = session.con;
  con.ShowTitle("Change a Waypoint");
  con.SetBorder(kLightRed);
  DrawEntryFrame(con);
  WaypointRec entry;
  for (;;) {
    ClearWptEntry(entry);
    ClearEntryRow(con);
    con.ShowFooter("Enter waypoint identification");
    if (ReadTextField(con, 5, 10, 5, entry.Ident, true).Esc() || entry.Ident.empty()) return;

    std::int32_t ref = 0;
    WaypointRec rec;
    const bool found = FindWaypoint(wpt, entry.Ident, rec, ref);
    if (found) {
      ShowWptOnEntryRow(con, rec, true);
      if (IsYes(con.PromptForKey("Change this waypoint (Y/N)?  N"))) {
        const std::string stored_name = rec.Name;
        if (!EditWptFields(con, kChangeFields, 10, rec)) continue;  // Esc in the name: another identifier
        WptChange change(wpt);
        ChangeWaypointRecord(wpt, ref, stored_name, rec);
        change.Commit();
        session.DataChanged = true;
      }
    } else {
      ShowNotInDatabase(con);
    }
    if (!IsYes(con.PromptForKey("Change another waypoint?  N"))) return;
  }
}

void DeleteWaypoint(Session& session, WaypointFiles& wpt) {
  Console& con = session.con;
  con.ShowTitle("Delete a Waypoint");
  DrawEntryFrame(con);
  WaypointRec entry;
  for (;;) {
    con.SetForeground(kWhite);
    ClearWptEntry(entry);
    ClearEntryRow(con);
    con.ShowFooter("Enter waypoint identification");
    ReadTextField(con, 5, 10, 5, entry.Ident, true);
    if (entry.Ident.empty()) return;  // Esc leaves it empty too

    std::int32_t ref = 0;
    WaypointRec rec;
    if (FindWaypoint(wpt, entry.Ident, rec, ref)) {
      ShowWptOnEntryRow(con, rec, false);
      if (IsYes(con.PromptForKey("Delete this waypoint (Y/N)?  N"))) {
        WptChange change(wpt);
        DeleteWaypointRecord(wpt, ref, rec);
        change.Commit();
        session.DataChanged = true;
        ClearEntryRow(con);
        con.MoveCursor(24, 10);
        con.ConsoleWrite("* * *   Waypoint deleted   * * *");
      }
    } else {
      con.TwoToneBeep();
      ClearEntryRow(con);
      con.MoveCursor(20, 10);
      con.ConsoleWrite(kWptNotInDatabase);
    }
    if (!IsYes(con.PromptForKey("Delete another waypoint? N"))) return;
  }
}

void RebuildIndexes(Session& session, WaypointFiles& wpt) {
  Console& con = session.con;
  con.ShowTitle("Rebuilding Index");
  con.DrawBox(5, 6, 75, 16);
  static constexpr const char* kText[] = {
      "The index files  may have to be  rebuilt if they  have become",
      "corrupted.  This can  occur during a power  failure or if the",
      "computer was shut  off while AEROSC was still running.  If an",
      "error  message  occurs  while  trying to  list the  waypoints",
      "reboot AEROSC, select the Waypoint Update Menu, select option",
      "6 (Rebuild  index), and  press 'y' to  begin  rebuilding  the",
      "index. If you don't want to rebuild now, press any other key.",
  };
  for (int i = 0; i < 7; ++i) con.WriteAt(10, 8 + i, kLightCyan, kText[i]);
  if (!IsYes(con.PromptForKey("Rebuild the index? N"))) return;

  con.SetWindow(3, 3, 77, 20);
  con.ClearWindow();
  con.SetWindow(1, 1, 80, 25);
  con.DrawBox(20, 10, 60, 14);
  con.MoveCursor(27, 12);
  con.ConsoleWrite("Rebuilding Record No.");

  // Every number goes into the screen; the terminal is redrawn ten times a
  // second at most, so that drawing never holds the rebuild up.
  using Clock = std::chrono::steady_clock;
  constexpr auto kRefresh = std::chrono::milliseconds(100);
  Clock::time_point shown{};
  bool any_shown = false;
  auto write_number = [&con](std::int32_t n) {
    con.MoveCursor(50, 12);
    con.ConsoleWrite(std::to_string(n));
  };
  const WptRebuildCounts counts = ReplaceWptIndexes(wpt, [&](std::int32_t n) {
    write_number(n);
    const auto now = Clock::now();
    if (!any_shown || now - shown >= kRefresh) {
      con.Present();
      shown = now;
      any_shown = true;
    }
  });
  if (counts.last_record > 0) {
    write_number(counts.last_record);
    con.Present();
  }
  con.MoveCursor(1, 3);
}

}  // namespace aero
