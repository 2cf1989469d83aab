// A boxed message that the pilot must acknowledge: damaged data files found at
// start-up, saves that could not be written. The screen under the box is kept and
// put back after the key, so the box can appear over any screen.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace aero {

// Clears the screen, beeps, draws a light cyan box with the red border and writes
// the heading in light red and the lines in light green (cut to the box), waits for
// one key on "Press any key to continue....  " and restores the screen as it was.
void ShowMessageBox(Console& con, const std::string& heading, const std::vector<std::string>& lines);

// The lines of the message about a damaged data file: its first problems, what was
// loaded, and that the file stays as it is until `table` is saved.
std::vector<std::string> DamagedFileLines(const std::vector<std::string>& problems, const std::string& loaded,
                                          const std::string& table);
// The box a loader leaves on the start-up screen when its file cannot be found:
// the screen cleared, the error beep, a light cyan box from (21,9) to (right,16),
// the red border, the heading on row 10 and the advice on rows 12 to 15, all from
// column 26. No key is awaited: the start-up's own prompt keeps it on show.
void ShowMissingFileBox(Console& con, int right, std::uint8_t heading_attr, std::string_view heading,
                        std::initializer_list<std::string_view> advice);
// The box about a damaged data file: its name, its first problems, how many
// records were loaded ("1 aircraft profile was loaded.", "3 aircraft profiles
// were loaded.") and that the file stays as it is until `table` is saved.
void ShowDamagedFileBox(Console& con, const std::string& file_name, const std::vector<std::string>& problems,
                        int records_loaded, const std::string& record, const std::string& records,
                        const std::string& table);
// The lines of the message about a save that failed for `reason`.
std::vector<std::string> SaveFailureLines(const std::string& reason);

}  // namespace aero
