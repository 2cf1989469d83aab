// aeroscribe-data import --routes, in-process: what a route file may and may not
// bring into the stored routings and the waypoint database.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "routes/routings_file.h"
#include "store/store_fixture.h"
#include "tools/aeroscribe_data/commands.h"
#include "tools/aeroscribe_data/database.h"
#include "tools/aeroscribe_data/export.h"
#include "tools/aeroscribe_data/origins.h"
#include "tools/aeroscribe_data/route_file.h"
#include "util/terminal_text.h"
#include "data_tool/tool_run.h"
#include "util/lock_holder.h"
#include "util/textfile.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_files.h"

namespace aero::tools {
namespace {

namespace fs = std::filesystem;
using aero::testing::Bytes;
using aero::testing::ReadBytes;
using aero::testing::TempDir;

// Built from a compile-time source root, so the tests find the sample whatever directory they are
// started from. The tests copy out of it and write only to their own temporary directories.
const fs::path kSample = fs::path(AERO_SOURCE_DIR) / "data" / "sample";

// Binary mode keeps each "\r\n" of the routing tables as given. The temporary stream is destroyed
// at the end of the statement, so the text is flushed and closed before a tool run opens the file.
// A file already there is replaced, which several tests use to swap the routing table halfway
// through.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A data directory with the sample's waypoint database and no stored routings.
void SampleDatabase(const fs::path& dir) {
  // Neither the routing table nor the origins list is copied, so a test that finds one of them
  // afterwards knows the tool wrote it. copy_file throws when the target exists, so a directory
  // takes this call once.
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    fs::copy_file(kSample / name, dir / name);
  }
}

// std::to_string writes six decimals, so a latitude of 95 goes into the file as "95.000000", the
// form the expected range messages quote. The identifier and the extra elements go in unescaped,
// so they must be valid XML as passed.
std::string Point(const std::string& id, double lat, double lon, const std::string& more = "") {
  return "<rtept lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon) + "\"><name>" + id + "</name>" +
         more + "</rtept>";
}

// The body is placed as it is, so a case can pass a <wpt> element or bytes that are not UTF-8 in
// place of a well-formed route.
std::string Gpx(const std::string& routes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">" + routes + "</gpx>\n";
}

std::string Rte(const std::string& name, const std::string& points) {
  return "<rte><name>" + name + "</name>" + points + "</rte>";
}

// KPHX and KFLG of the sample database, at their public positions.
const std::string kPhx = Point("KPHX", 33.4353, -112.0059), kFlg = Point("KFLG", 35.1398, -111.6698);


// Each case pairs a file's content with a part of the message it must be refused with. After the
// run, the waypoint data must be byte for byte what it was and no routing table may exist.
TEST(RouteImport, RefusedFilesAndRoutesWriteNothing) {
  std::string fourteen;
  // KPHX and KFLG alternate so that no point follows itself. That leaves the length, one more than
  // the 13 points a routing may have, as the reason to refuse.
  for (int i = 0; i < 14; ++i) fourteen += i % 2 ? kFlg : kPhx;
  // The distance in the "identifier elsewhere" case comes from latitude alone: the file puts KPHX
  // at 34.0 where it really lies at 33.4353, and 0.5647 degrees times 60 nautical miles is 33.9,
  // shown as 34.
  const struct {
    const char* name;
    std::string content;
    std::string says;
  } cases[] = {
      {"waypoints only", Gpx("<wpt lat=\"33.4\" lon=\"-112\"><name>KPHX</name></wpt>"), "holds waypoints (<wpt>) but no route"},
      {"billion laughs",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><gpx version=\"1.1\"><rte><name>&c;</name>" + kPhx + kFlg +
           "</rte></gpx>",
       "document type declaration"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><gpx version=\"1.1\">"
       "<rte><name>&x;</name>" + kPhx + kFlg + "</rte></gpx>",
       "document type declaration"},
      {"invalid UTF-8", Gpx(Rte("bad \xC3\x28 name", kPhx + kFlg)), "is not valid UTF-8 (byte"},
      {"not XML", "KPHX,KFLG\n", "is not XML that can be read"},
      {"another XML", "<?xml version=\"1.0\"?><kml><Document/></kml>", "neither a GPX file nor a Garmin flight plan"},
      {"GPX 2.0", "<gpx version=\"2.0\"><rte>" + kPhx + kFlg + "</rte></gpx>", "GPX 1.1 and 1.0 are read"},
      {"latitude text", Gpx(Rte("R", kPhx + "<rtept lat=\"north\" lon=\"-111\"><name>X1</name></rtept>")),
       "latitude \"north\" is not a number"},
      {"latitude 95", Gpx(Rte("R", kPhx + Point("X1", 95, -111))), "latitude 95.000000 is out of range"},
      {"longitude -200", Gpx(Rte("R", kPhx + Point("X1", 35, -200))), "longitude -200.000000 is out of range"},
      {"latitude nan", Gpx(Rte("R", kPhx + "<rtept lat=\"nan\" lon=\"-111\"><name>X1</name></rtept>")), "is not a number"},
      {"elevation text", Gpx(Rte("R", kPhx + Point("X1", 35, -111, "<ele>high</ele>"))), "elevation \"high\" of X1"},
      {"identifier elsewhere", Gpx(Rte("R", Point("KPHX", 34.0, -112.0059) + kFlg)),
       "KPHX is in the waypoint database 34 nm from the file's position"},
      {"identifier of 6", Gpx(Rte("R", kPhx + Point("BELROK", 34.8, -111.8))), "\"BELROK\" is longer than 5 characters"},
      {"identifier with a blank", Gpx(Rte("R", kPhx + Point("BE RK", 34.8, -111.8))), "\"BE RK\" holds a blank"},
      {"identifier lower case", Gpx(Rte("R", kPhx + Point("belrk", 34.8, -111.8))), "other than A-Z and 0-9"},
      {"identifier empty", Gpx(Rte("R", kPhx + Point("", 34.8, -111.8))), "a point has no identifier"},
      {"one point", Gpx(Rte("R", kPhx)), "it has 1 point; a routing has 2 to 13"},
      {"a point twice in a row", Gpx(Rte("R", kPhx + kPhx + kFlg)), "KPHX follows itself"},
      {"fourteen points", Gpx(Rte("R", fourteen)), "it has 14 points"},
      {"southern point", Gpx(Rte("R", kPhx + Point("SOUTH", -10, -111))), "outside the north-western hemisphere"},
      {"FPL point not in the table",
       "<flight-plan xmlns=\"http://www8.garmin.com/xmlschemas/FlightPlan/v1\"><waypoint-table/><route>"
       "<route-name>R</route-name><route-point><waypoint-identifier>KPHX</waypoint-identifier>"
       "<waypoint-type>AIRPORT</waypoint-type><waypoint-country-code/></route-point></route></flight-plan>",
       "the route point KPHX is not in the waypoint table"},
      {"FPL identifier the schema refuses",
       "<flight-plan><waypoint-table><waypoint><identifier>K-PHX</identifier><type>AIRPORT</type><country-code/>"
       "<lat>33.4353</lat><lon>-112.0059</lon><comment/></waypoint></waypoint-table><route><route-name>R</route-name>"
       "<route-point><waypoint-identifier>K-PHX</waypoint-identifier><waypoint-type>AIRPORT</waypoint-type>"
       "<waypoint-country-code/></route-point><route-point><waypoint-identifier>K-PHX</waypoint-identifier>"
       "<waypoint-type>AIRPORT</waypoint-type><waypoint-country-code/></route-point></route></flight-plan>",
       "\"K-PHX\" holds a character other than A-Z and 0-9"},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so nothing one case leaves behind can make the next one pass
    // or fail.
    TempDir dir;
    SampleDatabase(dir.path());
    const Bytes data = ReadBytes(dir / kWptDataFileName);
    Write(dir / "route.gpx", c.content);
    // The flight plan cases are stored under the .gpx name too, yet expect messages about flight
    // plans: the format is told from the content, not from the extension.
    const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--routes", (dir / "route.gpx").string()});
    EXPECT_EQ(run.code, 1) << c.name;
    // The text is looked for in the error output only. A message that moved to the standard output
    // would fail here.
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find((dir / "route.gpx").string()), std::string::npos) << c.name << ": names the file";
    EXPECT_FALSE(fs::exists(dir / kRoutingFileName)) << c.name;
    // Compared inside EXPECT_TRUE, so a mismatch reports the case's name and not a dump of two
    // binary files.
    EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == data) << c.name;
  }
}

