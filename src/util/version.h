// The program's version, as the title screens, the plan screen and --version show it.
#pragma once

namespace aero {

inline constexpr const char* kVersion = "4.9";

}  // namespace aero
