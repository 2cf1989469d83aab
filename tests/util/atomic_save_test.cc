#include "util/atomic_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <stdexcept>

#include "support/null_device.h"
#include "support/temp_dir.h"
#include "util/textfile.h"

namespace aero {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text)) << path;
  return text;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Runs `body` in a child process and gives its wait status.
template <typename Body>
int InChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(AtomicSave, WritesTheFileAndKeepsThePreviousOneAsBak) {
  testing::TempDir dir;
  const fs::path file = dir / "ACFTDATA.ASB";
  ASSERT_TRUE(SaveFileAtomically(file, "1\r\n").ok);
  EXPECT_EQ(Contents(file), "1\r\n");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"ACFTDATA.ASB"}) << "nothing to keep on the first save";

  ASSERT_TRUE(SaveFileAtomically(file, "2\r\n").ok);
  EXPECT_EQ(Contents(file), "2\r\n");
  EXPECT_EQ(Contents(dir / "ACFTDATA.ASB.BAK"), "1\r\n");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"ACFTDATA.ASB", "ACFTDATA.ASB.BAK"})) << "no temporary left";

  ASSERT_TRUE(SaveFileAtomically(file, "3\r\n").ok);
  EXPECT_EQ(Contents(BackupPathFor(file)), "2\r\n");  // the backup is the file just replaced
}

TEST(AtomicSave, BlockedBackupFailsWithoutTouchingTheFile) {
  testing::TempDir dir;
  const fs::path file = dir / "FPDATA.ASB";
  ASSERT_TRUE(SaveFileAtomically(file, "old\r\n").ok);
  fs::create_directories(BackupPathFor(file) / "inside");  // a directory cannot be renamed over

  SaveResult result = SaveFileAtomically(file, "new\r\n");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find("FPDATA.ASB.BAK"), std::string::npos) << result.reason;
  EXPECT_EQ(Contents(file), "old\r\n");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"FPDATA.ASB", "FPDATA.ASB.BAK"}));
}

TEST(AtomicSave, MissingDirectoryIsAFailureNotACrash) {
  testing::TempDir dir;
  SaveResult result = SaveFileAtomically(dir / "gone" / "ACFTDATA.ASB", "0\r\n");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find("No such file or directory"), std::string::npos) << result.reason;
}

// A file-size limit cuts the first write short and refuses the next: the save
// must say so (with SIGXFSZ ignored, as the program does) and leave no trace.
TEST(AtomicSave, WriteCutShortByAFileSizeLimitFailsAndKeepsTheOldFile) {
  testing::TempDir dir;
  const fs::path file = dir / "ACFTDATA.ASB";
  ASSERT_TRUE(SaveFileAtomically(file, "0\r\n").ok);
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {300, 300};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    SaveResult result = SaveFileAtomically(file, std::string(1000, 'x'));
    const bool told = !result.ok && result.reason == "cannot write ACFTDATA.ASB: File too large";
    ::_exit(told ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure is reported with its reason";
  EXPECT_EQ(Contents(file), "0\r\n");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"ACFTDATA.ASB"});
}

// A content written in pieces is the file only once it is whole: a writer that
// fails half-way (a piece refused by the file-size limit, or a throw while
// it makes the next piece) leaves the old file and no temporary, and the pieces
// of one that finishes are the file in their order.
TEST(AtomicSave, PiecesBecomeTheFileOnlyWhenAllAreWritten) {
  testing::TempDir dir;
  const fs::path file = dir / "out.csv";
  ASSERT_TRUE(SaveFileAtomically(file, "old\n").ok);
  const auto pieces = [](int count, bool throw_after) {
    return [count, throw_after](const PieceSink& put) {
      for (int i = 0; i < count; ++i) {
        if (!put(std::string(100, static_cast<char>('a' + i)))) return false;
      }
      if (throw_after) throw std::runtime_error("the source cannot be read");
      return true;
    };
  };
  EXPECT_THROW(SaveFileAtomicallyInPieces(file, pieces(3, true)), std::runtime_error);
  EXPECT_EQ(Contents(file), "old\n");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"out.csv"});

  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {250, 250};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const SaveResult result = SaveFileAtomicallyInPieces(file, pieces(5, false));
    ::_exit(!result.ok && result.reason == "cannot write out.csv: File too large" ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure is reported with its reason";
  EXPECT_EQ(Contents(file), "old\n");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"out.csv"});

  ASSERT_TRUE(SaveFileAtomicallyInPieces(file, pieces(3, false)).ok);
  EXPECT_EQ(Contents(file), std::string(100, 'a') + std::string(100, 'b') + std::string(100, 'c'));
  EXPECT_EQ(Contents(BackupPathFor(file)), "old\n");
}