TEST(RouteImport, HugeFilesAndDevicesAreRefusedUnread) {
  TempDir dir;
  SampleDatabase(dir.path());
  {
    // The stream only creates an empty file, since resize_file needs one that exists. The block
    // closes it before the size is changed.
    std::ofstream big(dir / "big.gpx");
  }
  fs::resize_file(dir / "big.gpx", 100u << 20);  // sparse: 100 MB that take no room
  const ToolRun big = Tool({"import", "--data-dir", dir.path().string(), "--routes", (dir / "big.gpx").string()});
  EXPECT_EQ(big.code, 1);
  EXPECT_NE(big.err.find("is larger than 8 MB"), std::string::npos) << big.err;
  // Nobody opens the writing end of this pipe, so a tool that opened it for reading in the
  // ordinary way would block and hang the test. ASSERT, because without the pipe the run below
  // would be refused for another reason.
  ASSERT_EQ(::mkfifo((dir / "pipe.gpx").c_str(), 0600), 0);
  const ToolRun pipe = Tool({"import", "--data-dir", dir.path().string(), "--routes", (dir / "pipe.gpx").string()});
  EXPECT_EQ(pipe.code, 1);
  EXPECT_NE(pipe.err.find("is not a file"), std::string::npos) << pipe.err;
  EXPECT_FALSE(fs::exists(dir / kRoutingFileName));
}

