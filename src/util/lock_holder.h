// Who holds a lock: a refusal that says "aeroscribe-data is importing" lets the
// pilot wait for it, where "in use" alone leaves them guessing which program to quit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace aero {

// What a holder is called when the lock is held but the process that took it
// holds it no more (it ended, and a child it started holds the lock), or when
// the system does not say which process it is.
inline constexpr const char* kAnotherProcess = "another process";

// The process holding an flock(2) lock on `path`, described for a message:
// "aeroscribe-data is importing (process 4711)", "Aeroscribe is running (process
// 4711)", another program's name and process (escaped: a command line may hold
// anything, escape sequences too), or kAnotherProcess. Empty when it cannot be
// told (no /proc, the holder gone in the meantime).
std::string DescribeLockHolder(const std::filesystem::path& path);

// The same description from a process's command line (its arguments in order).
std::string DescribeCommand(const std::vector<std::string>& argv, long pid);

}  // namespace aero
