#include "print/handover.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "util/fd.h"

extern char** environ;

namespace aero {

PrinterSetting PrinterSettingFromEnvironment() {
  PrinterSetting setting;
  if (const char* name = std::getenv("AEROSCRIBE_PRINTER")) setting.cups_printer = name;
  if (const char* raw = std::getenv("AEROSCRIBE_PRINTER_RAW")) {
    const std::string value = raw;
    setting.raw = value == "1" || value == "yes" || value == "YES" || value == "Yes";
  }
  return setting;
}

namespace {

std::string Reason(int err) { return std::strerror(err); }

// Reads what is in the pipe now, without waiting; false once it has ended.
bool DrainPipe(int fd, std::string& said) {
  std::array<char, 512> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      if (said.size() < 4096) said.append(buffer.data(), static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

// A program started in a process group of its own; going out of scope ends the
// group (the program and whatever it started) unless the program has been reaped.
class ChildGroup {
 public:
  explicit ChildGroup(pid_t pid) : pid_(pid) {}
  ~ChildGroup() {
    if (pid_ > 0) Stop();
  }
  ChildGroup(const ChildGroup&) = delete;
  ChildGroup& operator=(const ChildGroup&) = delete;

  // True, with the wait status, once the program has ended.
  bool Ended(int& status) {
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r != pid_ && !(r < 0 && errno == ECHILD)) return false;
    pid_ = -1;
    return true;
  }
  // SIGTERM to the group, a moment to go, then SIGKILL; the program is reaped.
  void Stop() {
    ::kill(-pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 20; ++i) {
      if (Ended(status)) return;
      ::usleep(25000);
    }
    ::kill(-pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

// Why a program that ended with `status` failed, "" when it succeeded.
std::string FailureOf(const std::string& program, int status, std::string said) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  said = said.substr(0, said.find('\n'));
  if (!said.empty()) return said;
  // execvp failing in the child shows as exit code 127.
  if (WIFEXITED(status)) return program + " ended with code " + std::to_string(WEXITSTATUS(status));
  return program + " was stopped by signal " + std::to_string(WTERMSIG(status));
}

// Starts `args` without a shell in a process group of its own, its standard
// input and output on /dev/null and its stderr into `stderr_fd`. Returns 0 with
// the pid, or the errno of the failure.
int StartInOwnGroup(const std::vector<std::string>& args, int stderr_fd, pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, stderr_fd, STDERR_FILENO);
  // The data files stay ours: lp gets no descriptor beyond the three.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

// Runs `args` without a shell, its output kept from the screen; returns "" when
// it ended with code 0, else what went wrong (the first line it wrote on stderr).
// The wait ends when the program does, not when its stderr closes (a child it
// left behind may hold that open), and at the setting's time limit or Esc.
std::string RunProgram(const std::vector<std::string>& args, const PrinterSetting& setting) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return "cannot start " + args[0] + ": " + Reason(errno);
  UniqueFd read_end(pipe_fds[0]);
  UniqueFd write_end(pipe_fds[1]);
  pid_t pid = 0;
  const int spawned = StartInOwnGroup(args, write_end.Get(), pid);
  write_end.Reset();
  if (spawned != 0) return "cannot start " + args[0] + ": " + Reason(spawned);

  ChildGroup child(pid);
  constexpr int kSliceMs = 100;
  std::string said;
  bool pipe_open = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(setting.lp_time_limit_ms);
  for (;;) {
    if (pipe_open) pipe_open = DrainPipe(read_end.Get(), said);
    int status = 0;
    if (child.Ended(status)) {
      if (pipe_open) DrainPipe(read_end.Get(), said);
      return FailureOf(args[0], status, said);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      child.Stop();
      return args[0] + " did not finish within " + std::to_string(setting.lp_time_limit_ms / 1000) + " seconds";
    }
    if (setting.esc_within) {
      if (setting.esc_within(kSliceMs)) {
        child.Stop();
        return "the hand-over was stopped with Esc";
      }
    } else {
      pollfd wake{read_end.Get(), POLLIN, 0};
      ::poll(&wake, pipe_open ? 1 : 0, kSliceMs);
    }
  }
}

}  // namespace

std::string HandToPrinter(const PrinterSetting& setting, const std::filesystem::path& file, const std::string& title) {
  std::vector<std::string> args = {setting.lp_command, "-d", setting.cups_printer, "-t", title};
  if (setting.raw) {
    args.push_back("-o");
    args.push_back("raw");
  }
  args.push_back(file.string());
  return RunProgram(args, setting);
}

}  // namespace aero
