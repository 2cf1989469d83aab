// The waypoint screens killed without warning (SIGKILL) right after each step
// they confirmed, and the menu's index rebuild killed in its middle: after every
// kill `aeroscribe-data check` must find the three files sound, and what the
// pilot saw confirmed must be there. A child process runs the real screens on a
// scripted terminal and says through a pipe when it stands where the parent is
// to kill it; it then waits there for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/scripted_terminal.h"
#include "shell/startup.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"
#include "waypoint_screens/wpt_module.h"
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

}  // namespace
}  // namespace aero::testing
