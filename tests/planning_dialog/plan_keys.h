// What a pilot types into the planning dialog on the sample data, shared by the
// dialog's own tests and those that reach it from the main menu.
#pragma once

#include <initializer_list>
#include <string>

namespace aero::testing {

// The keys of the Routing screen and the Waypoint Listing for a route of known IDs.
inline std::string RouteKeys(std::initializer_list<const char*> ids) {
  std::string keys;
  for (const char* id : ids) keys += std::string(id) + "\r";
  return keys + "\r" + "n" + "x";  // empty field ends, no changes, listing read
}

// Phoenix - Sedona - Flagstaff in the sample Cessna 172 (slot 1): 7500 and 9500 ft,
// wind 270/15 copied to leg 2, 80 F, full fuel, 65 %, 500 fpm, $145 an hour and
// $6.50 a gallon. Ends on the options menu.
inline const std::string kFirstPlan = RouteKeys({"KPHX", "KSEZ", "KFLG"}) + "1\r" "n" + "n" +
                                      "7500\r270\r15\r" "9500\r\r\r" + "80\r" "\r" "65\r" "\r" "145\r" "6.50\r" +
                                      "x" "x";

}  // namespace aero::testing
