// Start-up of the waypoint files and the rules every writer keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "console/scripted_terminal.h"
#include "shell/fatal_screen.h"
#include "app/program.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "util/program_exit.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_rebuild.h"

namespace aero::testing {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct WptFilesTest : ::testing::Test {
  // Opens the files in a fresh Program with `keys`; true if the notice was shown.
  bool Start(const std::string& keys = {}) {
    CloseWptFiles(prog->wpt);
    prog.reset();
    term = std::make_unique<ScriptedTerminal>(keys);
    prog = std::make_unique<Program>(*term, dir.path());
    bool notice = false;
    term->on_key_wait = [&notice](const ScreenBuffer& s) { notice = notice || s.TextAt(34, 1, 11) == "PLEASE NOTE"; };
    OpenWptFiles(*prog);
    term->on_key_wait = nullptr;
    return notice;
  }

  // Adds a waypoint the way the maintenance screens and route entry do.
  std::int32_t AddWaypointKeyed(const std::string& ident, const std::string& name) {
    WaypointRec rec;
    rec.Ident = ident;
    rec.Name = name;
    std::int32_t ref = 0;
    std::string id_key = ident, name_key = name;
    AddWaypoint(prog->wpt.WptFile, ref, rec);
    EXPECT_TRUE(AddKey(prog->wpt.WptIdIndex, ref, id_key));
    EXPECT_TRUE(AddKey(prog->wpt.WptNameIndex, ref, name_key));
    return ref;
  }

  void DeleteWaypointKeyed(std::int32_t ref) {
    WaypointRec rec;
    GetWaypoint(prog->wpt, ref, rec);
    EXPECT_TRUE(DeleteKey(prog->wpt.WptIdIndex, ref, rec.Ident));
    EXPECT_TRUE(DeleteKey(prog->wpt.WptNameIndex, ref, rec.Name));
    DeleteRec(prog->wpt.WptFile, ref);
  }

  // The waypoint named by `ident`, if the database has it in use.
  bool Lookup(std::string ident, WaypointRec& rec) {
    std::int32_t ref = 0;
    if (!FindKey(prog->wpt.WptIdIndex, ref, ident)) return false;
    GetWaypoint(prog->wpt, ref, rec);
    return rec.Status == 0;
  }

  TempDir dir;
  std::unique_ptr<ScriptedTerminal> term = std::make_unique<ScriptedTerminal>();
  std::unique_ptr<Program> prog = std::make_unique<Program>(*term, dir.path());
};

TEST_F(WptFilesTest, FirstStartCreatesTheFilesAndShowsTheNoticeOnce) {
  EXPECT_TRUE(Start("x"));
  EXPECT_EQ(term->keys_left(), 0u);
  const std::string lines[] = {
      "New index files have been created and will have to be rebuilt.",
      "Run the program and select the waypoint update menu.  Press the",
      "letter \"i\" (without the parenthesis) to start the rebuilding sequence."};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(term->screen().TextAt(10, 10 + i, static_cast<int>(lines[i].size()) + 1), lines[i] + " ");
  }
  CloseWptFiles(prog->wpt);
  EXPECT_EQ(FileBytes(dir / "WPTDATA.ASB").size(), 64u) << "the header only";
  EXPECT_EQ(FileBytes(dir / "WPTID.ASB").size(), 565u);
  EXPECT_EQ(FileBytes(dir / "WPTNAME.ASB").size(), 565u);

  EXPECT_FALSE(Start()) << "a second start needs no key and shows nothing";
}

TEST_F(WptFilesTest, CreatingTheDataFileIsAnnounced) {
  Start("x");
  CloseWptFiles(prog->wpt);
  std::filesystem::remove(dir / "WPTDATA.ASB");
  EXPECT_FALSE(Start()) << "the indexes are there: no notice";
  EXPECT_EQ(prog->con.TextAt(27, 23, 29), "Creating new WPTDATA.ASB file");
  EXPECT_EQ(prog->con.AbsCursorRow(), 24) << "the line is ended";
  EXPECT_EQ(FileBytes(dir / "WPTDATA.ASB").size(), 64u);
}

