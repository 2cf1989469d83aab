// A character device that discards what is written to it, made inside a test's
// own directory, so that a save that wrongly replaces its target harms only the
// test's copy and never the system's /dev/null.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

namespace aero::testing {

// `dir`/"null": a device node like /dev/null where the system allows making one
// (root), otherwise a link to /dev/null (a user who cannot replace it). Empty
// when neither is safe.
inline std::filesystem::path MakeNullDevice(const std::filesystem::path& dir) {
  const std::filesystem::path node = dir / "null";
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return node;
  if (::geteuid() == 0) return {};
  std::filesystem::create_symlink("/dev/null", node);
  return node;
}

}  // namespace aero::testing
