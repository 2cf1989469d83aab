// What the route and routings screens are given, on a scripted terminal in a
// fresh directory, with an open waypoint database holding a few waypoints.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "console/session.h"
#include "route_screens/route_work.h"
#include "routes/route.h"
#include "routes/routings_file.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "waypoints/wpt_db_fixture.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"

namespace aero::testing {

// A waypoint at 33 25.5 N, 112 0.75 W, elevation 1135 ft, pattern altitude
// 2100, tower 118.7 (minutes the 6-byte real holds exactly).
inline WaypointRec RouteWpt(const std::string& ident, const std::string& name) {
  WaypointRec rec;
  rec.Ident = ident;
  rec.Name = name;
  rec.LatDeg = 33;
  rec.LatMin = 25.5;
  rec.LonDeg = 112;
  rec.LonMin = 0.75;
  rec.Elevation = 1135;
  rec.PatternAlt = "2100";
  rec.ComNavType = "T";
  rec.Frequency = "118.7";
  return rec;
}

// Keeps every screen presented (each key wait and each pause) once asked to.
struct RecordingTerminal : ScriptedTerminal {
  void Present(const ScreenBuffer& screen) override {
    ScriptedTerminal::Present(screen);
    if (recording) presented.push_back(screen);
  }
  bool recording = false;
  std::vector<ScreenBuffer> presented;
};

// The session and the values the route screens work on (RouteWork), the legs'
// inputs counted by route point as the plan keeps them.
struct RouteRun : Session {
  RouteRun(Terminal& terminal, std::filesystem::path dir) : Session(terminal, std::move(dir)), store(data_dir) {}

  Route route;
  std::array<LegInput, kMaxRoutePoints> legs{};
  StoredRoutings routings;
  Store store;
  WaypointFiles wpt;
};

struct RouteScreenTest : ::testing::Test {
  RouteScreenTest() : run(term, dir.path()) {
    OpenWaypointFiles(run.store, run.wpt, dir.path());
    for (const char* id : {"KPHX", "KSEZ", "KFLG", "KGCN", "P32"}) {
      AddWaypointRecord(run.wpt, RouteWpt(id, std::string(id) + " Airport"));
    }
  }
  ~RouteScreenTest() override { CloseWptFiles(run.wpt); }

  // What the route screens work on.
  RouteWork Work() { return {run, run.route, run.legs, run.routings, run.wpt}; }
  // The IDs of the route's points.
  std::vector<std::string> Ids() const { return RouteIds(run.route); }
  // Routing p of the table from its IDs, every leg at `alt`.
  void StoreTableRouting(const std::vector<std::string>& ids, double alt = 4500) {
    StoredRoutings& t = run.routings;
    StoredRouting& routing = t.routings.emplace_back();
    for (std::size_t k = 0; k < ids.size(); ++k) {
      routing.points.push_back({StoredWptText(ids[k]), alt + 500.0 * static_cast<double>(k)});
    }
  }
  const ScreenBuffer& Screen() const { return run.con; }
  // Keeps the screen as it stood at every key wait and pause from now on.
  void RecordScreens() { term.recording = true; }
  bool SawText(int col, int row, const std::string& text) const { return ScreenWith(col, row, text) != nullptr; }
  // The first screen recorded that shows `text` at (col,row), or null.
  const ScreenBuffer* ScreenWith(int col, int row, const std::string& text) const {
    for (const ScreenBuffer& s : seen) {
      if (s.TextAt(col, row, static_cast<int>(text.size())) == text) return &s;
    }
    return nullptr;
  }

  TempDir dir;
  RecordingTerminal term;
  RouteRun run;
  std::vector<ScreenBuffer>& seen = term.presented;
};

}  // namespace aero::testing