TEST_F(WptFilesTest, MissingIndexesAreMadeEmptyAndARebuildReachesEveryRecord) {
  Start("x");
  AddWaypointKeyed("KPHX", "PHOENIX SKY");
  AddWaypointKeyed("KSDL", "SCOTTSDALE");
  const std::int32_t gone = AddWaypointKeyed("KDVT", "DEER VALLEY");
  AddWaypointKeyed("KFFZ", "FALCON FIELD");
  DeleteWaypointKeyed(gone);
  CloseWptFiles(prog->wpt);
  const std::string data = FileBytes(dir / "WPTDATA.ASB");
  std::filesystem::remove(dir / "WPTID.ASB");
  std::filesystem::remove(dir / "WPTNAME.ASB");

  EXPECT_TRUE(Start("x"));
  EXPECT_EQ(FileBytes(dir / "WPTDATA.ASB"), data) << "the data file is not touched";
  WaypointRec rec;
  EXPECT_FALSE(Lookup("KPHX", rec)) << "empty until rebuilt";

  // The rebuild: every record in use gets its two keys again.
  WaypointFiles& w = prog->wpt;
  for (std::int32_t n = 1; n < RecordCount(w.WptFile); ++n) {
    GetWaypoint(w, n, rec);
    if (rec.Status != 0) continue;
    std::string id = rec.Ident, name = rec.Name;
    AddKey(w.WptIdIndex, n, id);
    AddKey(w.WptNameIndex, n, name);
  }
  FlushWptFiles(prog->wpt);
  for (const char* ident : {"KPHX", "KSDL", "KFFZ"}) EXPECT_TRUE(Lookup(ident, rec)) << ident;
  EXPECT_FALSE(Lookup("KDVT", rec));
}

TEST_F(WptFilesTest, EqualNameKeysAreListedInRecordOrderAndCaseCounts) {
  Start("x");
  const std::int32_t sky = AddWaypointKeyed("KPHX", "PHOENIX SKY");
  AddWaypointKeyed("PXR", "Phoenix");
  const std::int32_t plain = AddWaypointKeyed("PHX", "PHOENIX");
  std::int32_t ref = 0;
  std::string key = "PHOEN";
  ASSERT_TRUE(SearchKey(prog->wpt.WptNameIndex, ref, key));
  EXPECT_EQ(ref, sky);
  ASSERT_TRUE(NextKey(prog->wpt.WptNameIndex, ref, key));
  EXPECT_EQ(ref, plain);
  ASSERT_TRUE(NextKey(prog->wpt.WptNameIndex, ref, key));
  EXPECT_EQ(key, "Phoen") << "mixed case sorts after upper case";

  DeleteWaypointKeyed(sky);
  DeleteWaypointKeyed(plain);
  key = "PHOEN";
  EXPECT_FALSE(FindKey(prog->wpt.WptNameIndex, ref, key)) << "Phoenix is not PHOEN";
}

TEST_F(WptFilesTest, FindAndPartialSearchByIdentifier) {
  Start("x");
  const std::int32_t abc = AddWaypointKeyed("ABC", "ALPHA");
  AddWaypointKeyed("ABD", "BRAVO");
  WaypointRec rec;
  ASSERT_TRUE(Lookup("ABC", rec));
  EXPECT_EQ(rec.Name, "ALPHA");
  std::int32_t ref = 0;
  std::string key = "AB";
  ASSERT_TRUE(SearchKey(prog->wpt.WptIdIndex, ref, key));
  EXPECT_EQ(key, "ABC");
  EXPECT_EQ(ref, abc);
}

TEST_F(WptFilesTest, ADeletedRecordNumberIsReusedAndItsIdentifierGone) {
  Start("x");
  AddWaypointKeyed("AAA", "ONE");
  const std::int32_t old = AddWaypointKeyed("BBB", "TWO");
  DeleteWaypointKeyed(old);
  EXPECT_EQ(AddWaypointKeyed("CCC", "THREE"), old);
  WaypointRec rec;
  EXPECT_FALSE(Lookup("BBB", rec));
  ASSERT_TRUE(Lookup("CCC", rec));
}

