// aeroscribe-data as another program runs it: exit codes, help, a GPX file that a
// schema validator accepts, and an import killed half-way.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "routes/routings_file.h"
#include "tools/aeroscribe_data/database.h"
#include "store/store_fixture.h"
#include "support/null_device.h"
#include "util/textfile.h"
#include "util/version.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_check.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_files.h"

namespace aero::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(AERO_SOURCE_DIR) / "tools" / "data";

struct Child {
  pid_t pid = -1;
  fs::path out, err;
};

// Starts `program args...` with its output in files of `dir`, under a file-size
// limit of `max_file_bytes` and a limit of its address space of
// `max_memory_bytes` when they are given.
Child Start(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
            rlim_t max_file_bytes = RLIM_INFINITY, rlim_t max_memory_bytes = RLIM_INFINITY) {
  static int serial = 0;
  Child child;
  child.out = dir / ("out" + std::to_string(serial));
  child.err = dir / ("err" + std::to_string(serial++));
  child.pid = ::fork();
  if (child.pid == 0) {
    const int out = ::open(child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (max_file_bytes != RLIM_INFINITY) {
      struct rlimit limit {max_file_bytes, max_file_bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (max_memory_bytes != RLIM_INFINITY) {
      struct rlimit limit {max_memory_bytes, max_memory_bytes};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

std::string Text(const fs::path& path) {
  const Bytes b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

struct Finished {
  int code = -1;
  std::string out, err;
};

Finished RunProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& dir) {
  const Child child = Start(program, args, dir);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Text(child.out), Text(child.err)};
}

Finished Tool(const std::vector<std::string>& args, const fs::path& dir) {
  return RunProgram(AERO_DATA_BINARY, args, dir);
}

// 300,000 fixes of distinct identifiers: an import long enough to be caught in
// the middle.
void WriteManyFixes(const fs::path& path, int count = 300000, char first = 'X') {
  std::ofstream fixes(path);
  fixes << "ident,latitude_deg,longitude_deg\n";
  for (int i = 0; i < count; ++i) {
    std::string id;
    for (int n = i, k = 0; k < 4; ++k, n /= 26) id += static_cast<char>('A' + n % 26);
    fixes << first << id << "," << 30 + (i % 1000) * 0.01 << "," << -100 - (i / 1000) * 0.05 << "\n";
  }
}

TEST(DataToolProcess, ExitCodesAndHelp) {
  TempDir dir;
  const std::string d = dir.path().string();
  std::ofstream(dir / "plain") << "not a directory";
  const struct {
    std::vector<std::string> args;
    int code;
    std::string text;  // in the output (help) or the error stream
  } cases[] = {
      {{"--help"}, 0, "import"},
      {{"--version"}, 0, "aeroscribe-data "},
      {{"import", "--help"}, 0, "--dry-run"},
      {{"check", "--help"}, 0, "--data-dir"},
      {{"rebuild", "--help"}, 0, "--data-dir"},
      {{"export", "--help"}, 0, "--format"},
      {{}, 2, "subcommand"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"--data-dir", d, "frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"import", "--data-dir", d}, 2, "give at least one of --airports"},
      {{"import", "--data-dir", d, "--fixes", "f.csv", "--box", "1,2,3"}, 2, "--box wants four numbers"},
      {{"import", "--data-dir", d, "--fixes", "f.csv", "--date", "2026-13-01"}, 2, "--date wants"},
      {{"import", "--data-dir", d, "--routes", "r.gpx", "--fixes", "f.csv"}, 2, "--routes is given alone"},
      {{"export", "--data-dir", d, "--routes", "x", "--format", "kml"}, 2, "--format"},
      {{"export", "--data-dir", d, "--routes", "-", "--waypoints", "-"}, 2, "only one of --waypoints and --routes"},
      // A data directory that is not there is a mistake in the command line, as
      // the program counts it.
      {{"check", "--data-dir", d + "/nowhere"}, 2, "does not exist"},
      {{"--data-dir", d + "/nowhere", "check"}, 2, "does not exist"},
      {{"check", "--data-dir", d + "/plain"}, 2, "the data directory " + d + "/plain is not a directory"},
      {{"check", "--data-dir", ""}, 2, "the data directory is given as an empty name"},
      // A new directory holds no waypoint files yet: no damage, and how to make them.
      {{"check", "--data-dir", d}, 0, "there are no waypoint files yet: 'aeroscribe-data import --airports"},
      {{"--data-dir", d, "check"}, 0, "there are no waypoint files yet"},
      {{"--data-dir=" + d, "check"}, 0, "is sound: no waypoint files yet"},
      {{"rebuild", "--data-dir", d}, 1, "no WPTDATA.ASB"},
  };
  for (const auto& c : cases) {
    const Finished run = Tool(c.args, dir.path());
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(run.code, c.code) << joined << "\n" << run.err;
    EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << joined << "\n" << run.out << run.err;
    if (c.code == 2) {
      EXPECT_EQ(run.out, "") << joined << ": messages go to the error stream";
    }
  }
}

// The program's own command line: answered before any terminal is needed.
TEST(ProgramCommandLine, HelpVersionDataDirAndUnknownArguments) {
  TempDir dir;
  const std::string version = std::string("aeroscribe ") + kVersion;
  const struct {
    std::vector<std::string> args;
    int code;
    const char* text;
  } cases[] = {
      {{"--help"}, 0, "--data-dir"},
      {{"--version"}, 0, version.c_str()},
      {{"--bogus"}, 2, "usage: aeroscribe [--help] [--version] [--data-dir DIR]"},
      {{"flightplan.txt"}, 2, "usage: aeroscribe"},
      {{"--data-dir", (dir / "nowhere").string()}, 2, "the data directory"},
  };
  for (const auto& c : cases) {
    const Finished run = RunProgram(AERO_BINARY, c.args, dir.path());
    EXPECT_EQ(run.code, c.code) << c.args[0] << "\n" << run.err;
    EXPECT_NE((c.code == 0 ? run.out : run.err).find(c.text), std::string::npos) << c.args[0] << run.out << run.err;
  }
  // With its arguments right, and no terminal, it says what it needs.
  const Finished run = RunProgram(AERO_BINARY, {"--data-dir", dir.path().string()}, dir.path());
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("needs an interactive terminal"), std::string::npos) << run.err;
}

std::vector<std::string> ImportShipped(const fs::path& dir) {
  return {"import", "--data-dir", dir.string(), "--airports", (kSources / "airports.csv").string(),
          "--frequencies", (kSources / "airport-frequencies.csv").string(), "--navaids",
          (kSources / "navaids.csv").string(), "--fixes", (kSources / "fixes.csv").string(), "--date", "2026.975"};
}

// The README's own example, as it stands there, works with the files the
// project ships: the dry run, then the import, then the check.
TEST(DataToolProcess, TheReadmeExampleWorksWithTheShippedFiles) {
  std::string readme;
  ASSERT_TRUE(ReadWholeFile(fs::path(AERO_SOURCE_DIR) / "README.md", readme));
  const auto start = readme.find("build/aeroscribe-data import --data-dir run --region");
  ASSERT_NE(start, std::string::npos);
  std::string command = readme.substr(start, readme.find("--dry-run", start) + 9 - start);
  std::string joined;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == '\\' && i + 1 < command.size() && command[i + 1] == '\n') {
      ++i;
      continue;
    }
    joined += command[i];
  }
  std::vector<std::string> args;
  std::istringstream words(joined);
  for (std::string w; words >> w;) args.push_back(w);
  TempDir dir;
  fs::create_directory(dir / "run");
  for (std::string& a : args) {
    if (a.rfind("tools/", 0) == 0) a = (fs::path(AERO_SOURCE_DIR) / a).string();
    if (a == "run") a = (dir / "run").string();
  }
  ASSERT_EQ(args.front(), "build/aeroscribe-data");
  args.erase(args.begin());
  const Finished dry = Tool(args, dir.path());
  EXPECT_EQ(dry.code, 0) << joined << "\n" << dry.err;
  EXPECT_NE(dry.out.find("would be added"), std::string::npos) << dry.out;
  args.pop_back();  // without --dry-run
  const Finished run = Tool(args, dir.path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Tool({"check", "--data-dir", (dir / "run").string()}, dir.path()).code, 0);
  // A region that matches nothing is named and writes nothing.
  TempDir empty;
  for (std::string& a : args) {
    if (a == "US-AZ,US-NM") a = "XX-YY";
    if (a == (dir / "run").string()) a = empty.path().string();
  }
  const Finished none = Tool(args, empty.path());
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("nothing in the sources lies in the selection --region XX-YY"), std::string::npos) << none.err;
  EXPECT_FALSE(fs::exists(empty / kWptDataFileName));
}

// The sample database and its stored routings are made by this command from
// the shipped sources, as scripts/build_sample.sh makes them.
TEST(DataToolProcess, RebuildingTheSampleGivesTheCommittedFilesByteForByte) {
  TempDir dir;
  fs::create_directory(dir / "db");
  const Finished run = Tool(ImportShipped(dir / "db"), dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  const Finished routes = Tool({"import", "--data-dir", (dir / "db").string(), "--routes",
                                (kSources / "sample-routes.gpx").string(), "--date", "2026.975"},
                               dir.path());
  ASSERT_EQ(routes.code, 0) << routes.err;
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName, kRoutingFileName, "IMPORTED.CSV"}) {
    EXPECT_TRUE(ReadBytes(dir / "db" / name) == ReadBytes(fs::path(AERO_SOURCE_DIR) / "data" / "sample" / name))
        << name;
  }
}

#ifdef AERO_XMLLINT
TEST(DataToolProcess, GpxIsValidAgainstTheGpx11Schema) {
  TempDir dir;
  fs::create_directory(dir / "db");
  ASSERT_EQ(Tool(ImportShipped(dir / "db"), dir.path()).code, 0);
  auto table = std::make_unique<StoredRoutings>();
  const std::vector<std::vector<std::string>> routings = {{"KPHX", "PXR", "KSEZ", "KFLG"}, {"KLAS", "BOWSU", "KPHX"}};
  for (const auto& ids : routings) {
    StoredRouting& routing = table->routings.emplace_back();
    for (const std::string& id : ids) routing.points.push_back({StoredWptText(id), 0});
  }
  std::ofstream(dir / "db" / kRoutingFileName, std::ios::binary) << FormatRoutingFile(*table);

  const Finished all = Tool({"export", "--data-dir", (dir / "db").string(), "--routes", (dir / "all.gpx").string()},
                            dir.path());
  ASSERT_EQ(all.code, 0) << all.err;
  const Finished each = Tool({"export", "--data-dir", (dir / "db").string(), "--routes", (dir / "each/").string()},
                             dir.path());
  ASSERT_EQ(each.code, 0) << each.err;
  const std::string schema = (fs::path(AERO_SOURCE_DIR) / "tests" / "data_tool" / "fixtures" / "gpx-1.1.xsd").string();
  for (const fs::path& gpx : {dir / "all.gpx", dir / "each" / "01_KPHX-KFLG.gpx", dir / "each" / "02_KLAS-KPHX.gpx"}) {
    const Finished lint = RunProgram(AERO_XMLLINT, {"--noout", "--schema", schema, gpx.string()}, dir.path());
    EXPECT_EQ(lint.code, 0) << gpx << "\n" << lint.err;
  }
  const std::string text = Text(dir / "all.gpx");
  EXPECT_NE(text.find("<rtept lat=\"33.435000\" lon=\"-112.006667\">"), std::string::npos) << text.substr(0, 800);
  EXPECT_NE(text.find("<name>KPHX-PXR-KSEZ-KFLG</name>"), std::string::npos);
  // gpsbabel, reading it as other tools do, names each point by its identifier
  // and labels it by its name.
  const Finished csv = RunProgram(AERO_GPSBABEL, {"-i", "gpx", "-f", (dir / "all.gpx").string(), "-x",
                                                        "transform,wpt=rte", "-o", "unicsv", "-F", "-"},
                                  dir.path());
  ASSERT_EQ(csv.code, 0) << csv.err;
  EXPECT_NE(csv.out.find("Name,Altitude,Description,Notes"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(",\"KPHX\",345.9,\"Phoenix Sky H\",\"Tower 118.7\""), std::string::npos) << csv.out;
}

// The flight plans that EFBs load: valid against Garmin's FlightPlan v1 schema,
// the pilot's own point a USER WAYPOINT, the sample's airports and navaids as such.
TEST(DataToolProcess, FplIsValidAgainstTheFlightPlanSchemaAndTypesThePilotsPoint) {
  TempDir dir;
  const fs::path db = dir / "db";
  fs::create_directory(db);
  for (const char* name : {"WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB", "IMPORTED.CSV", "FPDATA.ASB"}) {
    fs::copy_file(fs::path(AERO_SOURCE_DIR) / "data" / "sample" / name, db / name);
  }
  std::ofstream(dir / "own.gpx") << "<gpx version=\"1.1\"><rte><name>Own</name>"
                                    "<rtept lat=\"33.4353\" lon=\"-112.0059\"><name>KPHX</name></rtept>"
                                    "<rtept lat=\"34.7905\" lon=\"-111.7601\"><name>BELRK</name></rtept>"
                                    "<rtept lat=\"34.8486\" lon=\"-111.7884\"><name>KSEZ</name></rtept></rte></gpx>";
  const Finished imported = Tool({"import", "--data-dir", db.string(), "--routes", (dir / "own.gpx").string()}, dir.path());
  ASSERT_EQ(imported.code, 0) << imported.err;
  const Finished run = Tool({"export", "--data-dir", db.string(), "--routes", (dir / "plans").string(), "--format", "fpl"},
                            dir.path());
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("6 of 6 routings written"), std::string::npos) << run.out;
  const std::string schema = (fs::path(AERO_SOURCE_DIR) / "tests" / "data_tool" / "fixtures" / "flightplan-v1.xsd").string();
  int plans = 0;
  for (const auto& entry : fs::directory_iterator(dir / "plans")) {
    const Finished lint = RunProgram(AERO_XMLLINT, {"--noout", "--schema", schema, entry.path().string()}, dir.path());
    EXPECT_EQ(lint.code, 0) << entry.path() << "\n" << lint.err;
    ++plans;
  }
  EXPECT_EQ(plans, 6);
  const std::string own = Text(dir / "plans" / "06_KPHX-KSEZ.fpl");
  EXPECT_NE(own.find("<identifier>BELRK</identifier>\n      <type>USER WAYPOINT</type>"), std::string::npos) << own;
  EXPECT_NE(own.find("<identifier>KSEZ</identifier>\n      <type>AIRPORT</type>"), std::string::npos) << own;
  const std::string sedona = Text(dir / "plans" / "01_KPHX-KFLG.fpl");
  EXPECT_NE(sedona.find("<identifier>PXR</identifier>\n      <type>VOR</type>"), std::string::npos) << sedona;
}
#endif

// Waits until the import has written into the data file of `dir`, which held
// `bytes`: it is changing the files then, not merely starting (a large import
// writes out on the way, well before its end). False when that never came.
bool ImportHasWritten(const fs::path& dir, std::uintmax_t bytes) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < until) {
    const std::uintmax_t size = fs::file_size(dir / kWptDataFileName, ec);
    if (!ec && size > bytes) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// An export to a target that is not a file writes through it: a FIFO's reader
// gets the list, a device (or a link to one) stays what it was, and no backup is
// made of either.
TEST(DataToolProcess, ExportToADeviceOrAFifoWritesThroughIt) {
  TempDir dir;
  fs::create_directory(dir / "db");
  const std::string db = (dir / "db").string();
  ASSERT_EQ(Tool({"import", "--data-dir", db, "--navaids", (kSources / "navaids.csv").string()}, dir.path()).code, 0);
  ASSERT_EQ(Tool({"export", "--data-dir", db, "--waypoints", (dir / "plain.csv").string()}, dir.path()).code, 0);

  const fs::path fifo = dir / "fifo.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The reader is there before the export starts; the list fits the FIFO's buffer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Finished to_fifo = Tool({"export", "--data-dir", db, "--waypoints", fifo.string()}, dir.path());
  EXPECT_EQ(to_fifo.code, 0) << to_fifo.err;
  std::string read;
  char buffer[4096];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) read.append(buffer, static_cast<std::size_t>(n));
  ::close(reader);
  const std::string plain = Text(dir / "plain.csv");
  ASSERT_LT(plain.size(), 65536u) << "the list no longer fits a FIFO's buffer";
  EXPECT_EQ(read, plain);

  const fs::path device = MakeNullDevice(dir.path());
  ASSERT_FALSE(device.empty()) << "no device can be made safely here";
  fs::create_symlink(device, dir / "linked.csv");
  for (const fs::path& target : {device, dir / "linked.csv"}) {
    const Finished run = Tool({"export", "--data-dir", db, "--waypoints", target.string()}, dir.path());
    EXPECT_EQ(run.code, 0) << target << run.err;
  }
  EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().extension(), ".BAK") << entry.path().filename();
  }
}