// One file with a good, a bad and a repeated route shows that routes are judged one by one. The
// second half then runs the same import against a table that is already full.
TEST(RouteImport, GoodRoutesImportBesideRefusedOnesDuplicatesAreSkippedTheTableHoldsTwenty) {
  TempDir dir;
  SampleDatabase(dir.path());
  const fs::path file = dir / "routes.gpx";
  // "Bad" fails on a seven-character identifier. "Again" puts BELRK 0.0005 degrees further north,
  // about 0.03 nautical miles, which still counts as the same point and so makes the same routing
  // as "Good".
  Write(file, Gpx(Rte("Good", kPhx + Point("BELRK", 34.79, -111.76, "<ele>1500</ele><desc>Bell Rock, the one near Sedona</desc>") + kFlg) +
                  Rte("Bad", kPhx + Point("TOOLONG", 34.8, -111.8)) + Rte("Again", kPhx + Point("BELRK", 34.7905, -111.7601) + kFlg)));
  const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--routes", file.string()});
  // The exit code is 1 as soon as one route is refused, even though another was stored. A script
  // cannot read it as "nothing was imported".
  EXPECT_EQ(run.code, 1) << "a route was refused";
  EXPECT_NE(run.out.find("1 routing added, 1 new waypoint added, 1 skipped, 1 refused"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("route \"Again\" (KPHX-BELRK-KFLG): the same routing is stored already"), std::string::npos);
  EXPECT_NE(run.err.find("route \"Bad\": the identifier \"TOOLONG\""), std::string::npos) << run.err;

  std::string content;
  ASSERT_TRUE(ReadWholeFile(dir / kRoutingFileName, content));
  // The table starts with the number of routings. Each routing then gives its number of points and
  // one line per point: the identifier padded to eleven columns, then a 0. Every line ends in
  // CRLF.
  EXPECT_EQ(content, "1\r\n3\r\nKPHX       0\r\nBELRK      0\r\nKFLG       0\r\n");
  const StoredWaypoints stored = ReadStoredWaypoints(dir.path());
  // by_ident gives an index into records. at() throws for an unknown identifier, so a BELRK that
  // was not stored fails the test here.
  const WaypointRec& belrk = stored.records[stored.by_ident.at("BELRK")].second;
  EXPECT_EQ(belrk.LatDeg, 34);
  // 34.79 degrees is 34 degrees and 0.79 * 60 = 47.4 minutes. The tight tolerance also shows that
  // the first route's position was kept, as the 34.7905 of "Again" would give 47.43.
  EXPECT_NEAR(belrk.LatMin, 47.4, 1e-9);
  // Western longitudes are stored as positive degrees: -111.76 becomes 111 degrees and 0.76 * 60 =
  // 45.6 minutes.
  EXPECT_EQ(belrk.LonDeg, 111);
  EXPECT_NEAR(belrk.LonMin, 45.6, 1e-9);
  // GPX gives elevations in metres and the database holds feet: 1500 / 0.3048 = 4921.26, stored as
  // 4921.
  EXPECT_EQ(belrk.Elevation, 4921) << "1500 m";
  // The name is taken from the route point's <desc> and cut after 13 characters, in the middle of
  // a word if need be.
  EXPECT_EQ(belrk.Name, "Bell Rock, th");
  // The model's variation changes with the date, so the check allows 0.35 degrees to either side,
  // from -10.05 to -9.35.
  EXPECT_NEAR(belrk.MagVar, -9.7, 0.35) << "the WMM's variation near Sedona, west positive";
  EXPECT_EQ(belrk.ComNavType, "");
  // The three waypoint files must still agree with one another after a record was added, so the
  // full database check has to come back with no findings.
  EXPECT_EQ(CheckWaypointDatabase(dir.path()).size(), 0u);
  // The pilot's own point is not in the list of imported identifiers; the
  // airports around it are.
  const WaypointOrigins origins = ReadOrigins(dir.path());
  // The directory started without this list, so its presence shows that the import created it.
  EXPECT_TRUE(origins.present);
  EXPECT_EQ(origins.by_ident.count("BELRK"), 0u);
  EXPECT_EQ(origins.by_ident.at("KPHX").fpl_type, "AIRPORT");

  // A full table refuses the next routing and keeps the 20.
  std::string many = "20\r\n";
  // The padding brings each line to the table's width: "P0" gets four blanks and "P10" three,
  // making six columns before the fixed five. The twenty identifiers differ, so no routing repeats
  // another, and none is KPHX-KFLG, which would be skipped as a duplicate instead of refused.
  for (int p = 0; p < 20; ++p) many += "2\r\nKPHX       0\r\nP" + std::to_string(p) + std::string(6 - 1 - std::to_string(p).size(), ' ') + "     0\r\n";
  Write(dir / kRoutingFileName, many);
  Write(file, Gpx(Rte("Full", kPhx + kFlg)));
  const ToolRun full = Tool({"import", "--data-dir", dir.path().string(), "--routes", file.string()});
  EXPECT_EQ(full.code, 1);
  EXPECT_NE(full.err.find("route \"Full\": the table holds 20 routings already"), std::string::npos) << full.err;
  ASSERT_TRUE(ReadWholeFile(dir / kRoutingFileName, content));
  // Compared with the exact text written above, so even rewriting the same twenty routings in
  // another layout would fail.
  EXPECT_EQ(content, many);
}

// Three runs over the same route file, in an order that matters: the dry run must leave the
// directory untouched, because the later steps rely on the first snapshot of the waypoint data.
TEST(RouteImport, DryRunWritesNothingADamagedTableIsNotWrittenOver) {
  TempDir dir;
  SampleDatabase(dir.path());
  Write(dir / "r.gpx", Gpx(Rte("R", kPhx + Point("BELRK", 34.79, -111.76) + kFlg)));
  const Bytes data = ReadBytes(dir / kWptDataFileName);
  // Here --data-dir stands before the command, elsewhere after it. Both places must work.
  const ToolRun dry = Tool({"--data-dir", dir.path().string(), "import", "--routes", (dir / "r.gpx").string(), "--dry-run"});
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_NE(dry.out.find("1 routing would be added, 1 new waypoint would be added"), std::string::npos) << dry.out;
  EXPECT_FALSE(fs::exists(dir / kRoutingFileName));
  // A dry run must not create the origins list either, although a real import into this directory
  // would.
  EXPECT_FALSE(fs::exists(dir / kOriginsFileName));
  EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == data);

  // While another program holds the directory, not even a dry run reads on.
  {
    // The lock is taken on the directory itself. flock locks belong to the open file description,
    // so this one also stops the tool running inside the same process, as long as the tool opens
    // the directory for itself.
    const int claim = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(claim, LOCK_EX), 0);
    // The same dry run that succeeded above, so the lock is the only thing that can make it fail.
    const ToolRun held = Tool({"import", "--data-dir", dir.path().string(), "--routes", (dir / "r.gpx").string(), "--dry-run"});
    EXPECT_EQ(held.code, 1);
    EXPECT_NE(held.err.find("is in use"), std::string::npos) << held.err;
    ::close(claim);
  }

  // The header promises two routings and the first promises three points, but only one point
  // follows.
  Write(dir / kRoutingFileName, "2\r\n3\r\nKPHX       0\r\n");  // cut short
  // This run has no --dry-run, so it would write if it went on. BELRK is still new to the
  // database, and the unchanged data file shows that the table is checked before any waypoint is
  // added.
  const ToolRun damaged = Tool({"import", "--data-dir", dir.path().string(), "--routes", (dir / "r.gpx").string()});
  EXPECT_EQ(damaged.code, 1);
  EXPECT_NE(damaged.err.find("FPDATA.ASB in " + dir.path().string() + " is damaged"), std::string::npos) << damaged.err;
  EXPECT_TRUE(ReadBytes(dir / kWptDataFileName) == data);
}

