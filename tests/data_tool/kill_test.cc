// The waypoint screens killed without warning (SIGKILL) right after each step
// they confirmed, and the menu's index rebuild killed in its middle: after every
// kill `aeroscribe-data check` must find the three files sound, and what the
// pilot saw confirmed must be there. A child process runs the real screens on a
// scripted terminal and says through a pipe when it stands where the parent is
// to kill it; it then waits there for ever.
//
// And every change of the waypoint files killed at each of its system calls in
// turn (strace's fault injection): the screens' add, change and delete, route
// entry's add, the data tool's delete --record, imports into an existing and
// into a new database and a route import. After each kill the next start finds
// the files exactly as before the change or exactly as after it, the list of
// imported waypoints and the stored routings included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "console/scripted_terminal.h"
#include "routes/routings_file.h"
#include "shell/startup.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"
#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/origins.h"
#include "data_tool/tool_run.h"
#include "waypoint_screens/wpt_module.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_db_fixture.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_install.h"
#include "waypoints/wpt_rebuild.h"

namespace aero::testing {
namespace {

namespace fs = std::filesystem;

// Tells the parent through `fd` that the child stands where it is to be killed,
// then waits for the kill.
[[noreturn]] void SignalAndWait(int fd) {
  const char ready = 'k';
  if (::write(fd, &ready, 1) != 1) ::_exit(3);
  for (;;) ::pause();
}

// Runs `body` in a child and kills it once it has called SignalAndWait. False
// when the child ended before that.
bool RunAndKill(const std::function<void(int ready_fd)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    try {
      body(fds[1]);
    } catch (...) {
    }
    ::_exit(2);  // the body never got where it was to be killed
  }
  ::close(fds[1]);
  char ready = 0;
  const bool reached = ::read(fds[0], &ready, 1) == 1;
  ::close(fds[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return reached && WIFSIGNALED(status);
}

struct CheckResult {
  int code = -1;
  std::string output;
};

CheckResult CheckTool(const fs::path& dir) {
  CheckResult result;
  const std::string command = std::string("'") + AERO_DATA_BINARY + "' check --data-dir '" + dir.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) result.output += buf;
  const int status = ::pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The waypoints of the database by identifier, with their names, found as route
// entry finds them: through the identifier index.
std::map<std::string, std::string> Stored(const fs::path& dir, const std::vector<std::string>& idents) {
  Store store(dir);
  WaypointFiles wpt;
  OpenWaypointFiles(store, wpt, dir);
  EXPECT_TRUE(WptIndexesReachEveryRecord(wpt));
  std::map<std::string, std::string> found;
  for (const std::string& id : idents) {
    WaypointRec rec;
    std::int32_t ref = 0;
    if (FindWaypoint(wpt, id, rec, ref)) found[id] = rec.Name;
  }
  CloseWptFiles(wpt);
  return found;
}

std::string AddKeys(const std::string& ident, const std::string& name) {
  return ident + "\r" + name + "\r" "33\r" "25.5\r" "112\r" "0.5\r" "10\r" "1135\r" "2100\r" "T\r" "118.7\r";
}

enum class Screen { kAdd, kChange, kDelete };

struct Step {
  Screen screen;
  std::string keys;  // up to where the screen has confirmed the step and waits for the next
  std::map<std::string, std::string> after;
};

TEST(KillAfterConfirmedStep, EveryStepIsOnDiskAndCheckIsClean) {
  TempDir dir;
  const std::vector<std::string> idents = {"K001", "K002", "K003", "K004"};
  const std::string kNineFields = "\r\r\r\r\r\r\r\r\r";
  const Step steps[] = {
      {Screen::kAdd, AddKeys("K001", "Kill One"), {{"K001", "Kill One"}}},
      {Screen::kAdd, AddKeys("K002", "Kill Two"), {{"K001", "Kill One"}, {"K002", "Kill Two"}}},
      {Screen::kAdd, AddKeys("K003", "Kill Three"), {{"K001", "Kill One"}, {"K002", "Kill Two"}, {"K003", "Kill Three"}}},
      {Screen::kChange, "K001\r" "y" "{CtrlX}Changed One\r" + kNineFields,
       {{"K001", "Changed One"}, {"K002", "Kill Two"}, {"K003", "Kill Three"}}},
      {Screen::kDelete, "K002\r" "y", {{"K001", "Changed One"}, {"K003", "Kill Three"}}},
      {Screen::kAdd, AddKeys("K004", "Kill Four"), {{"K001", "Changed One"}, {"K003", "Kill Three"}, {"K004", "Kill Four"}}},
      {Screen::kChange, "K003\r" "y" "{CtrlX}Other Three\r" + kNineFields,
       {{"K001", "Changed One"}, {"K003", "Other Three"}, {"K004", "Kill Four"}}},
      {Screen::kDelete, "K001\r" "y", {{"K003", "Other Three"}, {"K004", "Kill Four"}}},
  };
  {
    Store store(dir.path());
    WaypointFiles wpt;
    OpenWaypointFiles(store, wpt, dir.path());  // the three files made, as at a first start
    CloseWptFiles(wpt);
  }
  int n = 0;
  for (const Step& step : steps) {
    ++n;
    ASSERT_TRUE(RunAndKill([&](int ready_fd) {
      ScriptedTerminal term(step.keys);
      Program prog(term, dir.path());
      OpenWptFiles(prog);  // the files exist and are in step: no notice, no key
      term.on_key_wait = [&term, ready_fd](const ScreenBuffer&) {
        if (term.keys_left() == 0) SignalAndWait(ready_fd);
      };
      if (step.screen == Screen::kAdd) AddWaypoints(prog, prog.wpt);
      if (step.screen == Screen::kChange) ChangeWaypoint(prog, prog.wpt);
      if (step.screen == Screen::kDelete) DeleteWaypoint(prog, prog.wpt);
    })) << "step " << n;
    const CheckResult check = CheckTool(dir.path());
    EXPECT_EQ(check.code, 0) << "step " << n << ":\n" << check.output;
    EXPECT_EQ(Stored(dir.path(), idents), step.after) << "step " << n;
  }
}

// A terminal that stops the rebuild at its first record number on the screen.
class StopAtRebuild : public ScriptedTerminal {
 public:
  StopAtRebuild(std::string_view keys, int ready_fd) : ScriptedTerminal(keys), ready_fd_(ready_fd) {}
  void Present(const ScreenBuffer& screen) override {
    ScriptedTerminal::Present(screen);
    if (screen.TextAt(27, 12, 21) == "Rebuilding Record No." && screen.TextAt(50, 12, 1) != " ") {
      SignalAndWait(ready_fd_);
    }
  }

 private:
  int ready_fd_;
};

// A database of `count` waypoints R0, R1, ... for the rebuild to index.
void AddRebuildWaypoints(const fs::path& dir, int count) {
  Store store(dir);
  WaypointFiles wpt;
  OpenWaypointFiles(store, wpt, dir);
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(AddWaypointRecord(wpt, MakeWpt("R" + std::to_string(i), "Rebuild " + std::to_string(i))));
  }
  CloseWptFiles(wpt);
}

TEST(KillDuringRebuild, LeavesTheOldIndexesWhole) {
  TempDir dir;
  AddRebuildWaypoints(dir.path(), 500);
  const Bytes id_before = ReadBytes(dir.path() / kWptIdFileName);
  const Bytes name_before = ReadBytes(dir.path() / kWptNameFileName);
  ASSERT_TRUE(RunAndKill([&](int ready_fd) {
    StopAtRebuild term("y", ready_fd);
    Program prog(term, dir.path());
    OpenWptFiles(prog);
    RebuildIndexes(prog, prog.wpt);
  }));
  EXPECT_EQ(ReadBytes(dir.path() / kWptIdFileName), id_before);
  EXPECT_EQ(ReadBytes(dir.path() / kWptNameFileName), name_before);
  const CheckResult check = CheckTool(dir.path());
  EXPECT_EQ(check.code, 0) << check.output;

  // Run to its end, the rebuild puts the new indexes in place and leaves no copy.
  ScriptedTerminal term("y");
  Program prog(term, dir.path());
  OpenWptFiles(prog);
  RebuildIndexes(prog, prog.wpt);
  CloseWptFiles(prog.wpt);
  EXPECT_FALSE(fs::exists(dir.path() / (std::string(kWptIdFileName) + ".new")));
  EXPECT_FALSE(fs::exists(dir.path() / (std::string(kWptNameFileName) + ".new")));
  EXPECT_FALSE(fs::exists(dir.path() / kWptInstallMarkerName));
  EXPECT_TRUE(fs::exists(dir.path() / (std::string(kWptNameFileName) + ".BAK")));
  EXPECT_EQ(CheckTool(dir.path()).code, 0);
  EXPECT_EQ(Stored(dir.path(), {"R0", "R499"}).size(), 2u);
}

// Killed between putting the new identifier index in place and the new name
// index: the next start completes the install, so the two indexes are never
// one rebuilt and one as it was (here: empty, as after both were lost).
TEST(KillDuringRebuild, BetweenItsTwoRenamesIsCompletedAtTheNextStart) {
  TempDir dir;
  AddRebuildWaypoints(dir.path(), 300);
  fs::remove(dir.path() / kWptIdFileName);
  fs::remove(dir.path() / kWptNameFileName);
  {
    Store store(dir.path());
    WaypointFiles wpt;
    OpenWaypointFiles(store, wpt, dir.path());  // both indexes made anew, empty
    CloseWptFiles(wpt);
  }
  ASSERT_TRUE(RunAndKill([&](int ready_fd) {
    Store store(dir.path());
    WaypointFiles wpt;
    OpenWaypointFiles(store, wpt, dir.path());
    ReplaceWptIndexes(wpt, {}, [&](std::size_t step) {
      if (step == 0) SignalAndWait(ready_fd);
    });
  }));
  ASSERT_TRUE(fs::exists(dir.path() / kWptInstallMarkerName));
  ASSERT_TRUE(fs::exists(dir.path() / (std::string(kWptNameFileName) + ".new")));  // not in place yet
  const CheckResult check = CheckTool(dir.path());  // its start completes the install
  EXPECT_EQ(check.code, 0) << check.output;
  EXPECT_FALSE(fs::exists(dir.path() / kWptInstallMarkerName));
  EXPECT_EQ(Stored(dir.path(), {"R0", "R299"}).size(), 2u);
}

// ---- each change killed at each of its system calls ----

// What one change may touch.
const char* const kTouched[] = {kWptDataFileName, kWptIdFileName, kWptNameFileName, tools::kOriginsFileName,
                                kRoutingFileName};
using Files = std::map<std::string, std::optional<Bytes>>;

Files TouchedFiles(const fs::path& dir) {
  Files files;
  for (const char* name : kTouched) files[name] = fs::exists(dir / name) ? std::optional(ReadBytes(dir / name)) : std::nullopt;
  return files;
}

// Which files differ from the state before and from the state after.
std::string Differences(const Files& now, const Files& before, const Files& after) {
  std::string text;
  for (const char* name : kTouched) {
    if (now.at(name) != before.at(name) && now.at(name) != after.at(name)) text += std::string(name) + " is neither; ";
    else if (now.at(name) != before.at(name)) text += std::string(name) + " as after; ";
    else if (now.at(name) != after.at(name)) text += std::string(name) + " as before; ";
  }
  return text;
}

// Every call that opens, writes, commits, renames, links, cuts or removes.
constexpr const char* kCalls =
    "openat,write,pwrite64,fsync,fdatasync,rename,renameat,renameat2,link,linkat,ftruncate,unlink,unlinkat";

// Runs `argv` under strace, which follows the calls above on the files of `dir`
// (and `dir` itself, whose commits count) into `log`; with `kill_call`, the
// process is killed by SIGKILL at the `nth` call of that name. The wait status.
int RunTraced(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& log,
              const std::string& kill_call = {}, int nth = 0) {
  std::vector<std::string> args = {AERO_STRACE, "-f", "-qq", "-o", log.string(), "-e", std::string("trace=") + kCalls,
                                   "-P", dir.string()};
  for (const char* name : kTouched) args.insert(args.end(), {"-P", (dir / name).string()});
  args.insert(args.end(), {"-P", (dir / kWptJournalName).string(), "-P", (dir / kWptCleanMarkName).string()});
  if (!kill_call.empty()) args.insert(args.end(), {"-e", "inject=" + kill_call + ":signal=SIGKILL:when=" + std::to_string(nth)});
  args.push_back("--");
  args.insert(args.end(), argv.begin(), argv.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // LeakSanitizer cannot work under ptrace; the other tests run these programs for leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", ((asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
    std::vector<char*> c_args;
    for (std::string& a : args) c_args.push_back(a.data());
    c_args.push_back(nullptr);
    ::execv(c_args[0], c_args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The calls of a log, by name.
std::map<std::string, int> CallsIn(const fs::path& log) {
  std::map<std::string, int> calls;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string pid, call;
    words >> pid >> call;
    if (call.empty() || call[0] == '<' || call[0] == '+' || call[0] == '-') continue;  // resumed, ended, signals
    calls[call.substr(0, call.find('('))]++;
  }
  return calls;
}

// The three waypoint files of a state.
Files WaypointFilesOf(const Files& files) {
  Files three;
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) three[name] = files.at(name);
  return three;
}

// `command` (given the database it works on) run on a copy of `fixture`, first
// whole for the state after it, then killed at each of its calls in turn; after
// each kill the data tool's check (a next start: it plays back a journal left
// behind) must pass, and the files must be the state before or the state after.
// Each run starts from a mark of a clean close that holds: after a kill, a mark
// that still holds (so that the next start would not walk the indexes) must be
// one of exactly the waypoint files it was written for.
void KillAtEachCall(const fs::path& fixture, const std::function<std::vector<std::string>(const fs::path&)>& command) {
  TempDir work;
  const fs::path db = work / "db";
  bool marked = false;
  Bytes first_mark;
  const auto fresh = [&] {
    fs::remove_all(db);
    fs::copy(fixture, db, fs::copy_options::recursive);
    marked = MarkWptFilesClosedCleanly(db);  // not where there are no waypoint files yet
    if (marked) first_mark = ReadBytes(db / kWptCleanMarkName);
  };
  const Files before = TouchedFiles(fixture);
  fresh();
  const int whole = RunTraced(command(db), db, work / "calls.log");
  ASSERT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0) << "the change fails whole";
  const Files after = TouchedFiles(db);
  ASSERT_NE(after, before) << "the change changed nothing";
  int as_before = 0, as_after = 0, mark_holds = 0;
  for (const auto& [call, count] : CallsIn(work / "calls.log")) {
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(call + " #" + std::to_string(n) + " of " + std::to_string(count));
      fresh();
      const int killed = RunTraced(command(db), db, "/dev/null", call, n);
      ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << "it was not killed there";
      if (WptFilesClosedCleanly(db)) {
        // The mark from before the change vouches for the files before it; only
        // a mark the command wrote anew, after its commit, for those after it.
        const bool first = ReadBytes(db / kWptCleanMarkName) == first_mark;
        EXPECT_TRUE(WaypointFilesOf(TouchedFiles(db)) == WaypointFilesOf(first ? before : after))
            << (first ? "the mark from before" : "a new mark") << " holds for other files: "
            << Differences(TouchedFiles(db), before, after);
        ++mark_holds;
      }
      // Nor may a mark merely stand for other files, whatever their times say:
      // where a change leaves the times as they were (a filesystem that keeps
      // them coarsely, a write in the tick of the mark), the mark would hold.
      if (struct stat st {}; ::lstat((db / kWptCleanMarkName).c_str(), &st) == 0) {
        const bool first = ReadBytes(db / kWptCleanMarkName) == first_mark;
        EXPECT_TRUE(WaypointFilesOf(TouchedFiles(db)) == WaypointFilesOf(first ? before : after))
            << (first ? "the mark from before" : "a new mark") << " stands beside other files: "
            << Differences(TouchedFiles(db), before, after);
      }
      const CheckResult check = CheckTool(db);
      const Files now = TouchedFiles(db);
      // A directory with no waypoint files yet is no database for check to pass.
      if (now != before || before.at(kWptDataFileName)) {
        EXPECT_EQ(check.code, 0) << check.output;
      }
      EXPECT_TRUE(now == before || now == after) << Differences(now, before, after);
      EXPECT_FALSE(fs::exists(db / kWptJournalName));
      as_before += now == before;
      as_after += now == after;
    }
  }
  EXPECT_GT(as_before, 0);
  EXPECT_GT(as_after, 0) << "no kill came after the commit";
  if (marked) {
    EXPECT_GT(mark_holds, 0) << "no kill left the mark holding: the check above tested nothing";
  }
}

// A CSV of airports `first` to `last` (K000, K001, ...) around Phoenix.
void WriteAirports(const fs::path& path, int first, int last, const std::string& name = "Field") {
  std::ofstream csv(path);
  csv << "ident,name,latitude_deg,longitude_deg,elevation_ft\n";
  for (int i = first; i <= last; ++i) {
    char ident[8];
    std::snprintf(ident, sizeof ident, "K%03d", i);
    csv << ident << "," << name << " " << i << "," << 33 + (i % 17) * 0.1 << "," << -112 - (i / 17) * 0.1 << ","
        << 1000 + i << "\n";
  }
}

// A database of 60 airports imported by the data tool (with its list of
// imported waypoints) and one stored routing: small, with both indexes two
// levels deep.
void MakeKillFixture(const fs::path& dir) {
  fs::create_directories(dir);
  WriteAirports(dir.parent_path() / "first.csv", 0, 59);
  const tools::ToolRun run = tools::Tool({"import", "--data-dir", dir.string(), "--airports",
                                          (dir.parent_path() / "first.csv").string(), "--date", "2026.5"});
  ASSERT_EQ(run.code, 0) << run.err;
  StoredRoutings table;
  table.routings.push_back({{{StoredWptText("K001"), 0}, {StoredWptText("K002"), 0}}});
  std::ofstream(dir / kRoutingFileName, std::ios::binary) << FormatRoutingFile(table);
}

struct KillAtEachCallTest : ::testing::Test {
  KillAtEachCallTest() { MakeKillFixture(fixture); }
  TempDir base;
  fs::path fixture = base / "fixture";
  std::vector<std::string> Tool(const fs::path& db, std::vector<std::string> args) const {
    args.insert(args.begin(), AERO_DATA_BINARY);
    args.insert(args.end(), {"--data-dir", db.string()});
    return args;
  }
  static std::vector<std::string> Screen(const fs::path& db, const std::string& screen, const std::string& keys) {
    return {AERO_SCREEN_RUN, db.string(), screen, keys};
  }
};

TEST_F(KillAtEachCallTest, TheScreensAddChangeAndDelete) {
  const std::string kNineFields = "\r\r\r\r\r\r\r\r\r";
  for (const auto& [screen, keys] : std::vector<std::pair<std::string, std::string>>{
           {"add", AddKeys("NEWWP", "New waypoint")},
           {"change", "K005\r" "y" "{CtrlX}Changed Five\r" + kNineFields},
           {"delete", "K006\r" "y"},
           {"route", "Xray\r34\r12.5\r111\r30\r11\r4800\r800\ru\r122.8\r"}}) {
    SCOPED_TRACE(screen);
    KillAtEachCall(fixture, [&](const fs::path& db) { return Screen(db, screen, keys); });
  }
}

TEST_F(KillAtEachCallTest, DeleteOfARecord) {
  KillAtEachCall(fixture, [&](const fs::path& db) { return Tool(db, {"delete", "--record", "7"}); });
}

// The rebuild puts its indexes in place through the install and then marks a
// clean close: killed anywhere, the next start has the old indexes or the new.
TEST_F(KillAtEachCallTest, RebuildOfTheIndexes) {
  // Sound indexes that a rebuild lays out anew: a record deleted in place.
  const fs::path deleted = base / "deleted";
  fs::copy(fixture, deleted, fs::copy_options::recursive);
  ASSERT_EQ(tools::Tool({"delete", "--data-dir", deleted.string(), "--record", "7"}).code, 0);
  KillAtEachCall(deleted, [&](const fs::path& db) { return Tool(db, {"rebuild"}); });
}

TEST_F(KillAtEachCallTest, ImportIntoTheDatabaseAndIntoANewOne) {
  WriteAirports(base / "more.csv", 100, 130);
  WriteAirports(base / "more.csv.tmp", 3, 3, "Renamed");  // one replaced, under another name key
  {
    std::ofstream more(base / "more.csv", std::ios::app);
    std::ifstream renamed(base / "more.csv.tmp");
    std::string header, line;
    std::getline(renamed, header);
    std::getline(renamed, line);
    more << line << "\n";
  }
  const auto import = [&](const fs::path& db) {
    return Tool(db, {"import", "--airports", (base / "more.csv").string(), "--replace", "--date", "2026.5"});
  };
  KillAtEachCall(fixture, import);
  const fs::path empty = base / "empty";
  fs::create_directory(empty);
  std::ofstream(empty / kRoutingFileName, std::ios::binary) << std::ifstream(fixture / kRoutingFileName).rdbuf();
  KillAtEachCall(empty, import);
}

TEST_F(KillAtEachCallTest, RouteImportWithNewWaypoints) {
  // K001 and K002 as the database holds them, a new airport (listed as
  // imported) and a new user waypoint (the pilot's own) between them.
  std::ofstream(base / "plan.fpl") << R"(<?xml version="1.0" encoding="utf-8"?>
<flight-plan xmlns="http://www8.garmin.com/xmlschemas/FlightPlan/v1">
  <waypoint-table>
    <waypoint><identifier>K001</identifier><type>AIRPORT</type><country-code>K2</country-code><lat>33.1</lat><lon>-112</lon></waypoint>
    <waypoint><identifier>KNEW</identifier><type>AIRPORT</type><country-code>K2</country-code><lat>34.2</lat><lon>-111.5</lon><comment>NEW FIELD</comment></waypoint>
    <waypoint><identifier>CHASE</identifier><type>USER WAYPOINT</type><country-code></country-code><lat>34.5</lat><lon>-112.1</lon></waypoint>
    <waypoint><identifier>K002</identifier><type>AIRPORT</type><country-code>K2</country-code><lat>33.2</lat><lon>-112</lon></waypoint>
  </waypoint-table>
  <route>
    <route-name>K001 TO K002</route-name>
    <flight-plan-index>1</flight-plan-index>
    <route-point><waypoint-identifier>K001</waypoint-identifier><waypoint-type>AIRPORT</waypoint-type><waypoint-country-code>K2</waypoint-country-code></route-point>
    <route-point><waypoint-identifier>KNEW</waypoint-identifier><waypoint-type>AIRPORT</waypoint-type><waypoint-country-code>K2</waypoint-country-code></route-point>
    <route-point><waypoint-identifier>CHASE</waypoint-identifier><waypoint-type>USER WAYPOINT</waypoint-type><waypoint-country-code></waypoint-country-code></route-point>
    <route-point><waypoint-identifier>K002</waypoint-identifier><waypoint-type>AIRPORT</waypoint-type><waypoint-country-code>K2</waypoint-country-code></route-point>
  </route>
</flight-plan>
)";
  KillAtEachCall(fixture, [&](const fs::path& db) {
    return Tool(db, {"import", "--routes", (base / "plan.fpl").string(), "--date", "2026.5"});
  });
}

