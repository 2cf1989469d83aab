#include "util/lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace aero {

namespace {

// The process of the first lock that /proc/locks lists for the file (one
// holder at a time for the exclusive locks in question), or 0.
long HolderPid(const struct stat& st) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string number, kind, mode, access, place;
    long pid = 0;
    if (!(in >> number >> kind)) continue;
    if (kind == "->") continue;  // a process waiting for the lock, not holding it
    if (!(in >> mode >> access >> pid >> place)) continue;
    unsigned maj = 0, min = 0;
    unsigned long long ino = 0;
    if (std::sscanf(place.c_str(), "%x:%x:%llu", &maj, &min, &ino) != 3) continue;
    if (maj == major(st.st_dev) && min == minor(st.st_dev) && ino == st.st_ino) return pid;
  }
  return 0;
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
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  if (name == "aeroscribe-data") return name + " " + Verb(argv) + process;
  if (name == "aeroscribe") return "Aeroscribe is running" + process;
  return name + process;
}

std::string DescribeLockHolder(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  const long pid = HolderPid(st);
  if (pid <= 0) return "";
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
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
  return DescribeCommand(argv, pid);
}

}  // namespace aero
