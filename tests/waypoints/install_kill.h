// An install of waypoint files stopped by SIGKILL once a given step is in place,
// as a power failure or a kill between its renames would stop it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "waypoints/wpt_install.h"

namespace aero::testing {

// Runs the install in a child that kills itself once step `stop` is in place.
inline void InstallKilledAfter(const std::filesystem::path& dir, const std::vector<WptInstallStep>& steps,
                               std::size_t stop) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    InstallWptFiles(dir, steps, [stop](std::size_t step) {
      if (step == stop) ::raise(SIGKILL);
    });
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the install ran to its end";
}

}  // namespace aero::testing