// The list of imported waypoints cannot take the new lines (a full disk): the
// whole change is undone, and the message says so, not that the waypoints stay.
TEST_F(KillAtEachCallTest, AFailedWriteOfTheListUndoesTheImportAndSaysSo) {
  WriteAirports(base / "more.csv", 100, 130);
  const fs::path db = base / "db";
  fs::copy(fixture, db, fs::copy_options::recursive);
  const Files before = TouchedFiles(db);
  // LeakSanitizer cannot work under ptrace, as in RunTraced.
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + std::string(AERO_STRACE) +
                              " -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:error=ENOSPC:when=1 -P '" +
                              (db / tools::kOriginsFileName).string() + "' '" + AERO_DATA_BINARY + "' import --airports '" +
                              (base / "more.csv").string() + "' --data-dir '" + db.string() + "' 2>&1 >/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string err;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) err += buf;
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
  EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
  EXPECT_EQ(TouchedFiles(db), before);
  EXPECT_EQ(err.find("the waypoints are in the database"), std::string::npos) << err;
  EXPECT_NE(err.find("the database is unchanged"), std::string::npos) << err;
}

// The waypoint file cannot be read (an I/O error on its first read): the
// commands that look waypoints up say so and write nothing, never taking it for
// a database without waypoints (an export of none, every runway "not in the
// database").
TEST_F(KillAtEachCallTest, AReadErrorOfTheDatabaseIsNeverTakenForAnEmptyOne) {
  std::ofstream(base / "runways.csv") << "id,airport_ref,airport_ident,length_ft,width_ft,surface,lighted,closed,"
                                         "le_ident,le_latitude_deg,le_longitude_deg,le_elevation_ft,le_heading_degT,"
                                         "le_displaced_threshold_ft,he_ident,he_latitude_deg,he_longitude_deg,"
                                         "he_elevation_ft,he_heading_degT,he_displaced_threshold_ft\n"
                                         "1,,K001,5000,100,ASP,1,0,03,,,,30,,21,,,,210,\n";
  const fs::path out = base / "waypoints.csv";
  const std::vector<std::vector<std::string>> commands = {
      {"export", "--waypoints", out.string()},
      {"import", "--runways", (base / "runways.csv").string()},
  };
  for (const std::vector<std::string>& args : commands) {
    const Files before = TouchedFiles(fixture);
    std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                          std::string(AERO_STRACE) + " -f -qq -o /dev/null -e trace=read,pread64 -e inject=read,pread64:error=EIO:when=1 -P '" +
                          (fixture / kWptDataFileName).string() + "' '" + AERO_DATA_BINARY + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " --data-dir '" + fixture.string() + "' 2>&1 >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string err;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) err += buf;
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args[0] << ": " << err;
    EXPECT_NE(err.find("cannot read "), std::string::npos) << args[0] << ": " << err;
    EXPECT_NE(err.find("WPTDATA.ASB: Input/output error"), std::string::npos) << args[0] << ": " << err;
    EXPECT_EQ(TouchedFiles(fixture), before) << args[0];
    EXPECT_FALSE(fs::exists(fixture / "RUNWAYS.ASB")) << args[0];
  }
  EXPECT_FALSE(fs::exists(out));
}