// The form EFBs write: a waypoint table of airports with their country codes
// and a user waypoint, the route naming them.
const char* const kEfbPlan = R"(<?xml version="1.0" encoding="utf-8"?>
<flight-plan xmlns="http://www8.garmin.com/xmlschemas/FlightPlan/v1">
  <created>2026-12-20T16:02:11Z</created>
  <waypoint-table>
    <waypoint>
      <identifier>KPHX</identifier><type>AIRPORT</type><country-code>K2</country-code>
      <lat>33.434278</lat><lon>-112.011583</lon><comment>PHOENIX SKY HARBOR INTL</comment>
    </waypoint>
    <waypoint>
      <identifier>CHASE</identifier><type>USER WAYPOINT</type><country-code></country-code>
      <lat>34.5</lat><lon>-112.1</lon><comment>CHASE CREEK</comment><elevation>5200</elevation>
    </waypoint>
    <waypoint>
      <identifier>KPRC</identifier><type>AIRPORT</type><country-code>K2</country-code>
      <lat>34.654472</lat><lon>-112.419583</lon><comment>PRESCOTT</comment>
    </waypoint>
  </waypoint-table>
  <route>
    <route-name>KPHX TO KPRC</route-name>
    <flight-plan-index>1</flight-plan-index>
    <route-point><waypoint-identifier>KPHX</waypoint-identifier><waypoint-type>AIRPORT</waypoint-type><waypoint-country-code>K2</waypoint-country-code></route-point>
    <route-point><waypoint-identifier>CHASE</waypoint-identifier><waypoint-type>USER WAYPOINT</waypoint-type><waypoint-country-code></waypoint-country-code></route-point>
    <route-point><waypoint-identifier>KPRC</waypoint-identifier><waypoint-type>AIRPORT</waypoint-type><waypoint-country-code>K2</waypoint-country-code></route-point>
  </route>
