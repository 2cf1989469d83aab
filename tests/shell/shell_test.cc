/*
 * Drives the whole program through scripted key strings and judges it by the screens on show when
 * a key is awaited. ShellTest feeds the keys into a session, keeps a copy of the screen at each
 * wait, runs the session to its exit code and then searches the copies. Other tests work below
 * that level: they damage, half-install or journal the waypoint files on disk, then open a Program
 * on the same directory and check what start-up repairs, reports or refuses. The last ones call
 * the fatal-error handlers directly. Files must be prepared or damaged before they are opened,
 * because the checks concern what start-up makes of them.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/about.h"
#include "shell/fatal_screen.h"
#include "shell/main_menu.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "store/store_fixture.h"
#include "support/data_dir.h"
#include "support/session.h"
#include "waypoints/install_kill.h"
#include "waypoints/wpt_change.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_entry.h"
#include "waypoints/wpt_install.h"

namespace aero {
namespace {

using testing::kToMainMenu;
using testing::ProgramSession;

// A session whose data directory already has its waypoint files.
struct ShellTest : ::testing::Test {
  // Call this before Run. It replaces any earlier session and data directory but leaves waits as
  // it was, so a test that starts more than once clears waits itself. A test that sets its own
  // on_key_wait afterwards replaces the recorder, and waits then stays empty.
  void Start(const std::string& keys) {
    session = std::make_unique<ProgramSession>();
    testing::PrepareDataDir(session->dir.path());
    session->term.Feed(keys);
    session->term.on_key_wait = [this](const ScreenBuffer& s) { waits.push_back(s); };
  }
  int Run() { return session->Run(); }
  // The screens at which a key was awaited whose row shows text at (col,row).
  std::vector<ScreenBuffer> ScreensWith(int col, int row, const std::string& text) const {
    // The match is exact over the length of text, so blanks in it count. A screen on which two
    // keys are awaited is found twice, because the copies are made per wait and not per drawing.
    std::vector<ScreenBuffer> found;
    for (const ScreenBuffer& s : waits) {
      if (s.TextAt(col, row, static_cast<int>(text.size())) == text) found.push_back(s);
    }
    return found;
  }
  static bool IsMainMenu(const ScreenBuffer& s) { return s.TextAt(30, 3, 20) == "Aeroscribe Main Menu"; }
  int MainMenuCount() const {
    // IsMainMenu gives a bool, which adds 1 for a menu and 0 for another screen. The sum is the
    // number of keys awaited at the menu.
    int n = 0;
    for (const ScreenBuffer& s : waits) n += IsMainMenu(s);
    return n;
  }

  // Null until Start has run.
  std::unique_ptr<ProgramSession> session;
  std::vector<ScreenBuffer> waits;
};

TEST_F(ShellTest, StartsWithBothTitlesThenTheMainMenuAndQuitsWithZero) {
  // After the keys that lead to the menu, 9 chooses to quit, y confirms it and x answers the
  // closing notice.
  Start(std::string(kToMainMenu) + "9yx");
  EXPECT_EQ(Run(), 0);
  // An assertion that stops the test, since waits[0] to waits[4] are read below.
  ASSERT_GE(waits.size(), 5u);

  const ScreenBuffer& first = waits[0];
  EXPECT_EQ(first.TextAt(34, 13, 25), "A Flight Planning Program");
  EXPECT_EQ(first.TextAt(41, 14, 11), "Version 4.9");
  EXPECT_EQ(first.TextAt(29, 25, 22), "Press any key to begin");
  EXPECT_EQ(first.Border(), 8);
  // Holds the last used column of the banner, counted from 1 with the ten blank columns at the
  // left included. A blank row would give npos + 1, which wraps to 0 and leaves the maximum alone.
  std::size_t widest = 0;
  for (int row = 8; row <= 12; ++row) {
    std::string line = first.RowText(row);
    EXPECT_EQ(line.substr(0, 10), std::string(10, ' ')) << row;
    widest = std::max(widest, line.find_last_not_of(' ') + 1);
    EXPECT_NE(line.find('\xDB'), std::string::npos) << "block lettering on row " << row;
    EXPECT_EQ(first.AttrAt(11, row), 11);
  }
  EXPECT_EQ(widest, 68u) << "banner 68 columns wide";

  const ScreenBuffer& second = waits[1];
  EXPECT_EQ(second.TextAt(35, 2, 10), "AEROSCRIBE");
  EXPECT_EQ(second.TextAt(13, 16, 31), "                        CAUTION");
  EXPECT_EQ(second.AttrAt(13, 17), 12);
  EXPECT_EQ(second.TextAt(26, 25, 29), "Press any key to continue... ");
  EXPECT_EQ(second.RowText(23), std::string(80, ' ')) << "loading line cleared";

  const ScreenBuffer& menu = waits[2];
  ASSERT_TRUE(IsMainMenu(menu));
  EXPECT_EQ(menu.Border(), 0);
  EXPECT_EQ(menu.At(15, 2).ch, 220);
  EXPECT_EQ(menu.At(15, 2).attr, 2);
  EXPECT_EQ(menu.At(65, 13).ch, 222);
  EXPECT_EQ(menu.At(40, 24).ch, 223);
  EXPECT_EQ(menu.TextAt(25, 18, 33), "<9>  Quit program and exit to DOS");
  EXPECT_EQ(menu.TextAt(25, 23, 31), "Please make your selection... 1");
  // The prompt begins in column 25 and is 31 characters long, so its last one, the default 1,
  // stands in column 25 + 30 = 55. The cursor rests on that default.
  EXPECT_EQ(menu.AbsCursorColumn(), 55);
  EXPECT_EQ(menu.AbsCursorRow(), 23);

  const ScreenBuffer& quit = waits[3];
  EXPECT_EQ(quit.TextAt(23, 1, 33), "Quit Aeroscribe and Return to DOS");
  EXPECT_EQ(quit.TextAt(30, 12, 21), "Are you sure (Y/N)? N");
  // The same rule as at the menu: 21 characters from column 30 end in column 50, on the default N.
  EXPECT_EQ(quit.AbsCursorColumn(), 50);

  const ScreenBuffer& closing = waits[4];
  EXPECT_EQ(closing.At(3, 2).ch, 218);
  EXPECT_EQ(closing.At(77, 23).ch, 217);
  EXPECT_NE(closing.TextAt(9, 5, 10), std::string(10, ' ')) << "closing notice text";
  EXPECT_EQ(closing.TextAt(26, 25, 29), "Press any key to continue....") << "the wait for a key says so";
  // No key left over means the program waited exactly as often as the script expects.
  EXPECT_EQ(session->term.keys_left(), 0u);
  EXPECT_TRUE(WptFilesClosedCleanly(session->dir.path())) << "the quit marks the waypoint files closed cleanly";
}

TEST_F(ShellTest, QuitPromptOnlyYesEnds) {
  // Five rounds of 9, each with another answer. Enter takes the N on offer, and the capital Y of
  // the last round shows that case does not matter. The first menu and four redraws make the five
  // counted below.
  Start(std::string(kToMainMenu) + "9n9\r9{Esc}9{Up}9Yx");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(MainMenuCount(), 5) << "n, Enter, Esc and Up each redraw the menu";
}

TEST_F(ShellTest, AnyKeyThatIsNoChoiceActsAsGenerateFlightPlan) {
  // Whatever "1" opens, Enter, Esc and a letter open the same screen.
  std::vector<std::string> titles;
  for (const char* key : {"1", "\r", "{Esc}", "q"}) {
    // Start does not empty the list, so without this a run that recorded nothing would be judged
    // by the last screen of the run before.
    waits.clear();
    Start(std::string(kToMainMenu) + key);
    // The script ends on the screen the key opened. That screen's wait is recorded before the
    // terminal throws for want of a key, which makes waits.back() the screen to compare.
    EXPECT_THROW(Run(), ScriptExhausted);
    ASSERT_FALSE(waits.empty());
    titles.push_back(waits.back().RowText(1));
  }
  for (const std::string& title : titles) EXPECT_EQ(title, titles[0]);
  // Four blank headings would be equal too, so the common heading must also hold some text.
  EXPECT_NE(titles[0], std::string(80, ' '));
}

TEST_F(ShellTest, AboutPagesTurnWithAnyKeyAndEscLeavesEarly) {
  // Three visits: the first turns through with four keys, the second leaves from page 1, the third
  // from page 2.
  Start(std::string(kToMainMenu) + "5xxxx" + "5{Esc}" + "5x{Esc}" + "9yx");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ScreensWith(1, 3, "                           ABOUT AEROSCRIBE").size(), 3u);
  auto cont = ScreensWith(1, 3, "                          ABOUT AEROSCRIBE (cont)");
  EXPECT_EQ(cont.size(), 3u) << "pages 2 and 3 of the full run, page 2 of the third";
  // The menu at the start and one more after each of the three visits.
  EXPECT_EQ(MainMenuCount(), 4);
  ASSERT_FALSE(cont.empty());
  EXPECT_EQ(cont[0].TextAt(26, 25, 29), "Press any key to continue....");
  auto reminder = ScreensWith(1, 13, "A reminder....");
  // Only the visit that is read to its end gets as far as this page.
  ASSERT_EQ(reminder.size(), 1u);
  EXPECT_EQ(reminder[0].TextAt(13, 20, 42), "               charts and other sources.  ");
  EXPECT_EQ(reminder[0].AttrAt(13, 16), 12);
}

TEST_F(ShellTest, DrawingTheMainMenuResetsThePlanAndTheFooter) {
  Start(std::string(kToMainMenu) + "5{Esc}9yx");
  Program& prog = *session->prog;
  int menus = 0;
  bool checked = false;
  // The hook runs inside the program's own wait for a key, so it can change the plan between two
  // drawings of the menu. It takes the place of the recorder set by Start.
  session->term.on_key_wait = [&](const ScreenBuffer& s) {
    if (!IsMainMenu(s)) {
      // Somewhere in a module: leave traces of a plan and a footer behind.
      prog.plan.CruisePower = 55;
      prog.plan.DescentRate = 700;
      prog.plan.TripDistance = 320;
      prog.DataChanged = true;
      prog.con.FooterText = "Enter cruise power";
    } else if (++menus == 2) {
      EXPECT_EQ(prog.plan.CruisePower, 75);
      EXPECT_EQ(prog.plan.DescentRate, 500);
      EXPECT_EQ(prog.plan.TripDistance, 0);
      EXPECT_FALSE(prog.DataChanged);
      EXPECT_TRUE(prog.con.FooterText.empty());
      EXPECT_EQ(prog.CurrentModule, Module::MainMenu);
      checked = true;
    }
  };
  EXPECT_EQ(Run(), 0);
  // Without this the test would pass if the second menu never came, as the checks in the hook
  // would not have run.
  EXPECT_TRUE(checked);
}

TEST_F(ShellTest, AThousandVisitsToTheAboutPagesGrowNeitherStackNorHeap) {
  std::string keys = kToMainMenu;
  for (int i = 0; i < 1000; ++i) keys += "5{Esc}";
  Start(keys + "9yx");
  std::vector<const void*> stack;
  std::vector<std::size_t> heap;
  // Room for more than the 1001 entries is taken beforehand. Growth of these two vectors during
  // the run would otherwise be counted as memory the program kept.
  stack.reserve(2000);
  heap.reserve(2000);
  // Replacing the recorder matters here: a screen copy saved at every wait would itself make the
  // heap grow.
  session->term.on_key_wait = [&](const ScreenBuffer& s) {
    if (!IsMainMenu(s)) return;
    // The address of the hook's own frame. It is the same at two menus when the calls beneath it
    // are equally deep, and would move if each visit nested another menu call.
    stack.push_back(__builtin_frame_address(0));
    heap.push_back(mallinfo2().uordblks);
  };
  EXPECT_EQ(Run(), 0);
  // One menu before the first visit and one after each of the 1000.
  ASSERT_EQ(stack.size(), 1001u);
  EXPECT_EQ(stack[1], stack.back()) << "the menu is a loop, not a recursion";
  // The first ten visits may still fill buffers that are kept once. From heap[10] to the last
  // entry lie 990 visits, so the 4096 bytes allowed come to about 4 a visit, too few for even a
  // small block kept each time.
  EXPECT_LE(heap.back(), heap[10] + 4096) << "no memory kept per visit";
}

// The data tool killed between putting its new data file and its new indexes in
// place: the program's start completes the install before it opens the files,
// so the waypoint added is found by its identifier.
TEST(StartUp, CompletesAnInstallOfWaypointFilesStoppedBetweenItsRenames) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  testing::PrepareDataDir(dir.path());
  std::vector<WptInstallStep> steps;
  // The copies are made before the waypoint is added. KSEZ then exists only in the .new files, and
  // finding it under the real names later proves that those were put in place.
  for (const char* name : {kWptDataFileName, kWptIdFileName, kWptNameFileName}) {
    fs::copy_file(dir / name, dir / (std::string(name) + ".new"));
    steps.push_back({dir / (std::string(name) + ".new"), dir / name, true});
  }
  {
    // The block closes the copies and destroys their store before the install begins, so the added
    // record and its keys are in the files that get renamed.
    Store store(dir.path());
    WaypointFiles copies;
    OpenFile(store, copies.WptFile, steps[0].copy, kWaypointRecSize);
    OpenIndex(store, copies.WptIdIndex, steps[1].copy, kWptKeyLen, kUniqueKeys);
    OpenIndex(store, copies.WptNameIndex, steps[2].copy, kWptKeyLen, kDuplicateKeys);
    WaypointRec rec;
    rec.Ident = "KSEZ";
    rec.Name = "Sedona";
    ASSERT_TRUE(AddWaypointRecord(copies, rec));
    CloseWptFiles(copies);
  }
  // Fatal failures inside the helper return only from the helper. The macro makes them end this
  // test as well.
  ASSERT_NO_FATAL_FAILURE(testing::InstallKilledAfter(dir.path(), steps, 0));

  ScriptedTerminal term("");
  Program prog(term, dir.path());
  OpenWptFiles(prog);
  std::int32_t ref = 0;
  std::string key = "KSEZ";
  FindKey(prog.wpt.WptIdIndex, ref, key);
  EXPECT_TRUE(prog.store.StoreOK) << "the new identifier index is in place";
  CloseWptFiles(prog.wpt);
  // With the marker gone, a later start finds no install left to complete.
  EXPECT_FALSE(fs::exists(dir / kWptInstallMarkerName));
}

// A data file of damaged records: what the screens would show of a damaged
// record is never shown; the pilot is told at start-up when the size or header
// shows it, and once for each damaged record met later.
struct DamagedDataFile : ::testing::Test {
  // Gives the data file a known layout. A 64-byte header is followed by KPHX as record 1 at byte
  // 64, KSEZ as record 2 at byte 128 and KFLG as record 3 at byte 192, 256 bytes together.
  void SetUp() override {
    testing::PrepareDataDir(dir.path());
    ScriptedTerminal term("");
    Program prog(term, dir.path());
    OpenWptFiles(prog);
    for (const char* id : {"KPHX", "KSEZ", "KFLG"}) {
      WaypointRec rec;
      rec.Ident = id;
      rec.Name = std::string(id) + " Field";
      rec.LatDeg = 34;
      rec.LonDeg = 111;
      ASSERT_TRUE(AddWaypointRecord(prog.wpt, rec));
    }
    CloseWptFiles(prog.wpt);
  }
  // The headings of the message boxes shown while the files are opened and
  // `lookups` are looked up, and what each lookup found.
  std::vector<std::string> OpenAndLookUp(const std::vector<std::string>& lookups, std::vector<bool>& found) {
    // Eight keys are more than the boxes expected here need, so a box does not end the script.
    // Keys left over are not checked.
    ScriptedTerminal term(std::string(8, ' '));
    std::vector<std::string> boxes;
    term.on_key_wait = [&boxes](const ScreenBuffer& s) {
      // The row of the box is not fixed here, so the whole screen is searched at each wait. A box
      // that awaited two keys would be listed twice.
      for (int row = 1; row <= 25; ++row) {
        const std::string line = s.RowText(row);
        if (line.find("is damaged...") != std::string::npos) boxes.push_back(line);
      }
    };
    Program prog(term, dir.path());
    OpenWptFiles(prog);
    for (const std::string& id : lookups) {
      WaypointRec rec;
      std::int32_t ref = 0;
      // Results are appended in the order of the lookups, and the caller passes in an empty
      // vector.
      found.push_back(FindWaypoint(prog.wpt, id, rec, ref));
    }
    CloseWptFiles(prog.wpt);
    return boxes;
  }
  std::filesystem::path DataFile() const { return dir / kWptDataFileName; }
  testing::TempDir dir;
};

TEST_F(DamagedDataFile, ADamagedRecordIsNeverUsedAndThePilotIsToldOnce) {
  // Record 2 (KSEZ) overwritten with bytes that would show as a name of
  // symbols: the identifier stays, the degrees do not.
  std::vector<std::uint8_t> bytes = testing::ReadBytes(DataFile());
  // Changes file bytes 138 to 191 and leaves the first ten bytes of the record. The cast keeps the
  // low eight bits: i = 10 gives 0xEA, i = 31 gives 0xFF, and from i = 32 the values start again
  // at 0.
  for (int i = 10; i < 64; ++i) bytes[2 * 64 + i] = static_cast<std::uint8_t>(0xE0 + i);
  testing::WriteBytes(DataFile(), bytes);
  std::vector<bool> found;
  const auto boxes = OpenAndLookUp({"KPHX", "KSEZ", "KSEZ", "KFLG"}, found);
  // KSEZ fails both times although only the first failure is told, and its sound neighbours are
  // still found.
  EXPECT_EQ(found, (std::vector<bool>{true, false, false, true}));
  ASSERT_EQ(boxes.size(), 1u) << "told once for the record, however often it is met";
  EXPECT_NE(boxes[0].find("WPTDATA.ASB is damaged..."), std::string::npos);
  EXPECT_TRUE(testing::ReadBytes(DataFile()) == bytes) << "nothing written";
}

TEST_F(DamagedDataFile, ASizeOrHeaderThatCannotBeRightIsNamedAtStartUp) {
  const std::vector<std::uint8_t> sound = testing::ReadBytes(DataFile());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<bool> found;  // KPHX, KFLG
  };
  // 255 bytes remain, so only KFLG, the last record, is incomplete.
  std::vector<std::uint8_t> last_byte_cut(sound.begin(), sound.end() - 1);
  // 148 bytes remain: the header, KPHX whole and 20 bytes of KSEZ. KFLG lies wholly beyond the end
  // while the index still points to it.
  std::vector<std::uint8_t> cut_in_half(sound.begin(), sound.begin() + 2 * 64 + 20);
  std::vector<std::uint8_t> free_count = sound;
  // Only the header is changed. The three records stay whole, which is why both lookups succeed in
  // this case.
  free_count[4] = 9;
  const Case cases[] = {
      {"its last byte cut", last_byte_cut, {true, false}},
      {"cut in half", cut_in_half, {true, false}},
      {"a free count larger than the file", free_count, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the whole file afresh, so no case inherits the damage of the one before.
    testing::WriteBytes(DataFile(), c.bytes);
    std::vector<bool> found;
    const auto boxes = OpenAndLookUp({"KPHX", "KFLG"}, found);
    EXPECT_EQ(found, c.found) << "an index entry beyond the end is damage, not a read error";
    // The box of start-up comes first. A lookup that meets a damaged record may add its own, so
    // only a lower limit is set.
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("WPTDATA.ASB is damaged..."), std::string::npos);
  }
}

// A change cut short after it wrote a new waypoint and a new FPDATA.ASB (a route
// import killed before its commit): in a child, which ends there.
void LeaveRouteImportCutShort(const std::filesystem::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ScriptedTerminal term("x");
    Program prog(term, dir);
    OpenWptFiles(prog);
    WptChange change(prog.wpt);
    // The old FPDATA.ASB has to be in the journal before it is overwritten below, or there would
    // be nothing to put back. WriteOut likewise comes before the overwriting. The child then
    // leaves through _exit, which runs no destructors, so neither the change nor the files are
    // ended in the orderly way.
    change.Journal().KeepFile(kJournalRoutings);
    WaypointRec rec;
    rec.Ident = "KSEZ";
    rec.Name = "Sedona";
    AddWaypointRecord(prog.wpt, rec);
    change.Journal().WriteOut();
    std::ofstream(dir / "FPDATA.ASB", std::ios::binary) << "1\r\n2\r\nKSEZ       0\r\nKPHX       0\r\n";
    ::_exit(0);
  }
  // The parent waits here, so it does not open the files while the child is still writing them.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The journal still lying there is what marks the change as unfinished for the next start.
  ASSERT_TRUE(std::filesystem::exists(dir / kWptJournalName));
}

// Before anything is loaded, the start plays the change back (FPDATA.ASB too,
// which is read before the waypoint files) and says so before the main menu.
TEST_F(ShellTest, AChangeCutShortIsUndoneAtStartWithANotice) {
  // The first x passes a title screen, n answers the notice and the second x passes the other
  // title. Then 9yx quits from the menu.
  Start(std::string("x") + "n" + "x" + "9yx");
  const std::filesystem::path dir = session->dir.path();
  // Comes after Start, which makes the directory, and before Run, which opens the files in it.
  LeaveRouteImportCutShort(dir);
  EXPECT_EQ(Run(), 0);
  const auto notice = ScreensWith(10, 10, "A change of the waypoint files was cut short");
  ASSERT_EQ(notice.size(), 1u);
  EXPECT_EQ(notice[0].TextAt(34, 1, 11), "PLEASE NOTE");
  EXPECT_EQ(MainMenuCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / kWptJournalName));
  EXPECT_EQ(session->prog->routings.StoredRoutingCount(), 0) << "the routings as they were before the change";
  // A second store reads the files from disk after the run has quit, so the check does not rest on
  // what the program held in memory.
  Store store(dir);
  WaypointFiles wpt;
  OpenWaypointFiles(store, wpt, dir);
  WaypointRec rec;
  std::int32_t ref = 0;
  EXPECT_FALSE(FindWaypoint(wpt, "KSEZ", rec, ref));
  // The header counts as a record, so 1 means that no waypoint is stored.
  EXPECT_EQ(RecordCount(wpt.WptFile), 1) << "the record it added is gone";
  CloseWptFiles(wpt);
}

// A journal that cannot be played back is told and ends the program, the files untouched.
TEST_F(ShellTest, AJournalThatCannotBePlayedBackEndsTheStart) {
  Start("xn");
  const std::filesystem::path dir = session->dir.path();
  std::ofstream(dir / kWptJournalName, std::ios::binary) << "not a journal, but long enough for a header";
  std::ifstream data_file(dir / kWptDataFileName, std::ios::binary);
  // Taken before the run for the comparison at the end. The extra parentheses keep the line from
  // being read as a function declaration.
  const std::string data((std::istreambuf_iterator<char>(data_file)), {});
  EXPECT_EQ(Run(), 1);
  const auto notice = ScreensWith(10, 8, "The journal of a change of the waypoint files cannot be played back:");
  ASSERT_EQ(notice.size(), 1u);
  EXPECT_EQ(notice[0].TextAt(10, 10, 16), "WPTFILES.JOURNAL");
  EXPECT_EQ(MainMenuCount(), 0);
  // The unreadable journal is left in place, not dropped, so its contents are still there after
  // the program has ended.
  EXPECT_TRUE(std::filesystem::exists(dir / kWptJournalName));
  std::ifstream after(dir / kWptDataFileName, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), data);
}

TEST(FatalErrorHandler, ClosesTheFilesAndTellsTheUserToRebuild) {
  testing::TempDir dir;
  testing::PrepareDataDir(dir.path());
  ScriptedTerminal term("x");
  // The mark is set first, because its absence after the handler would otherwise prove nothing.
  ASSERT_TRUE(MarkWptFilesClosedCleanly(dir.path()));
  Program prog(term, dir.path());
  OpenWptFiles(prog);
  prog.con.MoveCursor(1, 10);
  CloseFilesOnFatalError(prog);
  EXPECT_FALSE(std::filesystem::exists(dir / kWptCleanMarkName)) << "the next start walks the indexes";
  EXPECT_EQ(prog.con.TextAt(1, 10, 35), "* * *  FILES HAVE BEEN CLOSED * * *");
  EXPECT_EQ(prog.con.TextAt(1, 12, 47), "The waypoint data file may have been corrupted.");
  EXPECT_EQ(prog.con.TextAt(1, 15, 56), "and rebuild the database index by typing the letter 'i'.");
  EXPECT_EQ(term.keys_left(), 0u) << "waits for a key";
}

}  // namespace
}  // namespace aero

namespace aero {
namespace {

// The whole fatal path as the program runs it: the store's report, then the
// shell's handler with its tone, window and key, then the files closed.
TEST(FatalErrorHandler, SoundsShowsTheWindowWaitsThenClosesTheFiles) {
  testing::TempDir dir;
  testing::PrepareDataDir(dir.path());
  // Two keys are needed and the third is spare. A wait too many would use it up and show in the
  // count below.
  ScriptedTerminal term("xyz");
  Program prog(term, dir.path());
  // Single-digit values show that the report writes the time and date without leading zeros.
  term.now = DateTime{2026, 3, 7, 9, 5, 2};
  prog.store.clock = [&prog] { return prog.con.Today(); };
  prog.store.StoreFatalHandler = [&prog](const StoreFatalError& e) { ShowStoreFatalError(prog, e); };
  OpenWptFiles(prog);
  bool window_seen = false;
  term.on_key_wait = [&](const ScreenBuffer& screen) {
    if (window_seen) return;
    // The heading is 19 characters long in a field of 71, so it is centred when it begins at
    // offset (71 - 19) / 2 = 26.
    window_seen = screen.TextAt(5, 18, 71).find(" Keyed Store Error ") == 26 &&
                  screen.TextAt(8, 20, 20) == "1003: Data File crea" &&
                  screen.TextAt(22, 22, 37) == "See KEYSTORE.ERR for more information";
  };
  // Stays 0 if StoreFatal returns without throwing, and the check for 1 then fails.
  int code = 0;
  try {
    StoreOperation op(prog.store, "OpenFile");
    StoreFatal(prog.store, 1003, "WPTDATA.ASB");
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(window_seen);
  EXPECT_EQ(term.tones().front(), (ScriptedTerminal::ToneEvent{220, 0}));
  EXPECT_EQ(term.tones().at(1), (ScriptedTerminal::ToneEvent{0, 200}));
  EXPECT_EQ(term.keys_left(), 1u) << "one key for the window, one for the closing advice";
  EXPECT_FALSE(prog.wpt.WptFile.IsOpen()) << "the handler closed the waypoint files";
  std::ifstream report(dir.path() / kStoreReportFile, std::ios::binary);
  std::string first;
  // The file is read as binary and getline stops at the line feed, so the carriage return stays at
  // the end of the string compared.
  std::getline(report, first);
  EXPECT_EQ(first, "Keyed Store Fatal Error generated at  9:5:2 3/7/2026\r") << "the terminal's clock stamps the report";
}

TEST(FatalErrorHandler, SaysSoWhenTheReportCouldNotBeWritten) {
  testing::TempDir dir;
  testing::PrepareDataDir(dir.path());
  ScriptedTerminal term("xy");
  Program prog(term, dir.path());
  std::vector<ScreenBuffer> waits;
  term.on_key_wait = [&](const ScreenBuffer& screen) { waits.push_back(screen); };
  // The handler is called directly, so no report is attempted. The false in the error is what
  // tells it that none was written.
  ShowStoreFatalError(prog, StoreFatalError{4242, "4242", false});
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits[0].TextAt(8, 20, 6), "4242  ");
  EXPECT_EQ(waits[0].TextAt(20, 22, 40), "Could not create error file KEYSTORE.ERR");
}

}  // namespace
}  // namespace aero