// An import killed while it writes leaves the database as it was, and clean,
// once the next command has played its journal back.
TEST(DataToolProcess, AKilledImportLeavesTheDatabaseAsItWas) {
  TempDir dir;
  fs::create_directory(dir / "db");
  const std::string db = (dir / "db").string();
  ASSERT_EQ(Tool({"import", "--data-dir", db, "--navaids", (kSources / "navaids.csv").string()}, dir.path()).code, 0);
  const Bytes data = ReadBytes(dir / "db" / kWptDataFileName), ids = ReadBytes(dir / "db" / kWptIdFileName),
              names = ReadBytes(dir / "db" / kWptNameFileName);
  WriteManyFixes(dir / "many.csv");
  const Child child = Start(AERO_DATA_BINARY, {"import", "--data-dir", db, "--fixes", (dir / "many.csv").string()},
                            dir.path());
  // Killed while it writes into the files.
  ASSERT_TRUE(ImportHasWritten(dir / "db", data.size())) << "the import never began to write";
  ::kill(child.pid, SIGKILL);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the import finished before it was killed";
  EXPECT_FALSE(ReadBytes(dir / "db" / kWptDataFileName) == data) << "killed before it wrote";

  const Finished check = Tool({"check", "--data-dir", db}, dir.path());
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_NE(check.err.find("it was undone"), std::string::npos) << check.err;
  EXPECT_TRUE(ReadBytes(dir / "db" / kWptDataFileName) == data);
  EXPECT_TRUE(ReadBytes(dir / "db" / kWptIdFileName) == ids);
  EXPECT_TRUE(ReadBytes(dir / "db" / kWptNameFileName) == names);
  EXPECT_FALSE(fs::exists(dir / "db" / kWptJournalName));
  // The next import starts afresh over what the killed one left.
  const Finished again = Tool({"import", "--data-dir", db, "--fixes", (dir / "many.csv").string()}, dir.path());
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("300000 added"), std::string::npos) << again.err;
  EXPECT_EQ(Tool({"check", "--data-dir", db}, dir.path()).code, 0);
}