TEST(AtomicSave, PlantedLinksAtTheTemporaryNamesAreNeverFollowed) {
  testing::TempDir dir;
  const fs::path file = dir / "ACFTDATA.ASB";
  ASSERT_TRUE(SaveFileAtomically(file, "old\r\n").ok);
  { std::ofstream(dir / "victim") << "precious"; }
  fs::create_symlink(dir / "victim", dir / "ACFTDATA.ASB.tmp");
  fs::create_symlink(dir / "victim", dir / "ACFTDATA.ASB.tmp-AAAAAA");
  fs::create_symlink(dir / "victim", dir / "ACFTDATA.ASB.BAK.tmp-BBBBBB");
  fs::create_symlink("ACFTDATA.ASB", dir / "ACFTDATA.ASB.BAK");  // would make the backup the new file

  ASSERT_TRUE(SaveFileAtomically(file, "new\r\n").ok);
  EXPECT_FALSE(fs::is_symlink(BackupPathFor(file))) << "a link at the backup's name is replaced";
  EXPECT_EQ(Contents(dir / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(Contents(file), "new\r\n");
  EXPECT_EQ(Contents(BackupPathFor(file)), "old\r\n");
  // The planted links are removed as temporaries of a killed save; the target stays.
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"ACFTDATA.ASB", "ACFTDATA.ASB.BAK", "victim"}));
}

TEST(AtomicSave, KeepsTheModeOfTheFileItReplaces) {
  testing::TempDir dir;
  const fs::path file = dir / "ACWTBAL.ASB";
  ASSERT_TRUE(SaveFileAtomically(file, "0\r\n").ok);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(file), 0644 & ~mask) << "a new file as the umask allows";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(SaveFileAtomically(file, "1\r\n").ok);
  EXPECT_EQ(ModeOf(file), 0600u);
  if (::geteuid() == 0) {  // root saving a pilot's file leaves it the pilot's
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(SaveFileAtomically(file, "2\r\n").ok);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
  }
}

// A pilot keeping the tables elsewhere: the file the link names is saved (with
// its backup beside it), and the data directory keeps the link.
TEST(AtomicSave, DataFileThatIsALinkIsSavedThroughItsTarget) {
  testing::TempDir dir;
  fs::create_directories(dir / "data" / "tables");
  const fs::path real = dir / "data" / "tables" / "ACFTDATA.ASB";
  ASSERT_TRUE(SaveFileAtomically(real, "old\r\n").ok);
  fs::create_symlink("tables/ACFTDATA.ASB", dir / "data" / "ACFTDATA.ASB");  // relative, as ln -s makes it

  ASSERT_TRUE(SaveFileAtomically(dir / "data" / "ACFTDATA.ASB", "new\r\n").ok);
  EXPECT_TRUE(fs::is_symlink(dir / "data" / "ACFTDATA.ASB"));
  EXPECT_EQ(Contents(real), "new\r\n");
  EXPECT_EQ(Contents(BackupPathFor(real)), "old\r\n");
  EXPECT_EQ(Names(dir / "data"), (std::set<std::string>{"ACFTDATA.ASB", "tables"}));

  fs::create_symlink("loop", dir / "loop");
  SaveResult loop = SaveFileAtomically(dir / "loop", "x");
  EXPECT_FALSE(loop.ok);
  EXPECT_NE(loop.reason.find("Too many levels of symbolic links"), std::string::npos) << loop.reason;
}

