// Program entry: start values, the two title screens with the loading of every
// data file, then the main menu. Ends only by throwing ProgramExit.
#pragma once

namespace aero {

struct Program;

[[noreturn]] void Main(Program& prog);
void ShowTitleAndLoad(Program& prog);
// Plays back the journal of a change of the waypoint files cut short, with a
// notice (true when it was shown); a journal that cannot be played back is told
// and ends the program.
bool UndoCutShortChange(Program& prog);
// Opens or creates the three waypoint files at start-up; a created index is
// announced on the "PLEASE NOTE" screen, as it has to be rebuilt.
void OpenWptFiles(Program& prog);

}  // namespace aero
