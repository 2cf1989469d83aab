// The Flight Plan Listing of the stored routings, and the Flight Plan Routings
// Menu reached from item 8 of the planning dialog's options menu.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"
#include "route_screens/route_work.h"
#include "routes/routings_file.h"

namespace aero {

// The IDs joined by "-", in at most `width` columns: a routing too long for them
// keeps its first IDs that fit, then "-...-" and its last ID (KPHX-KSEZ-...-KGCN).
std::string RoutingText(const std::vector<std::string>& ids, std::size_t width);

// The Flight Plan Listing: routing p on row p + 4, its number in yellow at
// column 6 and its IDs joined by "-" from column 12 to at most column 79
// (RoutingText). With an empty table it shows
// "FLIGHT PLAN DATABASE IS EMPTY" and waits for a key; otherwise it returns at
// once.
void ListRoutings(Console& con, const StoredRoutings& table);

// Entry from options menu item 8: makes the routings module the current one
// (DataChanged cleared first unless it already was), stores the current route
// with its leg altitudes (StoreRouting) and runs the menu. Returns when the pilot
// chooses 9 (after the save question when deletions are unsaved); the planning
// dialog then goes on at its options menu. The route and its altitudes are not
// changed.
void OpenRoutingsMenu(const RouteWork& work);

// The menu loop; returns on key 9 as OpenRoutingsMenu does.
void RoutingsMenu(const RouteWork& work);
// Appends the current route unless the table is full or holds the same IDs in the
// same order; writes the file after appending (SaveRoutingFile) and lists the table.
void StoreRouting(const RouteWork& work);
// Asks for a routing number, confirms and removes it; sets DataChanged. The file
// is not written.
void DeleteRouting(const RouteWork& work);

}  // namespace aero