</flight-plan>
)";

// Goes in as a flight plan and comes out as one. The kinds of the points, airport or user
// waypoint, have to survive the stored tables in between.
TEST(RouteImport, AnEfbFlightPlanImportsAndExportsWithItsKinds) {
  TempDir dir;
  SampleDatabase(dir.path());
  Write(dir / "efb.fpl", kEfbPlan);
  const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--routes", (dir / "efb.fpl").string()});
  // ASSERT, because everything below reads what this import stored.
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("route \"KPHX TO KPRC\" (KPHX-CHASE-KPRC)"), std::string::npos) << run.out;
  const StoredWaypoints stored = ReadStoredWaypoints(dir.path());
  EXPECT_EQ(stored.records[stored.by_ident.at("CHASE")].second.Elevation, 5200) << "an FPL's elevation is in feet";

  // "-" sends the plan to the standard output, and the summary line then goes to the error output,
  // so that the plan can be piped on without stray text.
  const ToolRun fpl = Tool({"export", "--data-dir", dir.path().string(), "--routes", "-", "--format", "fpl"});
  ASSERT_EQ(fpl.code, 0) << fpl.err;
  // The user waypoint goes out with an empty country code, as it came in. The line breaks and
  // indentation are part of the expected text, so a change to the export's layout shows up here.
  EXPECT_NE(fpl.out.find("<identifier>CHASE</identifier>\n      <type>USER WAYPOINT</type>\n      <country-code></country-code>"),
            std::string::npos) << fpl.out;
  EXPECT_NE(fpl.out.find("<identifier>KPHX</identifier>\n      <type>AIRPORT</type>"), std::string::npos);
  EXPECT_NE(fpl.out.find("<route-name>KPHX TO KPRC</route-name>"), std::string::npos);
  EXPECT_NE(fpl.err.find("1 of 1 routings written to the standard output"), std::string::npos) << fpl.err;
}

