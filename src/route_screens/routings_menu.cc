/*
 * Lists, stores and deletes routings in the table in memory and has that table written to its
 * file. Entry from the options menu first tries to store the current route, then runs a key loop
 * that leads to the listing, another store or a delete. A store writes the file at once, while a
 * delete only sets DataChanged, and key 9 asks about saving while that flag is set.
 * StoreNotWritten tells that question whether a failed store is behind it.
 */
#include "route_screens/routings_menu.h"

#include <string>
#include <vector>

#include "console/colors.h"
#include "console/menu.h"
#include "console/fields.h"
#include "route_screens/routings_load.h"
#include "util/format.h"

namespace aero {

namespace {

constexpr int kListCol = 12;
constexpr int kListWidth = 68;     // columns 12 to 79
constexpr int kConfirmWidth = 65;  // columns 12 to 76, inside the delete box

void ListHeading(Console& con, int row) {
  con.WriteAt(6, row, kLightCyan, "FP#                          ROUTING");
  con.WriteAt(6, row + 1, kLightCyan, "---   ----------------------------------------------------------------");
}

void ListRows(Console& con, const StoredRoutings& table) {
  for (int number = 1; number <= table.StoredRoutingCount(); ++number) {
    con.WriteIntAt(6, number + 4, kYellow, 2, number);
    con.SetForeground(kWhite);
    con.MoveCursor(kListCol, number + 4);
    con.ConsoleWrite(RoutingText(RoutingIds(table.routings[static_cast<std::size_t>(number - 1)]), kListWidth));
  }
}

// The table written after a change; a failure leaves the change in memory, to be
// offered again when the menu is left.
void WriteTable(const RouteWork& work) {
  if (SaveRoutingFile(work.session, work.routings)) {
    work.routings.StoreNotWritten = false;
  } else {
    // StoreRouting does not set DataChanged, so without this a failed write could leave key 9 with
    // nothing to ask about.
    work.session.DataChanged = true;
  }
}

void AskToSaveOnLeaving(const RouteWork& work) {
  Console& con = work.session.con;
  con.SetTextAttr(OnBackground(kLightGray, kBlack));
  con.ClearWindow();
  con.DrawBox(15, 10, 65, 16);
  con.WriteAt(18, 12, kYellow,
              work.routings.StoreNotWritten ? "    A stored routing was not written."
                                            : "         Records have been deleted.");
  con.WriteAt(18, 13, kYellow, "    Press 'S' to save the changed file,");
  con.WriteAt(18, 14, kYellow, "      or any other key to continue....");
  const char answer = con.WaitKey();
  if (answer == 'S' || answer == 's') WriteTable(work);
}

}  // namespace

std::string RoutingText(const std::vector<std::string>& ids, std::size_t width) {
  std::string all;
  for (const std::string& id : ids) all += (all.empty() ? "" : "-") + id;
  if (all.size() <= width || ids.size() < 2) return CutTo(all, width);
  // Too long for the row: the first IDs that fit, "...", and the destination.
  const std::string tail = "-...-" + ids.back();
  std::string head = ids.front();
  // The first and last IDs stay out of the loop because head and tail hold them, and the tail's
  // room is counted before an ID is added. Thirteen IDs of 5 characters need 77 columns; at width
  // 68 the head stops at nine IDs, 53 columns, and the tail's 10 make it 63.
  for (std::size_t k = 1; k + 1 < ids.size(); ++k) {
    if (head.size() + 1 + ids[k].size() + tail.size() > width) break;
    head += "-" + ids[k];
  }
  return CutTo(head + tail, width);
}

void ListRoutings(Console& con, const StoredRoutings& table) {
  con.ShowTitle("Flight Plan Listing");
  if (table.routings.empty()) {
    con.DrawBox(20, 11, 60, 13);
    con.WriteAt(26, 12, kWhite, "FLIGHT PLAN DATABASE IS EMPTY");
    con.PromptForKey("Press any key for menu ");
    return;
  }
  ListHeading(con, 3);
  ListRows(con, table);
}

void OpenRoutingsMenu(const RouteWork& work) {
  // Tested before CurrentModule is set, or the test would never hold. When the module is still the
  // current one, DataChanged is kept, so unsaved deletions are still asked about.
  if (work.session.CurrentModule != Module::Routings) work.session.DataChanged = false;
  work.session.CurrentModule = Module::Routings;
  StoreRouting(work);
  RoutingsMenu(work);
}

void RoutingsMenu(const RouteWork& work) {
  Console& con = work.session.con;
  for (;;) {
    con.SetBorder(kCyan);
    con.ClearWindow();
    MenuFrame frame;
    frame.heading_box = {1, 3};
    frame.choices_box = {5, 20};
    frame.frame_color = kCyan;
    frame.heading_col = 28;
    frame.heading = "Flight Plan Routings Menu";
    frame.choices_col = 26;
    frame.first_choice_row = 8;
    frame.choice_step = 3;
    frame.default_attr = kYellow;
    DrawMenu(con, frame,
             {"<1>  List stored routings", "<2>  Store current routing", "<3>  Delete a routing",
              "<9>  Return to options menu"});
    switch (con.WaitKey()) {
      case '2':
        StoreRouting(work);
        break;
      case '3':
        DeleteRouting(work);
        break;
      case '9':
        if (work.session.DataChanged) AskToSaveOnLeaving(work);
        return;
      default:
        // Key 1 has no case of its own and lands here with the other keys. ListRoutings has
        // already waited for a key if the table is empty.
        ListRoutings(con, work.routings);
        if (!work.routings.routings.empty()) con.PromptForKey("Press any key to continue.... ");
        break;
    }
  }
}

void StoreRouting(const RouteWork& work) {
  Console& con = work.session.con;
  StoredRoutings& table = work.routings;
  const Route& route = work.route;
  // Tested before the duplicate search, so with a full table a route already stored gets this
  // message too.
  if (table.StoredRoutingCount() >= kMaxStoredRoutings) {
    con.TwoToneBeep();
    con.ClearWindow();
    con.SetForeground(kCyan);
    con.DrawBox(20, 10, 60, 14);
    con.SetForeground(kWhite);
    con.MoveCursor(27, 12);
    con.ConsoleWriteLn("FLIGHT PLAN DATABASE IS FULL");
    con.PromptForKey("Press ENTER for menu ");
    return;
  }
  for (const StoredRouting& stored : table.routings) {
    // Only the IDs are compared: the same route with other altitudes counts as stored, and the old
    // altitudes stay.
    if (RoutingIds(stored) != RouteIds(route)) continue;
    con.ClearWindow();
    con.DrawBox(23, 11, 56, 13);
    con.WriteAt(25, 12, kWhite, "Flight plan is already stored.");
    con.Pause(2000);
    ListRoutings(con, table);
    con.PressAnyKey();
    return;
  }
  // Only a route that a plan can fly is kept: the file could not give back another.
  const int count = static_cast<int>(route.points.size());
  // The upper limit also keeps k within work.legs below, which has kMaxRoutePoints entries.
  if (count < kMinRoutingPoints || count > kMaxRoutePoints) return;
  // A stored ID ends at its first blank, so an ID with a blank in it would come
  // back cut (K X as K, a leading blank as nothing): such a routing is refused.
  for (const RoutePoint& point : route.points) {
    if (point.RouteId.find(' ') == std::string::npos) continue;
    con.ClearWindow();
    con.TwoToneBeep();
    con.DrawBox(14, 11, 66, 13);
    con.WriteAt(16, 12, kWhite, "Waypoint IDs with blanks cannot be stored.");
    con.PressAnyKey();
    return;
  }
  StoredRouting routing;
  for (int k = 0; k < count; ++k) {
    routing.points.push_back({StoredWptText(route.points[k].RouteId), work.legs[k].LegAltitude});
  }
  table.routings.push_back(std::move(routing));
  // Set before the write: WriteTable clears it on success, and after a failure it stays set and
  // picks the wording of the question on leaving.
  table.StoreNotWritten = true;
  WriteTable(work);
  ListRoutings(con, table);
  con.PressAnyKey();
}

void DeleteRouting(const RouteWork& work) {
  Console& con = work.session.con;
  StoredRoutings& table = work.routings;
  for (;;) {
    con.ShowTitle("Delete a Routing");
    ListHeading(con, 3);
    ListRows(con, table);
    con.ShowFooter("Which routing?");
    int number = 0;
    // The limits passed here matter, since number - 1 is used below as a position in the table
    // with no check of its own.
    ReadIntField(con, 48, 25, 2, number, 0, table.StoredRoutingCount());
    if (number == 0) return;

    con.ClearWindow();
    con.SetForeground(kCyan);
    con.DrawBox(4, 9, 77, 13);
    ListHeading(con, 10);
    con.WriteIntAt(6, 12, kYellow, 2, number);
    con.SetForeground(kWhite);
    con.MoveCursor(kListCol, 12);
    const auto chosen = table.routings.begin() + (number - 1);
    con.ConsoleWrite(RoutingText(RoutingIds(*chosen), kConfirmWidth));
    if (!IsYes(con.PromptForKey("Delete this record (Y/N)?  N"))) {
      con.WriteAt(32, 15, kWhite, "Record retained.");
      con.Pause(1500);
      return;
    }
    // Later routings move down one number, so after 2 is deleted the old 3 becomes 2; the loop
    // draws the list again before it asks for another. The iterator chosen is invalid from here
    // on.
    table.routings.erase(chosen);
    con.WriteAt(33, 15, kWhite, "Record deleted.");
    // The file still holds the record. A later successful store removes it there too, because the
    // whole table is written.
    work.session.DataChanged = true;
    if (!IsYes(con.PromptForKey("Delete another record (Y/N)?  N"))) return;
  }
}

}  // namespace aero