// An import into a large database (made into copies of its files), killed at
// any moment of its work (the copies, the adds into them, their check, the
// install), leaves the old database or, once the next command has completed
// the install, the new one, and never anything between.
TEST(DataToolProcess, AnImportKilledAtAnyMomentLeavesTheOldDatabaseOrTheNew) {
  TempDir dir;
  WriteManyFixes(dir / "many.csv");
  WriteManyFixes(dir / "more.csv", 30000, 'Y');
  const fs::path base = dir / "base";
  fs::create_directory(base);
  ASSERT_EQ(Tool({"import", "--data-dir", base.string(), "--fixes", (dir / "many.csv").string()}, dir.path()).code, 0);
  const Bytes data = ReadBytes(base / kWptDataFileName), ids = ReadBytes(base / kWptIdFileName),
              names = ReadBytes(base / kWptNameFileName);
  for (const int delay_ms : {2, 15, 40, 70, 100, 130, 160, 250}) {
    SCOPED_TRACE(delay_ms);
    const fs::path db = dir / ("db" + std::to_string(delay_ms));
    fs::copy(base, db);
    const Child child = Start(AERO_DATA_BINARY, {"import", "--data-dir", db.string(), "--fixes", (dir / "more.csv").string()},
                              dir.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, nullptr, 0);
    const Finished check = Tool({"check", "--data-dir", db.string()}, dir.path());  // completes a stopped install
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    if (ReadBytes(db / kWptDataFileName) == data) {
      EXPECT_TRUE(ReadBytes(db / kWptIdFileName) == ids);
      EXPECT_TRUE(ReadBytes(db / kWptNameFileName) == names);
    } else {
      EXPECT_EQ(tools::CountWaypointsInUse(db), 330000u);
    }
    fs::remove_all(db);
  }
}