// A point an EFB knows as an airport, new to the database, is added at the end
// of the list of imported waypoints, which is not written anew.
TEST(RouteImport, AnEfbsNewAirportIsAddedToTheEndOfTheList) {
  TempDir dir;
  SampleDatabase(dir.path());
  // The list has to exist beforehand. In a directory without one the import would create it, and
  // appending would not be tested.
  fs::copy_file(kSample / kOriginsFileName, dir / kOriginsFileName);
  std::string before;
  ASSERT_TRUE(ReadWholeFile(dir / kOriginsFileName, before));
  std::string plan = kEfbPlan;
  // The new identifier goes in everywhere at once: in the waypoint table, the route point and the
  // route's name. Table and route must agree, or the plan would be refused. The loop ends because
  // KZZY does not contain KPRC.
  for (std::size_t at = plan.find("KPRC"); at != std::string::npos; at = plan.find("KPRC")) plan.replace(at, 4, "KZZY");
  Write(dir / "efb.fpl", plan);
  const ToolRun run = Tool({"import", "--data-dir", dir.path().string(), "--routes", (dir / "efb.fpl").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  std::string after;
  ASSERT_TRUE(ReadWholeFile(dir / kOriginsFileName, after));
  // The old text must come first, unchanged. The single added line also shows that CHASE, a user
  // waypoint, is not listed and that KPHX is not added a second time.
  EXPECT_EQ(after, before + "KZZY,AIRPORT,K2\n");
  EXPECT_EQ(ReadOrigins(dir.path()).by_ident.at("KZZY").country, "K2");
}

TEST(RouteExport, FplNamesEachRouteAndSkipsIdentifiersItCannotHold) {
  TempDir dir;
  SampleDatabase(dir.path());
  // The first two routings share their ends and differ only in KSEZ between them, which makes
  // their names collide. The third ends in an identifier that starts with digits, which a flight
  // plan can hold.
  Write(dir / kRoutingFileName,
        "3\r\n2\r\nKPHX       0\r\nKFLG       0\r\n3\r\nKPHX       0\r\nKSEZ       0\r\nKFLG       0\r\n"
        "2\r\nKPHX       0\r\n00AZ       0\r\n");
  const ToolRun run = Tool({"export", "--data-dir", dir.path().string(), "--routes", (dir / "plans").string(), "--format", "fpl"});
  EXPECT_EQ(run.code, 0) << run.err;
  std::string first, second;
  ASSERT_TRUE(ReadWholeFile(dir / "plans" / "01_KPHX-KFLG.fpl", first));
  // The file name is the routing's place in the table in two digits, then its first and last
  // identifiers. The number keeps the first two apart.
  ASSERT_TRUE(ReadWholeFile(dir / "plans" / "02_KPHX-KFLG.fpl", second));
  EXPECT_NE(first.find("<route-name>KPHX TO KFLG</route-name>"), std::string::npos);
  // Inside the plan there is no such number, so the second route between the same ends has a 2
  // added to its name.
  EXPECT_NE(second.find("<route-name>KPHX TO KFLG 2</route-name>"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "plans" / "03_KPHX-00AZ.fpl"));

  // An identifier outside A-Z and 0-9 (a waypoint typed on the screen as "K-1")
  // keeps its routing out of the flight plans, named; the GPX takes it.
  MergePlan add;
  WaypointRec odd;
  odd.Ident = "K-1";
  odd.LatDeg = 34;
  odd.LonDeg = 112;
  odd.Name = "Odd\x1b[2J";
  add.add.push_back(0);
  // The waypoint is merged into the database directly, since the import refuses identifiers with a
  // hyphen. The one entry in the plan goes with the one encoded record.
  ApplyMerge(dir.path(), ReadDataFileBytes(dir.path()), add, {EncodeWaypoint(odd)});
  // This replaces the three routings above, so the odd one is now routing 1 in the messages and in
  // the file name looked for below.
  Write(dir / kRoutingFileName, "1\r\n2\r\nKPHX       0\r\nK-1        0\r\n");
  const ToolRun odd_run = Tool({"export", "--data-dir", dir.path().string(), "--routes", (dir / "odd").string(), "--format", "fpl"});
  EXPECT_EQ(odd_run.code, 1);
  EXPECT_NE(odd_run.err.find("routing 1 (KPHX-K-1): the identifier \"K-1\" is not one a flight plan can hold"),
            std::string::npos) << odd_run.err;
  EXPECT_FALSE(fs::exists(dir / "odd" / "01_KPHX-K-1.fpl"));
  // Without --format the export writes GPX, which takes the identifier as it is and ends with code
  // 0.
  const ToolRun gpx = Tool({"export", "--data-dir", dir.path().string(), "--routes", "-"});
  EXPECT_EQ(gpx.code, 0) << gpx.err;
  EXPECT_NE(gpx.out.find("<name>K-1</name>"), std::string::npos);
}

// An escape sequence stored in FPDATA.ASB (the screen would obey it) reaches
// the terminal escaped from check and export alike.
TEST(RouteExport, ControlBytesOfTheTablesAreShownEscaped) {
  TempDir dir;
  SampleDatabase(dir.path());
  // The first routing is complete and has an escape sequence as its second identifier. The second
  // announces one point, too few for a routing, so the bytes also pass through the message about
  // damage.
  Write(dir / kRoutingFileName, "2\r\n2\r\nKPHX       0\r\n\x1b[2J       0\r\n1\r\n\x1b]0;x     0\r\n");  // and a damaged one
  // Both commands run over the same table, as each prints the identifiers in its own messages.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "--data-dir", dir.path().string()},
        std::vector<std::string>{"export", "--data-dir", dir.path().string(), "--routes", "-"}}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.code, 1) << args[0];
    // Both outputs are searched together, so a raw escape byte in either one fails.
    EXPECT_EQ((run.out + run.err).find('\x1b'), std::string::npos) << args[0] << ": " << run.out << run.err;
  }
  const ToolRun run = Tool({"export", "--data-dir", dir.path().string(), "--routes", "-"});
  // The loop above would also pass if the identifier were left out altogether. This shows that it
  // is printed, with the byte written as the four characters \x1B, and that the damaged second
  // routing does not hide the report on the first.
  EXPECT_NE(run.err.find("routing 1 (KPHX-\\x1B[2J): the waypoint database holds no \\x1B[2J"), std::string::npos)
      << run.err;
}

