// A child process adds and deletes waypoints with changed index pages still in
// the cache, outside any change (as another program may write the files), and
// is killed without warning, a clean close marked before it started. Every
// record it had stored must read back from the data file, and after an index
// rebuild be reachable again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "console/scripted_terminal.h"
#include "app/program.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_files.h"

namespace aero::testing {
namespace {

std::string IdentOf(int step) {
  std::string id(5, 'A');
  for (int i = 4; i >= 0; --i, step /= 26) id[i] = static_cast<char>('A' + step % 26);
  return id;
}

WaypointRec RecordOf(int step) {
  WaypointRec rec;
  rec.Ident = IdentOf(step);
  rec.Name = std::to_string(static_cast<long long>(step) * 7919 % 100000) + " FIELD";
  rec.LatDeg = step % 90;
  rec.LatMin = (step % 600) / 10.0;
  rec.Elevation = step % 14000;
  return rec;
}

// Every tenth step deletes the waypoint of five steps before.
bool DeletedBy(int step, int completed) { return step + 5 <= completed && (step + 5) % 10 == 0; }

[[noreturn]] void RunChild(const std::filesystem::path& dir, int progress_fd) {
  ScriptedTerminal term("x");
  Program prog(term, dir);
  prog.store.cache.Resize(kMinPageCacheSlots);  // so that changed pages are evicted too
  OpenWptFiles(prog);
  WaypointFiles& w = prog.wpt;
  std::map<int, std::int32_t> ref_of;
  for (int step = 1;; ++step) {
    WaypointRec rec = RecordOf(step);
    std::int32_t ref = 0;
    AddWaypoint(w.WptFile, ref, rec);
    std::string id = rec.Ident, name = rec.Name;
    AddKey(w.WptIdIndex, ref, id);
    AddKey(w.WptNameIndex, ref, name);
    ref_of[step] = ref;
    if (step % 10 == 0) {
      std::int32_t old = ref_of[step - 5];
      WaypointRec gone = RecordOf(step - 5);
      DeleteKey(w.WptIdIndex, old, gone.Ident);
      DeleteKey(w.WptNameIndex, old, gone.Name);
      DeleteRec(w.WptFile, old);
    }
    if (step == 500) FlushWptFiles(prog.wpt);  // an old flush: headers on disk go stale after it
    if (::write(progress_fd, &step, sizeof step) != sizeof step) _exit(3);
  }
}

// The files made and closed cleanly, so that the child starts from a mark of a
// clean close that holds; its writes must undo the mark, or the next start would
// not walk the indexes.
void MakeFilesClosedCleanly(const std::filesystem::path& dir) {
  for (const char* keys : {"x", ""}) {
    ScriptedTerminal term(keys);  // the first start is told the indexes are new
    Program prog(term, dir);
    OpenWptFiles(prog);
    CloseWptFilesCleanly(prog);
  }
  ASSERT_TRUE(WptFilesClosedCleanly(dir));
}

TEST(CrashSafety, KilledWhileAddingLosesNoStoredRecord) {
  TempDir dir;
  MakeFilesClosedCleanly(dir.path());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    RunChild(dir.path(), fds[1]);
  }
  ::close(fds[1]);
  int completed = 0, step = 0;
  while (completed < 6000 && ::read(fds[0], &step, sizeof step) == sizeof step) completed = step;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child must have been killed, not have ended";
  ASSERT_GE(completed, 6000);

  // All three files exist, but the adds since the last flush are in neither index
  // on disk: start-up says the indexes must be rebuilt, and waits for a key.
  ScriptedTerminal term("x");
  std::string notice;
  term.on_key_wait = [&notice](const ScreenBuffer& screen) { notice = screen.TextAt(10, 10, 67); };
  Program prog(term, dir.path());
  OpenWptFiles(prog);
  EXPECT_EQ(notice, "The index files do not reach every waypoint and have to be rebuilt.");
  EXPECT_EQ(term.keys_left(), 0u);
  WaypointFiles& w = prog.wpt;

  // Every record in use is a whole record of some step, and every step completed
  // and not deleted is there.
  std::map<std::string, std::int32_t> in_use;
  for (std::int32_t n = 1; n < RecordCount(w.WptFile); ++n) {
    WaypointBytes bytes{};
    GetRec(w.WptFile, n, bytes);
    const WaypointRec rec = DecodeWaypoint(bytes);
    if (rec.Status != 0) continue;
    int decoded = 0;
    for (char c : rec.Ident) decoded = decoded * 26 + (c - 'A');
    ASSERT_EQ(bytes, EncodeWaypoint(RecordOf(decoded))) << "record " << n;
    ASSERT_TRUE(in_use.emplace(rec.Ident, n).second) << "one step stored twice: " << rec.Ident;
  }
  for (int s = 1; s <= completed; ++s) {
    const bool present = in_use.count(IdentOf(s)) > 0;
    if (DeletedBy(s, completed)) {
      EXPECT_FALSE(present && s + 10 <= completed) << "step " << s << " came back";
    } else {
      ASSERT_TRUE(present) << "step " << s << " lost";
    }
  }

  // New records after the restart take free or new records, never one in use.
  // Their steps lie far beyond any the child reached between its last report and
  // the kill, so their identifiers are new.
  const int first_new = 1000000;
  for (int s = first_new; s < first_new + 50; ++s) {
    std::int32_t ref = 0;
    AddWaypoint(w.WptFile, ref, RecordOf(s));
    ASSERT_TRUE(std::none_of(in_use.begin(), in_use.end(), [ref](const auto& e) { return e.second == ref; }))
        << "record " << ref << " handed out while in use";
    ASSERT_TRUE(in_use.emplace(IdentOf(s), ref).second);
  }

  // The rebuild of the index menu: both indexes made anew from the data file.
  CloseIndex(w.WptIdIndex);
  CloseIndex(w.WptNameIndex);
  MakeIndex(prog.store, w.WptIdIndex, prog.DataFile(kWptIdFileName), 5, 0);
  MakeIndex(prog.store, w.WptNameIndex, prog.DataFile(kWptNameFileName), 5, 1);
  for (std::int32_t n = 1; n < RecordCount(w.WptFile); ++n) {
    WaypointRec rec;
    GetWaypoint(w, n, rec);
    if (rec.Status != 0) continue;
    AddKey(w.WptIdIndex, n, rec.Ident);
    AddKey(w.WptNameIndex, n, rec.Name);
  }
  FlushWptFiles(prog.wpt);
  for (const auto& [ident, n] : in_use) {
    std::string key = ident;
    std::int32_t ref = 0;
    ASSERT_TRUE(FindKey(w.WptIdIndex, ref, key)) << ident;
    EXPECT_EQ(ref, n);
  }
  std::size_t by_name = 0;
  std::int32_t ref = 0;
  std::string key;
  ResetIndex(w.WptNameIndex);
  while (NextKey(w.WptNameIndex, ref, key)) ++by_name;
  EXPECT_EQ(by_name, in_use.size());
  CloseWptFiles(prog.wpt);
}

}  // namespace
}  // namespace aero::testing
