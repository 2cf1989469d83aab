#include "aircraft_screens/aircraft_load.h"

#include <string>

#include "aircraft/aircraft_file.h"
#include "console/colors.h"
#include "console/message_box.h"
#include "console/save_dialogs.h"

namespace aero {

namespace {

void ShowMissingAircraftFile(Console& con) {
  ShowMissingFileBox(con, 61, kLightRed, "  Cannot find ACFTDATA.ASB...",
                     {"If the file is not on the disk,", "a new  file may  be created  by",
                      "selecting  the aircraft  update", "    option in the main menu."});
}

}  // namespace

void LoadAircraftFile(Session& session, AircraftTable& aircraft) {
  aircraft.AircraftCount = 0;
  static constexpr TableNames kNames{kAircraftFileName, "aircraft profile", "aircraft profiles", "the aircraft table"};
  const bool read = LoadTableFile(session, kNames, [&aircraft](std::string content) {
    return ParseAircraftFile(std::move(content), aircraft);
  });
  if (!read) ShowMissingAircraftFile(session.con);
}

bool SaveAircraftFile(Session& session, AircraftTable& aircraft) {
  if (!SaveTableFile(session.con, "Save Aircraft Data", session.DataFile(kAircraftFileName),
                     FormatAircraftFile(aircraft), "The aircraft data could not be saved...")) {
    return false;
  }
  session.DataChanged = false;
  return true;
}

}  // namespace aero