TEST_F(WptFilesTest, KeysAddedBeforeAFatalErrorAreClosedIntoTheFiles) {
  Start("x");
  AddWaypointKeyed("KPHX", "PHOENIX");
  int closes = 0;
  prog->store.StoreFatalHandler = [&](const StoreFatalError&) {
    ++closes;
    CloseWptFiles(prog->wpt);
  };
  WaypointRec rec;
  int code = 0;
  try {
    WaypointBytes beyond{};
    GetRec(prog->wpt.WptFile, 99, beyond);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(closes, 1);
  CloseWptFiles(prog->wpt);  // again, as Shutdown may: harmless
  EXPECT_FALSE(Start());
  EXPECT_TRUE(Lookup("KPHX", rec)) << "the index pages were written when the hook closed the files";
}

WaypointRec Named(const std::string& ident, const std::string& name) {
  WaypointRec rec;
  rec.Ident = ident;
  rec.Name = name;
  return rec;
}

// Start-up's cheap check: the name index must hold an entry for every record in
// use, and neither index a damaged page; two records of one identifier (reachable
// by name) are no reason for the notice.
TEST_F(WptFilesTest, StartUpNoticesRecordsTheIndexesDoNotReach) {
  const struct {
    const char* why;
    std::function<void(WaypointFiles&)> change;
    bool reached;
  } cases[] = {
      {"in step", [](WaypointFiles&) {}, true},
      {"a record without its keys",
       [](WaypointFiles& w) {
         std::int32_t ref = 0;
         AddWaypoint(w.WptFile, ref, Named("LOST", "Lost Field"));
       },
       false},
      {"a name entry lost",
       [](WaypointFiles& w) {
         std::int32_t ref = 1;
         std::string key = "Alpha";
         ASSERT_TRUE(DeleteKey(w.WptNameIndex, ref, key));
       },
       false},
      {"a second record of one identifier, keyed by name",
       [](WaypointFiles& w) {
         std::int32_t ref = 0;
         AddWaypoint(w.WptFile, ref, Named("AAA", "Again"));
         std::string key = "Again";
         ASSERT_TRUE(AddKey(w.WptNameIndex, ref, key));
       },
       true},
  };
  // Each damage made by the program itself outside a change, and made by
  // another program after a clean close was marked: that mark must not hide it.
  for (const bool after_clean_close : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(after_clean_close ? "after a clean close" : "in the run");
      std::filesystem::remove_all(dir.path());
      std::filesystem::create_directories(dir.path());
      Start("x");
      AddWaypointKeyed("AAA", "Alpha");
      AddWaypointKeyed("BBB", "Bravo");
      if (after_clean_close) {
        CloseWptFiles(prog->wpt);
        EXPECT_FALSE(Start()) << "the walk finds them whole";
        CloseWptFilesCleanly(*prog);
        ASSERT_TRUE(WptFilesClosedCleanly(dir.path()));
        Store other(dir.path());
        WaypointFiles files;
        OpenWaypointFiles(other, files, dir.path());
        c.change(files);
        CloseWptFiles(files);
      } else {
        c.change(prog->wpt);
      }
      CloseWptFiles(prog->wpt);
      bool notice = false;
      term = std::make_unique<ScriptedTerminal>("x");
      prog = std::make_unique<Program>(*term, dir.path());
      term->on_key_wait = [&notice](const ScreenBuffer& s) {
        notice = notice || s.TextAt(10, 10, 67) == "The index files do not reach every waypoint and have to be rebuilt.";
      };
      OpenWptFiles(*prog);
      EXPECT_EQ(notice, !c.reached) << c.why;
      EXPECT_EQ(prog->wpt.indexes_known_whole, c.reached) << c.why;
      EXPECT_EQ(WptIndexesReachEveryRecord(prog->wpt), c.reached) << c.why;
    }
  }
}

// The walk is left out only where the mark of a clean close holds. The proof: a
// lost name entry under a mark written over it (as no writer of ours does) gets
// no notice; the same files without the mark get it.
TEST_F(WptFilesTest, AStartWalksTheIndexesOnlyWhenNoCleanCloseIsMarked) {
  Start("x");
  AddWaypointKeyed("AAA", "Alpha");
  AddWaypointKeyed("BBB", "Bravo");
  std::int32_t ref = 1;
  std::string key = "Alpha";
  ASSERT_TRUE(DeleteKey(prog->wpt.WptNameIndex, ref, key));
  CloseWptFiles(prog->wpt);
  ASSERT_TRUE(MarkWptFilesClosedCleanly(dir.path()));
  EXPECT_FALSE(Start()) << "the mark is trusted: no walk";
  EXPECT_TRUE(prog->wpt.indexes_known_whole);
  CloseWptFiles(prog->wpt);
  RemoveWptCleanMark(dir.path());
  EXPECT_TRUE(Start("x")) << "walked, and the lost entry found";
  EXPECT_FALSE(prog->wpt.indexes_known_whole);
}