// The data tool under strace with `options` (quiet, its threads followed): its
// wait status and, in `err`, what it said on its standard error.
int RunUnderStrace(const std::vector<std::string>& args, const std::string& options, std::string& err) {
  // LeakSanitizer cannot work under ptrace, as in RunTraced.
  std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + std::string(AERO_STRACE) +
                        " -f -qq " + options + " '" + AERO_DATA_BINARY + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  FILE* pipe = ::popen((command + " 2>&1 >/dev/null").c_str(), "r");
  if (pipe == nullptr) return -1;
  err.clear();
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) err += buf;
  return ::pclose(pipe);
}

// A source read in pieces fails at each of its reads after the head in turn (an
// I/O error) while the threads are at the rows read before, held back a while
// (each of their waits made to end late): the import stops with the file named,
// lets the rows in hand finish before they go (the sanitizers' build sees a row
// used after it is gone), and writes nothing, into a database or a new
// directory.
TEST_F(KillAtEachCallTest, AReadErrorInTheMiddleOfASourceStopsTheImportAndWritesNothing) {
  // Rows of one length, a batch of them filling the head exactly: the first
  // read after the head comes as the threads begin that batch.
  constexpr std::size_t kRowBytes = 223, kBatchRows = 2048;
  const std::size_t head = (tools::kCsvLinesJudgedFirst + 2) * (tools::kMaxCsvRecordBytes + 2);
  const fs::path fixes = base / "fixes.csv";
  {
    std::ofstream csv(fixes);
    const std::string header = "ident,latitude_deg,longitude_deg,note";
    csv << header << std::string(head - kBatchRows * kRowBytes - header.size() - 1, 'x') << "\n";
    for (std::size_t i = 0; i < 17000; ++i) {
      char row[64];
      const int length = std::snprintf(row, sizeof row, "%05zu,%.1f,%.2f,", i, 30 + (i % 20) * 0.5, -100 - (i % 30) * 0.25);
      csv << row << std::string(kRowBytes - static_cast<std::size_t>(length) - 1, 'n') << "\n";
    }
  }
  ASSERT_GT(fs::file_size(fixes), head + 3 * tools::kCsvPieceBytes);
  const fs::path empty = base / "empty";
  fs::create_directories(empty);
  for (const fs::path& db : {fixture, empty}) {
    const std::vector<std::string> args = {"import", "--fixes", fixes.string(), "--date", "2026.5", "--data-dir", db.string()};
    // Which of the tool's reads are those of the source: the head, three pieces
    // of a megabyte, what is left.
    const fs::path whole = base / "whole";
    fs::remove_all(whole);
    fs::copy(db, whole, fs::copy_options::recursive);
    std::vector<std::string> whole_args = args;
    whole_args.back() = whole.string();
    std::string err;
    ASSERT_EQ(RunUnderStrace(whole_args, "-y -o '" + (base / "reads.log").string() + "' -e trace=read", err), 0) << err;
    std::vector<int> source_reads;
    std::ifstream log(base / "reads.log");
    int count = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.find(" read(") == std::string::npos) continue;
      ++count;
      if (line.find("<" + fixes.string() + ">") != std::string::npos) source_reads.push_back(count);
    }
    ASSERT_GE(source_reads.size(), 5u);
    for (std::size_t piece = 1; piece < 5; ++piece) {
      SCOPED_TRACE("read #" + std::to_string(piece + 1) + " of the source into " + db.filename().string());
      const Files before = TouchedFiles(db);
      const int status = RunUnderStrace(args, "-o /dev/null -e trace=read,futex -e inject=read:error=EIO:when=" +
                                                  std::to_string(source_reads[piece]) +
                                                  " -e inject=futex:delay_exit=50000:when=1", err);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
      EXPECT_EQ(err, std::string(tools::kToolName) + ": cannot read " + fixes.string() + ": Input/output error\n");
      EXPECT_EQ(TouchedFiles(db), before);
      EXPECT_TRUE(fs::is_empty(empty));
    }
  }
}

