// Start-up under conditions that are no damage: a second copy on the same data
// directory, a directory or files the user may not write, an index whose header
// is damaged. Each gets its own message; none ends in the store's fatal window.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "e2e/tmux_session.h"
#include "store/coding.h"
#include "store/keyindex.h"
#include "support/lock_holder_process.h"
#include "support/data_dir.h"
#include "support/session.h"
#include "support/temp_dir.h"
#include "util/fd.h"
#include "util/textfile.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TmuxSession;

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

std::string Bytes(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

TEST(StartupEndToEnd, SecondCopyOnTheSameDirectoryIsToldItIsInUse) {
  TempDir dir;
  testing::PrepareDataDir(dir.path());
  // The holder is named: the first copy, then this test process itself.
  const std::string line =
      "aeroscribe: the data directory " + fs::canonical(dir.path()).string() + " is in use: Aeroscribe is running (process ";
  {
    TmuxSession first(dir.path());
    testing::ReachMainMenu(first);
    TmuxSession second(dir.path(), 120, 25);
    EXPECT_EQ(second.WaitForExit(), 1);
    EXPECT_NE(second.Screen().find(line), std::string::npos) << second.Screen();
    EXPECT_TRUE(second.TerminalRestored()) << second.Screen();
    testing::QuitFromMainMenu(first);
  }
  {
    // A program that holds the store's lock on the data file (the data tool at work).
    UniqueFd held(::open((dir / "WPTDATA.ASB").c_str(), O_RDONLY));
    ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
    TmuxSession tmux(dir.path(), 120, 25);
    EXPECT_EQ(tmux.WaitForExit(), 1);
    EXPECT_NE(tmux.Screen().find("is in use: test_e2e (process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << tmux.Screen();
  }
  EXPECT_FALSE(fs::exists(dir / "KEYSTORE.ERR")) << "no error report";
}

// Another program holding the directory, under a name of escape sequences:
// the refusal shows the name escaped, and the terminal obeys none of them (the
// screen is not cleared, the window not retitled).
TEST(StartupEndToEnd, AHoldersNameOfEscapeSequencesIsShownEscaped) {
  TempDir dir;
  testing::PrepareDataDir(dir.path());
  const testing::LockHolderProcess holder(dir.path(), "\x1b]0;PWNED\x07\x1b[2J\x1b[31mEVIL", false);
  ASSERT_GT(holder.holder(), 0);
  TmuxSession tmux(dir.path(), 200, 25);  // the line whole, unwrapped
  EXPECT_EQ(tmux.WaitForExit(), 1);
  EXPECT_NE(tmux.Screen().find("aeroscribe: the data directory " + fs::canonical(dir.path()).string() +
                               " is in use: \\x1B]0;PWNED\\x07\\x1B[2J\\x1B[31mEVIL (process " +
                               std::to_string(holder.holder()) + ")"),
            std::string::npos)
      << tmux.Screen();
}

// As a user without write access: root is made the unprivileged user "nobody",
// for whom the permission bits count.
TEST(StartupEndToEnd, DirectoryOrFilesThatCannotBeWrittenAreNamedBeforeAnythingIsOpened) {
  const std::string launcher = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups --" : "";
  const struct {
    const char* what;
    fs::perms dir_perms;
    fs::perms file_perms;
    std::string (*line)(const fs::path& dir);
  } cases[] = {
      {"read-only directory", fs::perms(0555), fs::perms(0644),
       [](const fs::path& d) { return "aeroscribe: cannot write in the data directory " + d.string() + ": Permission denied"; }},
      {"read-only files", fs::perms(0777), fs::perms(0444),
       [](const fs::path& d) { return "aeroscribe: cannot write " + (d / "ACFTDATA.ASB").string() + ": Permission denied"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::PrepareDataDir(dir.path());
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::permissions(entry.path(), c.file_perms);
    fs::permissions(dir.path(), c.dir_perms);
    const std::set<std::string> before = Names(dir.path());
    {
      TmuxSession tmux(dir.path(), 120, 25, AERO_BINARY, "tmux-256color", launcher);
      EXPECT_EQ(tmux.WaitForExit(), 1);
      EXPECT_NE(tmux.Screen().find(c.line(fs::canonical(dir.path()))), std::string::npos) << tmux.Screen();
    }
    EXPECT_EQ(Names(dir.path()), before) << "nothing made, no error report";
    fs::permissions(dir.path(), fs::perms(0755));
  }
}

// The header of an index of another page size, and an index cut inside its
// header: each is kept aside under a name not yet taken, a new empty index takes
// its place with the rebuild notice, and the waypoint data file is not touched.
TEST(StartupEndToEnd, DamagedIndexHeaderIsKeptAsideAndTheIndexMadeAnew) {
  testing::ProgramSession session("xxx" "9" "y" "x");
  const fs::path dir = session.dir.path();
  testing::PrepareDataDir(dir);
  std::string id = Bytes(dir / "WPTID.ASB");
  PutU16(reinterpret_cast<std::uint8_t*>(&id[file_header::kRecordLength]), 600);
  std::ofstream(dir / "WPTID.ASB", std::ios::binary) << id;
  std::ofstream(dir / "WPTID.ASB.DAMAGED", std::ios::binary) << "an earlier one";
  fs::resize_file(dir / "WPTNAME.ASB", 10);
  const std::string name = Bytes(dir / "WPTNAME.ASB");
  const std::string data = Bytes(dir / "WPTDATA.ASB");

  std::string notice;
  session.term.on_key_wait = [&notice](const ScreenBuffer& s) {
    if (s.RowText(1).find("PLEASE NOTE") == std::string::npos) return;
    for (int row = 10; row <= 15; ++row) notice += s.RowText(row) + "\n";
  };
  EXPECT_EQ(session.Run(), 0);
  EXPECT_NE(notice.find("New index files have been created and will have to be rebuilt."), std::string::npos) << notice;
  EXPECT_NE(notice.find("The damaged WPTID.ASB was kept as WPTID.ASB.DAMAGED.2."), std::string::npos) << notice;
  EXPECT_NE(notice.find("The damaged WPTNAME.ASB was kept as WPTNAME.ASB.DAMAGED."), std::string::npos) << notice;

  EXPECT_EQ(Bytes(dir / "WPTID.ASB.DAMAGED"), "an earlier one") << "an earlier one is never replaced";
  EXPECT_EQ(Bytes(dir / "WPTID.ASB.DAMAGED.2"), id);
  EXPECT_EQ(Bytes(dir / "WPTNAME.ASB.DAMAGED"), name);
  EXPECT_EQ(Bytes(dir / "WPTDATA.ASB"), data);
  EXPECT_EQ(ProbeIndexHeader(dir / "WPTID.ASB", 5), IndexHeader::kSound);
  EXPECT_EQ(ProbeIndexHeader(dir / "WPTNAME.ASB", 5), IndexHeader::kSound);
  EXPECT_FALSE(fs::exists(dir / "KEYSTORE.ERR"));
}

}  // namespace
}  // namespace aero
