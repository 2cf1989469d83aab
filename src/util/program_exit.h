// The program ends by throwing ProgramExit, caught in main(). A whole session can
// therefore run in-process in a test, which then sees how it ended.
#pragma once

namespace aero {

struct ProgramExit {
  int code = 0;
};

}  // namespace aero
