// The texts of the waypoint records are CP437 bytes, as the program shows them;
// the files of other tools are UTF-8. These convert between the two.
#pragma once

#include <string>
#include <string_view>

namespace aero::tools {

// UTF-8 to CP437. A character CP437 lacks becomes '?', and so does a byte that is
// not valid UTF-8 (one character per bad byte).
std::string Utf8ToCp437(std::string_view utf8);
// CP437 to UTF-8; bytes below 128 are kept as they are.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace aero::tools