// An import ended by a signal that can be caught (Ctrl-C, kill, the terminal
// closing) undoes what it had written and ends as that signal ends it.
TEST(DataToolProcess, AnImportEndedBySignalUndoesWhatItWrote) {
  TempDir dir;
  WriteManyFixes(dir / "many.csv");
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const fs::path db = dir / ("db" + std::to_string(sig));
    fs::create_directory(db);
    ASSERT_EQ(Tool({"import", "--data-dir", db.string(), "--navaids", (kSources / "navaids.csv").string()}, dir.path()).code, 0);
    const Bytes data = ReadBytes(db / kWptDataFileName), ids = ReadBytes(db / kWptIdFileName);
    const Child child = Start(AERO_DATA_BINARY, {"import", "--data-dir", db.string(), "--fixes", (dir / "many.csv").string()},
                              dir.path());
    ASSERT_TRUE(ImportHasWritten(db, data.size())) << "the import never began to write";
    ::kill(child.pid, sig);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the import finished before the signal";
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_FALSE(fs::exists(db / kWptJournalName)) << "not undone at once";
    EXPECT_TRUE(ReadBytes(db / kWptDataFileName) == data);
    EXPECT_TRUE(ReadBytes(db / kWptIdFileName) == ids);
  }
}

// An import under a file-size limit, cut at the copy of the data file and at the
// new indexes: the command says why, with the exit code of a data error, and
// leaves the database and nothing else (no copy, no backup) as it was.
TEST(DataToolProcess, AnImportBeyondAFileSizeLimitIsRefusedAndLeavesTheDatabase) {
  TempDir dir;
  fs::create_directory(dir / "db");
  const fs::path db = dir / "db";
  ASSERT_EQ(Tool({"import", "--data-dir", db.string(), "--navaids", (kSources / "navaids.csv").string()}, dir.path()).code, 0);
  {
    std::ofstream fixes(dir / "fixes.csv");
    fixes << "ident,latitude_deg,longitude_deg\n";
    for (int i = 0; i < 3000; ++i) fixes << "Q" << i << "," << 30 + i * 0.001 << "," << -110 - i * 0.001 << "\n";
  }
  const std::uintmax_t data_size = fs::file_size(db / kWptDataFileName);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(db)) names.insert(entry.path().filename().string());
  const Bytes data = ReadBytes(db / kWptDataFileName), ids = ReadBytes(db / kWptIdFileName);
  for (const rlim_t limit : {static_cast<rlim_t>(1000), static_cast<rlim_t>(data_size)}) {
    SCOPED_TRACE(limit);
    const Child child = Start(AERO_DATA_BINARY, {"import", "--data-dir", db.string(), "--fixes", (dir / "fixes.csv").string()},
                              dir.path(), limit);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = Text(child.err);
    EXPECT_TRUE(err.find("File too large") != std::string::npos || err.find("Disk write error") != std::string::npos)
        << err;
    EXPECT_NE(err.find("aeroscribe-data: "), std::string::npos) << err;
    std::error_code ignored;
    fs::remove(db / "KEYSTORE.ERR", ignored);  // the store's own report of the failed write
    std::set<std::string> after;
    for (const auto& entry : fs::directory_iterator(db)) after.insert(entry.path().filename().string());
    EXPECT_EQ(after, names);
    EXPECT_TRUE(ReadBytes(db / kWptDataFileName) == data);
    EXPECT_TRUE(ReadBytes(db / kWptIdFileName) == ids);
    EXPECT_TRUE(WptFilesClosedCleanly(db)) << "as before, so the next start need not walk the indexes";
  }
}

