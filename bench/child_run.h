// What the benchmarks that run aeroscribe-data and sqlite3 as processes of
// their own share: a directory of the run's files, and a child run quietly with
// its exit code and peak memory.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace aero::bench {

// A directory of its own under the temporary one, named for the benchmark and
// the process, made at the first call.
inline const std::filesystem::path& RunDir(const std::string& benchmark) {
  static const std::filesystem::path dir = [&benchmark] {
    std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("aero-" + benchmark + "-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

struct Ran {
  int code = -1;
  long peak_kb = 0;  // the child's peak resident memory
};

// `args[0]` run with `args`, its output thrown away.
inline Ran RunQuietly(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// The benchmarks' main: they run, then the files they made go with the run.
inline int RunBenchmarksThenRemove(int argc, char** argv, const std::filesystem::path& dir) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}

}  // namespace aero::bench