TEST(TerminalText, ControlBytesAreShownEscaped) {
  // Escapes are a backslash, an x and two upper-case hex digits for each byte. The C1 input is
  // split into two literals because "\x9B31" would be read as one long hex escape, and the input
  // with a zero byte needs its length, as a plain literal would end there.
  const struct {
    std::string in, out;
  } cases[] = {
      {"KPHX", "KPHX"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"Ni\xC3\xB1o", "Ni\xC3\xB1o"},             // UTF-8 stays
      {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},        // C1 CSI in UTF-8
      {"\xA4 cp437", "\\xA4 cp437"},             // a byte that is no UTF-8
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapedText(c.in), c.out) << c.out;
}

TEST(LockHolder, TheHolderIsNamedByWhatItDoes) {
  const struct {
    std::vector<std::string> argv;
    std::string says;
  } cases[] = {
      {{"/usr/bin/aeroscribe-data", "import", "--data-dir", "run"}, "aeroscribe-data is importing (process 42)"},
      {{"build/aeroscribe-data", "--data-dir", "run", "rebuild"}, "aeroscribe-data is rebuilding the indexes (process 42)"},
      {{"./aeroscribe", "--data-dir", "run"}, "Aeroscribe is running (process 42)"},
      {{"/usr/bin/flock", "x"}, "flock (process 42)"},
  };
  // The directory in front of the program's name is dropped. The command is found even after the
  // options, where "run" is the value of --data-dir and not a command. A program with no wording
  // of its own appears under its bare name.
  for (const auto& c : cases) EXPECT_EQ(DescribeCommand(c.argv, 42), c.says);
  // A real lock: this process holds it.
  TempDir dir;
  // This descriptor is the only one holding the lock, so closing it below releases the directory.
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // The closing parenthesis is part of the search, so a longer number that merely starts with this
  // process's own does not match.
  EXPECT_NE(DescribeLockHolder(dir.path()).find("(process " + std::to_string(::getpid()) + ")"), std::string::npos);
  ::close(fd);
  // With the lock released there is no holder to describe, and the answer is an empty string.
  EXPECT_EQ(DescribeLockHolder(dir.path()), "");
}

}  // namespace
}  // namespace aero::tools