// A target that is not a regular file is written through: a FIFO with a reader,
// a pipe reached as /dev/stdout is, a data file linked to a device. Nothing is
// renamed, replaced or backed up, so the device stays a device.
TEST(AtomicSave, DevicesFifosAndPipesAreWrittenThroughNeverReplaced) {
  testing::TempDir dir;
  const fs::path fifo = dir / "WPT.CSV";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const fs::path received = dir / "received";
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::alarm(10);  // a save that replaced the FIFO would leave this open waiting
    std::ifstream in(fifo, std::ios::binary);
    std::ofstream(received, std::ios::binary) << in.rdbuf();
    ::_exit(0);
  }
  // The reader opens the FIFO in its own time; a save before that finds no reader.
  SaveResult to_fifo{false, ""};
  for (int i = 0; i < 500 && !to_fifo.ok; ++i, ::usleep(10000)) to_fifo = SaveFileAtomically(fifo, "fifo\r\n");
  EXPECT_TRUE(to_fifo.ok) << to_fifo.reason;
  ::waitpid(reader, nullptr, 0);
  EXPECT_EQ(Contents(received), "fifo\r\n");
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const SaveResult to_pipe = SaveFileAtomically("/proc/self/fd/" + std::to_string(pipe_fds[1]), "pipe\r\n");
  ::close(pipe_fds[1]);
  EXPECT_TRUE(to_pipe.ok) << to_pipe.reason;
  char got[16] = {};
  EXPECT_EQ(::read(pipe_fds[0], got, sizeof got), 6);
  EXPECT_STREQ(got, "pipe\r\n");
  ::close(pipe_fds[0]);

  const fs::path device = testing::MakeNullDevice(dir.path());
  ASSERT_FALSE(device.empty()) << "no device can be made safely here";
  const fs::path linked = dir / "ACFTDATA.ASB";
  fs::create_symlink(device, linked);
  for (const fs::path& target : {device, linked}) {
    const SaveResult to_device = SaveFileAtomically(target, "device\r\n");
    EXPECT_TRUE(to_device.ok) << to_device.reason;
  }
  EXPECT_EQ(fs::read_symlink(linked), device);
  EXPECT_EQ(fs::status(device).type(), fs::file_type::character);

  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"WPT.CSV", "received", "ACFTDATA.ASB", "null"}));
}

// A FIFO that nothing reads is a failure at once, not a save that never ends.
TEST(AtomicSave, FifoWithoutAReaderFailsAndStaysAFifo) {
  testing::TempDir dir;
  const fs::path fifo = dir / "FPDATA.ASB";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const SaveResult r = SaveFileAtomically(fifo, "1\r\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("nothing reads the pipe"), std::string::npos) << r.reason;
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"FPDATA.ASB"});
}

// A save killed after each of its steps: the file is whole (old or new), a
// backup is there all along, and the next save clears what the killed one left.
TEST(AtomicSave, KilledBetweenStepsLeavesAWholeFileAndABackup) {
  const struct {
    SaveStep step;
    const char* file_after;
    const char* bak_after;
  } cases[] = {
      {SaveStep::kTemporaryWritten, "2\r\n", "1\r\n"},
      {SaveStep::kBackupPrepared, "2\r\n", "1\r\n"},
      {SaveStep::kBackupReplaced, "2\r\n", "2\r\n"},
      {SaveStep::kFileReplaced, "3\r\n", "2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    testing::TempDir dir;
    const fs::path file = dir / "FPDATA.ASB";
    ASSERT_TRUE(SaveFileAtomically(file, "1\r\n").ok);
    ASSERT_TRUE(SaveFileAtomically(file, "2\r\n").ok);
    const int status = InChild([&] {
      SaveFileAtomically(file, "3\r\n", [&](SaveStep s) {
        if (s == c.step) ::kill(::getpid(), SIGKILL);
      });
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Contents(file), c.file_after);
    EXPECT_EQ(Contents(BackupPathFor(file)), c.bak_after);

    ASSERT_TRUE(SaveFileAtomically(file, "4\r\n").ok);
    EXPECT_EQ(Contents(BackupPathFor(file)), c.file_after);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"FPDATA.ASB", "FPDATA.ASB.BAK"}));
  }
}

}  // namespace
}  // namespace aero
