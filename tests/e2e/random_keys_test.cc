// 100,000 random keys through the whole program at full speed (the scripted
// terminal's clock does not wait out the alarm's pauses): printable characters,
// control keys, Esc and every function and cursor key, weighted so that the
// menus' digits and Enter lead into every screen. Nothing but the program's own
// exit may escape, and every file it saved must load back without a problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "aircraft/aircraft_file.h"
#include "routes/routings_file.h"
#include "support/session.h"
#include "util/textfile.h"
#include "waypoints/wpt_check.h"
#include "weightbalance/wb_file.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

constexpr int kTotalKeys = 100000;
constexpr int kKeysPerSession = 4000;

// One key as the scripted terminal's script writes it.
std::string RandomKey(std::mt19937& random) {
  static const std::vector<std::string> kSpecial = {
      "{Up}", "{Down}", "{Left}", "{Right}", "{PgUp}", "{PgDn}", "{Home}", "{End}", "{Ins}", "{Del}", "{F1}",
      "{F2}", "{F3}", "{F4}", "{F5}", "{F6}", "{F7}", "{F8}", "{F9}", "{F10}"};
  static const std::vector<std::string> kControl = {"{BS}", "{Del127}", "{CtrlX}", "{Tab}", "\x13", "\x11",
                                                     "\x01", "\x04", "\x1a", "\n"};
  static const std::string kAnswers = "yYnNsSiI";
  const int pick = std::uniform_int_distribution<int>(0, 99)(random);
  auto one_of = [&random](const auto& set) {
    return set[std::uniform_int_distribution<std::size_t>(0, set.size() - 1)(random)];
  };
  if (pick < 30) return std::string(1, static_cast<char>('0' + pick % 10));
  if (pick < 45) return "\r";
  if (pick < 52) return "{Esc}";
  if (pick < 62) return std::string(1, one_of(kAnswers));
  if (pick < 80) return std::string(1, static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random)));
  if (pick < 90) return one_of(kSpecial);
  return one_of(kControl);
}

// What a load of the saved files would report; empty when all is well.
std::vector<std::string> ProblemsOfSavedFiles(const fs::path& dir) {
  std::vector<std::string> problems;
  auto add = [&problems](const std::string& file, const TableReadReport& report) {
    for (const std::string& p : report.problems) problems.push_back(file + ": " + p);
  };
  std::string content;
  if (ReadWholeFile(dir / kAircraftFileName, content)) {
    AircraftTable table;
    add(kAircraftFileName, ParseAircraftFile(content, table));
  }
  if (ReadWholeFile(dir / kWbFileName, content)) {
    WbTable table;
    add(kWbFileName, ParseWbFile(content, table));
  }
  if (ReadWholeFile(dir / kRoutingFileName, content)) {
    StoredRoutings table;
    add(kRoutingFileName, ParseRoutingFile(content, table));
  }
  for (const CheckFinding& finding : CheckWaypointDatabase(dir)) problems.push_back(FindingText(finding));
  return problems;
}

TEST(RandomKeys, HundredThousandKeysEndOnlyInTheProgramsOwnExitAndLeaveSoundFiles) {
  testing::TempDir dir;
  for (const char* name : {"ACFTDATA.ASB", "ACWTBAL.ASB", "WPTDATA.ASB", "WPTID.ASB", "WPTNAME.ASB"}) {
    fs::copy_file(fs::path(AERO_SOURCE_DIR) / "data" / "sample" / name, dir / name);
  }
  std::mt19937 random(20261223);
  std::set<std::string> titles;
  int fed = 0, sessions = 0, quits = 0;
  while (fed < kTotalKeys) {
    ScriptedTerminal term;
    for (int k = 0; k < kKeysPerSession; ++k) term.Feed(RandomKey(random));
    term.on_key_wait = [&titles](const ScreenBuffer& s) { titles.insert(s.RowText(1)); };
    Program prog(term, dir.path());
    try {
      Main(prog);
      ADD_FAILURE() << "Main returned";
    } catch (const ProgramExit& exit) {
      ASSERT_EQ(exit.code, 0) << "session " << sessions << " ended by a fatal error";
      ++quits;
    } catch (const ScriptExhausted&) {
      // Stopped at a key wait, as by a signal: the waypoint files are closed as then.
      CloseWptFiles(prog.wpt);
    }
    fed += kKeysPerSession - static_cast<int>(term.keys_left());
    ++sessions;
    const std::vector<std::string> problems = ProblemsOfSavedFiles(dir.path());
    ASSERT_TRUE(problems.empty()) << "after session " << sessions << ": " << problems.front();
  }
  // The keys reached far into the program, not only its first screens.
  for (const char* title : {"Aircraft Selection", "Loading Summary", "Add or Change Aircraft", "Delete an Aircraft",
                            "Weight and Balance Calculations", "Add Waypoints", "Change a Waypoint",
                            "Rebuilding Index", "Print Waypoints", "Quit Aeroscribe and Return to DOS"}) {
    bool seen = false;
    for (const std::string& t : titles) seen = seen || t.find(title) != std::string::npos;
    EXPECT_TRUE(seen) << title;
  }
  std::printf("%d keys in %d sessions (%d quit), %zu different headings\n", fed, sessions, quits, titles.size());
}

}  // namespace
}  // namespace aero