// True when a process holds `file` open (as /proc shows it).
bool OpenedBySomeProcess(const fs::path& file) {
  // Processes come and go meanwhile: what cannot be read is passed over.
  std::error_code ec;
  for (fs::directory_iterator process("/proc", ec), end; !ec && process != end; process.increment(ec)) {
    const std::string pid = process->path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code fd_ec;
    for (fs::directory_iterator fd(process->path() / "fd", fd_ec); !fd_ec && fd != end; fd.increment(fd_ec)) {
      std::error_code link_ec;
      if (fs::read_symlink(fd->path(), link_ec) == file) return true;
    }
  }
  return false;
}

// A source written to while it is read (cut short in the middle of a line, or
// grown by half a line, as a copy or a download still at work leaves it) is
// refused whole at its end: a line cut short can read as a good row, here a
// fix at longitude -10 where the whole line says -105.25.
TEST_F(KillAtEachCallTest, ASourceWrittenToWhileItIsReadIsRefused) {
  const fs::path fixes = base / "fixes.csv";
  std::string text = "ident,latitude_deg,longitude_deg\n";
  for (int i = 0; i < 60000; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, "%05d,%.1f,%.2f\n", i, 30 + (i % 20) * 0.5, -100 - (i % 30) * 0.25);
    text += row;
  }
  // A line beyond the head, read after the head is judged.
  ASSERT_GT(text.size() / 2, (tools::kCsvLinesJudgedFirst + 2) * (tools::kMaxCsvRecordBytes + 2));
  const std::size_t line = text.find('\n', text.size() / 2) + 1;
  const std::size_t cut = text.find(",-", text.find(',', line) + 1) + 4;  // after ",-10"
  ASSERT_EQ(text.substr(cut - 3, 3), "-10");
  const fs::path empty = base / "empty";
  for (const bool grown : {false, true}) {
    SCOPED_TRACE(grown ? "grown" : "cut short");
    std::ofstream(fixes, std::ios::binary | std::ios::trunc) << text;
    fs::remove_all(empty);
    fs::create_directories(empty);
    // The file changes once the tool has it open, while it waits at the end of its first read.
    std::thread writer([&] {
      for (int i = 0; i < 500 && !OpenedBySomeProcess(fixes); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (grown) {
        std::ofstream(fixes, std::ios::app) << "99999,3";
      } else {
        fs::resize_file(fixes, cut);
      }
    });
    std::string err;
    const int status = RunUnderStrace({"import", "--fixes", fixes.string(), "--date", "2026.5", "--data-dir", empty.string()},
                                      "-o /dev/null -e trace=read -e inject=read:delay_exit=2000000:when=1 -P '" +
                                          fixes.string() + "'", err);
    writer.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
    EXPECT_EQ(err, std::string(tools::kToolName) + ": cannot read " + fixes.string() +
                       ": it was written to while it was read (is it still being copied?)\n");
    EXPECT_TRUE(fs::is_empty(empty));
  }
}

