#include "winds/fb_stations.h"

namespace aero {

StationPlacement PlaceStations(std::vector<FbStation> stations, const WaypointLookup& find) {
  StationPlacement out;
  for (FbStation& s : stations) {
    std::optional<WaypointRec> rec = find(s.ident);
    if (rec && rec->ComNavType != "V") rec.reset();  // an NDB or a field of the same name is not the station
    if (!rec) rec = find("K" + s.ident);
    if (!rec) {
      out.skipped.push_back(s.ident);
      continue;
    }
    s.placed_by = rec->Ident;
    s.lat = rec->LatDeg + rec->LatMin / 60;
    s.lon = rec->LonDeg + rec->LonMin / 60;
    s.elevation = rec->Elevation;
    out.placed.push_back(std::move(s));
  }
  return out;
}

}  // namespace aero
