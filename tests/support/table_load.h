// What the start-up loaders of the three table files share in their tests: the
// screens they showed while they waited for a key, and the refusal of a file
// larger than any table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/scripted_terminal.h"
#include "console/session.h"
#include "support/temp_dir.h"

namespace aero::testing {

// Every screen the program showed while it waited for a key, as lines of text.
struct ScreenLog {
  explicit ScreenLog(ScriptedTerminal& term) {
    term.on_key_wait = [this](const ScreenBuffer& s) {
      std::string all;
      for (int row = 1; row <= 25; ++row) all += s.RowText(row) + "\n";
      screens.push_back(all);
    };
  }
  bool Showed(const std::string& text) const {
    for (const std::string& s : screens) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> screens;
};

// A table file larger than any table is (20 records are a few KB) is damage,
// told at start-up without reading the file: nothing of it is loaded, and it is
// left as it is. The file is sparse: a hole takes no disk. `load` loads `file`
// into a table of its own and returns the records it holds then.
inline void ExpectAFileLargerThanAnyTableIsDamageLeftUntouched(const char* file,
                                                                const std::function<int(Session&)>& load) {
  namespace fs = std::filesystem;
  SCOPED_TRACE(file);
  constexpr std::uintmax_t kSize = 64u << 20;
  TempDir dir;
  std::ofstream(dir / file, std::ios::binary) << "1\r\n";
  fs::resize_file(dir / file, kSize);
  ScriptedTerminal term("x");
  ScreenLog log(term);
  Session session(term, dir.path());
  EXPECT_EQ(load(session), 0);
  EXPECT_TRUE(log.Showed(std::string(file) + " is damaged..."));
  EXPECT_TRUE(log.Showed("The file is larger than 1 MB, which no file of its kind is (64 MB)."));
  EXPECT_TRUE(log.Showed("The file is left as it is until you save"));
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_EQ(fs::file_size(dir / file), kSize);
  EXPECT_FALSE(fs::exists(dir / (std::string(file) + ".BAK")));
}

}  // namespace aero::testing