// The system gives fewer threads than an import asks for (a limit on
// processes: from the nth thread on, none): the rows' threads and the list's
// are done without, and the import into a new database writes what it writes
// with all of them.
TEST_F(KillAtEachCallTest, AnImportGivenFewerThreadsWritesTheSameDatabase) {
  WriteAirports(base / "many.csv", 0, 4999);  // a few batches of rows
  const auto import = [&](const fs::path& db, const std::string& options, std::string& err) {
    fs::remove_all(db);
    fs::create_directories(db);
    return RunUnderStrace({"import", "--airports", (base / "many.csv").string(), "--date", "2026.5", "--data-dir", db.string()},
                          options, err);
  };
  std::string err;
  ASSERT_EQ(import(base / "whole", "-o '" + (base / "threads.log").string() + "' -e trace=clone,clone3", err), 0) << err;
  const Files whole = TouchedFiles(base / "whole");
  const int threads = CallsIn(base / "threads.log")["clone3"] + CallsIn(base / "threads.log")["clone"];
  ASSERT_GT(threads, 0);
  for (int n = 1; n <= threads; ++n) {
    SCOPED_TRACE("threads refused from number " + std::to_string(n) + " on");
    const int status = import(base / "db", "-o /dev/null -e trace=clone,clone3 -e inject=clone,clone3:error=EAGAIN:when=" +
                                               std::to_string(n) + "+", err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    EXPECT_TRUE(TouchedFiles(base / "db") == whole) << Differences(TouchedFiles(base / "db"), whole, whole);
  }
}

// The data directory cannot be committed to disk when the journal is made (an
// I/O error on its fsync): the change stops before any file changes, since a
// power failure could otherwise leave half-changed files and no journal to
// play back, and says so instead of reporting success.
TEST_F(KillAtEachCallTest, AJournalWhoseNameCannotBeCommittedStopsTheChange) {
  WriteAirports(base / "more.csv", 100, 130);
  const std::vector<std::vector<std::string>> commands = {
      {"import", "--airports", (base / "more.csv").string(), "--date", "2026.5"},
      {"delete", "--record", "7"},
  };
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(args[0]);
    const Files before = TouchedFiles(fixture);
    args.insert(args.end(), {"--data-dir", fixture.string()});
    std::string err;
    const int status = RunUnderStrace(
        args, "-o /dev/null -e trace=fsync -e inject=fsync:error=EIO -P '" + fixture.string() + "'", err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << err;
    EXPECT_NE(err.find("Input/output error"), std::string::npos) << err;
    EXPECT_NE(err.find("unchanged"), std::string::npos) << err;
    EXPECT_EQ(TouchedFiles(fixture), before);
    EXPECT_FALSE(fs::exists(fixture / kWptJournalName));
  }
}

// A play-back is itself cut short at each of its calls in turn: the journal
// stays until the files are as before, and the next start plays it back again.
TEST_F(KillAtEachCallTest, APlayBackKilledIsPlayedBackAtTheNextStart) {
  WriteAirports(base / "more.csv", 100, 130);
  const auto import = [&](const fs::path& db) { return Tool(db, {"import", "--airports", (base / "more.csv").string()}); };
  const Files before = TouchedFiles(fixture);
  const fs::path cut = base / "cut";
  // The import killed once it has written into the files, its journal left.
  bool written = false;
  for (int n = 1; n < 20 && !written; ++n) {
    fs::remove_all(cut);
    fs::copy(fixture, cut, fs::copy_options::recursive);
    RunTraced(import(cut), cut, "/dev/null", "fsync", n);
    written = fs::exists(cut / kWptJournalName) && TouchedFiles(cut) != before;
  }
  ASSERT_TRUE(written);
  const fs::path db = base / "db";
  fs::remove_all(db);
  fs::copy(cut, db, fs::copy_options::recursive);
  ASSERT_EQ(RunTraced(Tool(db, {"check"}), db, base / "calls.log"), 0);
  ASSERT_EQ(TouchedFiles(db), before);
  for (const auto& [call, count] : CallsIn(base / "calls.log")) {
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(call + " #" + std::to_string(n) + " of " + std::to_string(count));
      fs::remove_all(db);
      fs::copy(cut, db, fs::copy_options::recursive);
      const int killed = RunTraced(Tool(db, {"check"}), db, "/dev/null", call, n);
      ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << "it was not killed there";
      const CheckResult check = CheckTool(db);
      EXPECT_EQ(check.code, 0) << check.output;
      EXPECT_TRUE(TouchedFiles(db) == before) << Differences(TouchedFiles(db), before, before);
      EXPECT_FALSE(fs::exists(db / kWptJournalName));
    }
  }
}

}  // namespace
}  // namespace aero::testing