// A data directory the user may not write, as a user without write access (root
// is made the unprivileged user "nobody", for whom the permission bits count):
// check only reads and answers; an import and a rebuild name the directory
// before they begin, and nothing is written there, no error report either.
TEST(DataToolProcess, ADirectoryThatCannotBeWrittenIsNamedByImportAndRebuild) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms(0755));
  const fs::path db = dir / "db";
  fs::create_directory(db);
  ASSERT_EQ(Tool({"import", "--data-dir", db.string(), "--navaids", (kSources / "navaids.csv").string()}, dir.path()).code, 0);
  std::ofstream(dir / "fixes.csv") << "ident,latitude_deg,longitude_deg\nZZFIX,34.5,-112.5\n";
  fs::permissions(db, fs::perms(0555));
  const std::string as_user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups -- " : "";
  const struct {
    std::string args;
    int code;
    std::string says;
  } cases[] = {
      {"check", 0, "is sound"},
      {"rebuild", 1, "cannot write in the data directory " + db.string() + ": Permission denied"},
      {"import --fixes '" + (dir / "fixes.csv").string() + "'", 1,
       "cannot write in the data directory " + db.string() + ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    FILE* pipe = popen((as_user + "'" + AERO_DATA_BINARY + "' " + c.args + " --data-dir '" + db.string() + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(db / "KEYSTORE.ERR"));
  }
  fs::permissions(db, fs::perms(0755));
}

// A pipe under a data file's name would block a command for ever and a link to
// an endless device would be read for ever: each is refused by name. The child
// is given ten seconds, so that a hang fails the test instead of stalling it.
// Waits for `pid` at most ten seconds: false, with the process killed, when it
// is still running then (a refusal that blocks instead must fail, not hang).
bool EndsWithinTenSeconds(pid_t pid, int& status) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

TEST(DataToolProcess, DataFilesThatAreNoFilesAreRefusedNotReadForEver) {
  const struct {
    const char* what;
    const char* name;
    void (*make)(const fs::path& at);
    const char* says;
  } cases[] = {
      {"pipe as data file", kWptDataFileName, [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       "it is a device, a pipe or a socket, not a file"},
      {"pipe as table", "ACWTBAL.ASB", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       "it is a device, a pipe or a socket, not a file"},
      {"link to an endless device", "ACFTDATA.ASB", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
       "it is a device, a pipe or a socket, not a file"},
      {"directory as index", kWptIdFileName, [](const fs::path& at) { fs::create_directory(at); },
       "it is a directory, not a file"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"check", "rebuild", "export"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + command);
      TempDir dir;
      fs::create_directory(dir / "db");
      const fs::path db = dir / "db";
      c.make(db / c.name);
      std::vector<std::string> args{command, "--data-dir", db.string()};
      if (std::string(command) == "export") args.insert(args.end(), {"--waypoints", (dir / "w.csv").string()});
      const Child child = Start(AERO_DATA_BINARY, args, dir.path());
      int status = 0;
      if (!EndsWithinTenSeconds(child.pid, status)) {
        ADD_FAILURE() << "still running after ten seconds";
        continue;
      }
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      EXPECT_NE(Text(child.err).find("cannot use " + (db / c.name).string() + ": " + c.says), std::string::npos)
          << Text(child.err);
      EXPECT_FALSE(fs::exists(dir / "w.csv"));
    }
  }
}

// A CSV source that is a pipe would block the import for ever, /dev/zero would
// be read until memory runs out: each is refused by name, and nothing is written.
TEST(DataToolProcess, CsvSourcesThatAreNoFilesAreRefused) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.csv");
  const struct {
    std::string source;
    const char* says;
  } cases[] = {
      {(dir / "pipe.csv").string(), "it is a pipe (FIFO), not a regular file"},
      {"/dev/zero", "it is a device, not a regular file"},
      {(dir / "folder.csv").string(), "it is a directory, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const fs::path db = dir / "db";
    fs::create_directories(db);
    const Child child = Start(AERO_DATA_BINARY, {"import", "--data-dir", db.string(), "--airports", c.source}, dir.path());
    int status = 0;
    if (!EndsWithinTenSeconds(child.pid, status)) {
      ADD_FAILURE() << "still running after ten seconds";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(Text(child.err).find("cannot read " + c.source + ": " + c.says), std::string::npos) << Text(child.err);
    EXPECT_TRUE(fs::is_empty(db));
  }
}

// A file of `bytes` that takes no disk: `head` and then a hole, read as zeros.
void MakeSparse(const fs::path& path, std::uintmax_t bytes, const std::string& head = "") {
  std::ofstream(path, std::ios::binary) << head;
  fs::resize_file(path, bytes);
}

#if defined(__SANITIZE_ADDRESS__)
#define AERO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AERO_ADDRESS_SANITIZER 1
#endif
#endif

// Every file the tool reads has a size limit of its kind, checked before it is
// read: sparse files of gigabytes (no disk taken) are refused by name at once,
// where reading them whole ended, under a limit of the memory, in
// "std::bad_alloc" that named no file. A CSV source wrong in its first lines is
// refused without reading the rest, and what still runs out of memory (the
// check of a data file of 10 GB within its format) names the file.
TEST(DataToolProcess, HugeFilesAreRefusedByTheirSizeAndMemoryRunningOutNamesTheFile) {
#ifdef AERO_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit a limit of the address space";
#endif
  constexpr rlim_t kMemory = 512u << 20;
  constexpr std::uintmax_t kHuge = std::uintmax_t{10} << 30;
  const std::string kHeader = "ident,name,latitude_deg,longitude_deg\n";
  Bytes empty_data_file;  // the header of a data file of no records: no free one, records of 64 bytes
  AppendLe32(empty_data_file, -1);
  AppendLe32(empty_data_file, 0);
  AppendLe32(empty_data_file, 0);
  empty_data_file.resize(64, 0);
  empty_data_file[12] = 64;
  const struct {
    const char* what;
    const char* file;  // made in the data directory, or beside it for a source
    std::uintmax_t bytes;
    std::string head;
    std::vector<std::string> args;  // after the command and --data-dir
    std::string says;
  } cases[] = {
      {"airports", "../huge.csv", kHuge, kHeader, {"import", "--dry-run", "--airports", "@"},
       "huge.csv is larger than 1 GB, which no file of its kind is (10 GB)"},
      // Header and line 2 sound, line 3 a run of zeros to the end of the file.
      {"first lines", "../first.csv", 1000u << 20, kHeader + "KAAA,A,34,-112\n", {"import", "--dry-run", "--airports", "@"},
       "first.csv line 3: the line holds a NUL byte; a file whose first lines cannot be read is not read further"},
      {"magnetic model", "../huge.cof", kHuge, "", {"import", "--dry-run", "--fixes", "@fixes", "--wmm", "@"},
       "huge.cof is larger than 1 MB"},
      {"aircraft table", "ACFTDATA.ASB", kHuge, "", {"check"}, "ACFTDATA.ASB, file: is larger than 1 MB"},
      {"routings table", "FPDATA.ASB", kHuge, "", {"import", "--routes", "@r.gpx"}, "FPDATA.ASB is larger than 1 MB"},
      {"list of imported waypoints", "IMPORTED.CSV", kHuge, "", {"check"}, "IMPORTED.CSV, file: is larger than 128 MB"},
      {"waypoint data file", "WPTDATA.ASB", kHuge, std::string(empty_data_file.begin(), empty_data_file.end()),
       {"check"}, "there is not enough memory to check @/WPTDATA.ASB (10 GB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path db = dir / "db";
    fs::create_directory(db);
    const fs::path file = (db / c.file).lexically_normal();
    MakeSparse(file, c.bytes, c.head);
    std::ofstream(dir / "fixes.csv") << "ident,latitude_deg,longitude_deg\nZZONE,34.5,-112.5\n";
    std::vector<std::string> args{c.args[0], "--data-dir", db.string()};
    for (std::size_t i = 1; i < c.args.size(); ++i) {
      const std::string& a = c.args[i];
      args.push_back(a == "@" ? file.string() : a[0] == '@' ? (dir / a.substr(1)).string() : a);
    }
    const Child child = Start(AERO_DATA_BINARY, args, dir.path(), RLIM_INFINITY, kMemory);
    int status = 0;
    if (!EndsWithinTenSeconds(child.pid, status)) {
      ADD_FAILURE() << "still running after ten seconds";
      continue;
    }
    const std::string said = Text(child.out) + Text(child.err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << said;
    std::string says = c.says;
    if (const auto at = says.find('@'); at != std::string::npos) says.replace(at, 1, db.string());
    EXPECT_NE(said.find(says), std::string::npos) << said;
    EXPECT_EQ(said.find("bad_alloc"), std::string::npos) << said;
    EXPECT_EQ(fs::file_size(file), c.bytes) << "left as it was";
  }
}

// Waits until the copy a first import builds beside the files holds `bytes`.
bool CopyHasGrownTo(const fs::path& copy, std::uintmax_t bytes) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < until) {
    const std::uintmax_t size = fs::file_size(copy, ec);
    if (!ec && size >= bytes) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// A thousand records of the copy: well inside the import of 300,000 fixes.
constexpr std::uintmax_t kMidImportBytes = 1000 * 64;

// A directory without waypoint files (new, or whose first import was killed
// before its files were put in place) has nothing damaged: check says so, and
// how the files are made, instead of asking for a copy of a file never made.
TEST(DataToolProcess, CheckBeforeAnyWaypointFilesSaysHowToMakeThem) {
  TempDir dir;
  const std::string db = (dir / "db").string();
  fs::create_directory(db);
  WriteManyFixes(dir / "many.csv");
  const Child child = Start(AERO_DATA_BINARY, {"import", "--data-dir", db, "--fixes", (dir / "many.csv").string()},
                            dir.path());
  ASSERT_TRUE(CopyHasGrownTo(dir / "db" / "WPTDATA.ASB.new", kMidImportBytes)) << "the import never began to write";
  ::kill(child.pid, SIGKILL);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the import finished before it was killed";
  ASSERT_FALSE(fs::exists(dir / "db" / kWptDataFileName));

  const Finished check = Tool({"check", "--data-dir", db}, dir.path());
  EXPECT_EQ(check.code, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("WPTDATA.ASB, WPTID.ASB, WPTNAME.ASB: there are no waypoint files yet: 'aeroscribe-data "
                           "import --airports airports.csv' makes them from public data, and Aeroscribe makes empty "
                           "ones when it starts"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(check.out.find("damaged"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("put back a copy"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace aero::testing
