// A process holding an exclusive lock on a directory, as another program
// holding the data directory would: its name and whether the process that
// took the lock is still there are the test's to choose.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace aero::testing {

// A process holding an exclusive lock on `dir` while it runs `sleep` under the
// program name `name`. With `creator_ends` the process that takes the lock
// starts the sleeping child and ends, so that the child holds the lock on.
// Killed when the object goes.
class LockHolderProcess {
 public:
  LockHolderProcess(const std::filesystem::path& dir, std::string name, bool creator_ends) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    creator_ = ::fork();
    if (creator_ == 0) {
      ::close(ready[0]);
      const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);  // kept open across the exec
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      pid_t holder = creator_ends ? ::fork() : ::getpid();
      if (creator_ends && holder == 0) holder = ::getpid();
      if (!creator_ends || holder != ::getpid()) {
        if (::write(ready[1], &holder, sizeof holder) != sizeof holder) ::_exit(1);
        if (creator_ends) ::_exit(0);
      }
      char seconds[] = "30";
      char* argv[] = {name.data(), seconds, nullptr};
      ::execvp("sleep", argv);
      ::_exit(127);
    }
    ::close(ready[1]);
    if (::read(ready[0], &holder_, sizeof holder_) != sizeof holder_) holder_ = -1;
    char more = 0;
    while (::read(ready[0], &more, 1) > 0) {
    }  // the end of the pipe: the holder runs `sleep` now
    ::close(ready[0]);
    if (creator_ends) ::waitpid(creator_, nullptr, 0);
  }
  ~LockHolderProcess() {
    if (holder_ > 0) ::kill(holder_, SIGKILL);
    if (holder_ == creator_) ::waitpid(creator_, nullptr, 0);
  }
  pid_t creator() const { return creator_; }
  pid_t holder() const { return holder_; }

 private:
  pid_t creator_ = -1;
  pid_t holder_ = -1;
};

}  // namespace aero::testing
