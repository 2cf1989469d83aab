// Text from data files on its way to the terminal. A file may hold anything, an
// escape sequence too, which a terminal would obey (clear the screen, retitle the
// window, remap keys): every control character is shown as \xNN instead.
#pragma once

#include <string>
#include <string_view>

namespace aero {

// `text` with C0 and C1 control characters, DEL and bytes that are not valid
// UTF-8 written as \xNN; the rest as it stands.
std::string EscapedText(std::string_view text);

}  // namespace aero
