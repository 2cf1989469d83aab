// Screen assertions shared by the screen tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace aero::testing {

// The text at (col,row) must be `text`, every cell of it in `attr`.
inline void ExpectTextAt(const ScreenBuffer& screen, int col, int row, const std::string& text, int attr) {
  EXPECT_EQ(screen.TextAt(col, row, static_cast<int>(text.size())), text) << "at " << col << "," << row;
  for (int n = 0; n < static_cast<int>(text.size()); ++n) {
    ASSERT_EQ(screen.AttrAt(col + n, row), attr) << "attribute at " << col + n << "," << row << " of " << text;
  }
}

}  // namespace aero::testing