// A clean close marks only indexes known whole: after a start that found them
// short, the next start walks (and tells) again, until they are rebuilt.
TEST_F(WptFilesTest, ACleanCloseMarksTheFilesOnlyWhenTheirIndexesAreKnownWhole) {
  Start("x");
  AddWaypointKeyed("AAA", "Alpha");
  std::int32_t ref = 0;
  AddWaypoint(prog->wpt.WptFile, ref, Named("LOST", "Lost Field"));
  CloseWptFiles(prog->wpt);
  EXPECT_TRUE(Start("x"));
  CloseWptFilesCleanly(*prog);
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path()));
  EXPECT_TRUE(Start("x")) << "told again";

  ReplaceWptIndexes(prog->wpt);  // the rebuild of the waypoint menu
  EXPECT_TRUE(prog->wpt.indexes_known_whole);
  CloseWptFilesCleanly(*prog);
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path()));
  EXPECT_FALSE(Start());
  WaypointRec rec;
  EXPECT_TRUE(Lookup("LOST", rec));
}

// A store failure in the run ends the trust of a clean close at once, before the
// error window waits for its key: a signal there (the window closed) ends the run
// as a quit does, and a kill leaves the files as they are; neither may leave a
// mark, or the next start would skip the walk that finds the damage. Here a page
// of the name index rots under a mark (its times unchanged, as media damage
// leaves them) and the run meets it.
TEST_F(WptFilesTest, AStoreFailureInTheRunLeavesNoMarkOfACleanClose) {
  Start("x");
  AddWaypointKeyed("AAA", "Alpha");
  AddWaypointKeyed("BBB", "Bravo");
  CloseWptFiles(prog->wpt);
  std::string name_index = FileBytes(dir / "WPTNAME.ASB");
  ASSERT_GE(name_index.size(), 2 * 565u);
  std::fill(name_index.begin() + 565, name_index.begin() + 2 * 565, '\xFF');  // the first page
  std::ofstream(dir / "WPTNAME.ASB", std::ios::binary) << name_index;
  ASSERT_TRUE(MarkWptFilesClosedCleanly(dir.path()));
  ASSERT_FALSE(Start()) << "the mark is trusted: no walk";

  prog->store.StoreFatalHandler = [this](const StoreFatalError& e) { ShowStoreFatalError(*prog, e); };
  bool marked_at_the_window = true;
  term->on_key_wait = [&](const ScreenBuffer&) { marked_at_the_window = WptFilesClosedCleanly(dir.path()); };
  std::int32_t ref = 0;
  std::string key = "Alpha";
  // No key at the window: it ends there as a signal would (main then closes the
  // files as at a quit).
  EXPECT_THROW(FindKey(prog->wpt.WptNameIndex, ref, key), ScriptExhausted);
  EXPECT_FALSE(marked_at_the_window) << "a kill at the error window would leave the mark";
  CloseWptFilesCleanly(*prog);
  EXPECT_FALSE(WptFilesClosedCleanly(dir.path()));
  EXPECT_TRUE(Start("x")) << "the next start walks the indexes and finds the damage";
}

// The menu's rebuild puts new indexes in place by renames, outside any journal:
// a mark of a clean close stands for the old ones only and goes before the
// first rename, so that a stop between them never leaves it beside new files.
TEST_F(WptFilesTest, TheRebuildRemovesTheMarkBeforeItPutsNewIndexesInPlace) {
  Start("x");
  AddWaypointKeyed("AAA", "Alpha");
  CloseWptFiles(prog->wpt);
  ASSERT_FALSE(Start()) << "the walk finds them whole";
  CloseWptFilesCleanly(*prog);
  ASSERT_FALSE(Start());
  ASSERT_TRUE(WptFilesClosedCleanly(dir.path()));
  std::vector<bool> mark_there;
  ReplaceWptIndexes(prog->wpt, {},
                    [&](std::size_t) { mark_there.push_back(std::filesystem::exists(dir / kWptCleanMarkName)); });
  EXPECT_EQ(mark_there, std::vector<bool>(2, false));
  CloseWptFilesCleanly(*prog);
  EXPECT_TRUE(WptFilesClosedCleanly(dir.path())) << "whole again, marked again at the close";
}

}  // namespace
}  // namespace aero::testing
