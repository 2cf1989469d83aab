// The real program started on things that are not a data directory or not data
// files: each is named with its cause before the screen starts, and the program
// neither hangs (a pipe), nor reads without end (a device), nor ends in the
// store's fatal window (a directory).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_session.h"
#include "support/data_dir.h"
#include "support/session.h"
#include "support/temp_dir.h"

namespace aero {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TmuxSession;

// Standard error and exit code of the program run with `args`, without a terminal.
std::pair<std::string, int> RunWithArgs(const std::string& args) {
  std::string out;
  FILE* pipe = popen(("'" + std::string(AERO_BINARY) + "' " + args + " 2>&1 </dev/null").c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(HostileStartEndToEnd, DataDirectoryArgumentThatIsNoDirectoryIsNamedForWhatItIs) {
  TempDir dir;
  const fs::path file = dir / "plain";
  std::ofstream(file) << "x";
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {(dir / "missing").string(), " does not exist"},
      {file.string(), " is not a directory"},
      {(file / "below").string(), ": Not a directory"},
      {"", "is given as an empty name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto [out, code] = RunWithArgs("--data-dir '" + c.path + "'");
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("aeroscribe: the data directory " + c.path + c.says + "\n"), std::string::npos) << out;
  }
}

TEST(HostileStartEndToEnd, DataFileThatIsNotAFileIsRefusedBeforeAnythingIsOpened) {
  const struct {
    const char* what;
    const char* name;
    void (*make)(const fs::path& at);
    const char* says;
  } cases[] = {
      {"directory as index", "WPTID.ASB", [](const fs::path& at) { fs::create_directory(at); },
       ": it is a directory, not a file"},
      {"pipe as data file", "WPTDATA.ASB", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       ": it is a device, a pipe or a socket, not a file"},
      {"pipe as table", "ACWTBAL.ASB", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       ": it is a device, a pipe or a socket, not a file"},
      {"link to an endless device", "ACFTDATA.ASB", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
       ": it is a device, a pipe or a socket, not a file"},
      {"link to nowhere", "FPDATA.ASB", [](const fs::path& at) { fs::create_symlink("gone/FPDATA.ASB", at); },
       ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::PrepareDataDir(dir.path());
    const fs::path at = dir / c.name;
    fs::remove(at);
    c.make(at);
    TmuxSession tmux(dir.path(), 160, 25);
    EXPECT_EQ(tmux.WaitForExit(), 1) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find(fs::canonical(dir.path()).string() + "/" + c.name + c.says), std::string::npos)
        << tmux.Screen();
    EXPECT_TRUE(tmux.TerminalRestored()) << tmux.Screen();
    EXPECT_FALSE(fs::exists(dir / "KEYSTORE.ERR"));
  }
}

}  // namespace
}  // namespace aero
