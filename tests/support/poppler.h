// The standard output of a poppler tool (pdftotext, pdfinfo, pdffonts) run on a
// PDF the test made; the test fails when the tool cannot run or reports an error.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace aero {

inline std::string Poppler(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command << " failed (poppler-utils is installed by scripts/setup.sh):\n" << out;
  return out;
}

}  // namespace aero
