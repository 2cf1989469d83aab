#include "util/lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "util/terminal_text.h"

namespace aero {

namespace fs = std::filesystem;

namespace {

// A program name longer than this is cut in a message.
constexpr std::size_t kNameShown = 64;
// Of a command line only its first bytes are read: the name and the subcommand
// are at its start, and a command line may be megabytes long.
constexpr std::streamsize kCommandLineRead = 4096;

// The process of a line of /proc/locks, or of a "lock:" line of a descriptor's
// fdinfo, that holds (not waits for) a lock on the file of `st`; -1 when the
// line is not one, 0 when the system gives no process for it.
long HolderOnLine(const std::string& line, const struct stat& st) {
  std::istringstream in(line);
  std::string number, kind, mode, access, place;
  long pid = 0;
  if (!(in >> number)) return -1;
  if (number == "lock:" && !(in >> number)) return -1;
  if (!(in >> kind) || kind == "->") return -1;  // "->": a process waiting for the lock
  if (!(in >> mode >> access >> pid >> place)) return -1;
  unsigned maj = 0, min = 0;
  unsigned long long ino = 0;
  if (std::sscanf(place.c_str(), "%x:%x:%llu", &maj, &min, &ino) != 3) return -1;
  if (maj != major(st.st_dev) || min != minor(st.st_dev) || ino != st.st_ino) return -1;
  return pid < 0 ? 0 : pid;
}

// The process that /proc/locks names for the first lock on the file (one holder
// at a time for the exclusive locks in question); -1 when none is listed.
long ListedHolder(const struct stat& st) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (const long pid = HolderOnLine(line, st); pid >= 0) return pid;
  }
  return -1;
}

// Whether process `pid` holds the lock on the file of `st` still. /proc/locks
// keeps naming the process that took an flock lock after it has ended, while a
// child it started holds the lock on; the descriptors a process has open list
// the locks they hold in their fdinfo. When those cannot be read (a process of
// another user), a process that is there is taken for the holder.
bool StillHolds(long pid, const struct stat& st) {
  const fs::path proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  fs::directory_iterator fds(proc / "fdinfo", ec);
  if (ec) return fs::exists(proc, ec);
  for (const fs::directory_entry& fd : fds) {
    std::ifstream info(fd.path());
    std::string line;
    while (std::getline(info, line)) {
      if (line.rfind("lock:", 0) == 0 && HolderOnLine(line, st) >= 0) return true;
    }
  }
  return false;
}

std::vector<std::string> CommandLine(long pid) {
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string bytes(static_cast<std::size_t>(kCommandLineRead), '\0');
  cmdline.read(bytes.data(), kCommandLineRead);
  bytes.resize(static_cast<std::size_t>(cmdline.gcount()));
  std::vector<std::string> argv;
  std::string arg;
  for (const char c : bytes) {
    if (c == '\0') {
      argv.push_back(arg);
      arg.clear();
    } else {
      arg += c;
    }
  }
  if (!arg.empty()) argv.push_back(arg);
  return argv;
}

std::string Verb(const std::vector<std::string>& argv) {
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "import") return "is importing";
    if (a == "rebuild") return "is rebuilding the indexes";
    if (a == "check") return "is checking the files";
    if (a == "export") return "is exporting";
    if (a == "delete") return "is deleting";
    if (a == "winds") return "is at work";
  }
  return "is at work";
}

}  // namespace

std::string DescribeCommand(const std::vector<std::string>& argv, long pid) {
  const std::string process = " (process " + std::to_string(pid) + ")";
  if (argv.empty()) return "process " + std::to_string(pid);
  const std::string name = fs::path(argv[0]).filename().string();
  if (name == "aeroscribe-data") return name + " " + Verb(argv) + process;
  if (name == "aeroscribe") return "Aeroscribe is running" + process;
  if (name.size() > kNameShown) return EscapedText(name.substr(0, kNameShown)) + "..." + process;
  return EscapedText(name) + process;
}

std::string DescribeLockHolder(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  const long pid = ListedHolder(st);
  if (pid < 0) return "";
  if (pid == 0 || !StillHolds(pid, st)) return kAnotherProcess;
  return DescribeCommand(CommandLine(pid), pid);
}

}  // namespace aero
