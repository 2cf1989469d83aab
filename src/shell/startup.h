// Program entry: start values, the two title screens with the loading of every
// data file, then the main menu. Ends only by throwing ProgramExit.
#pragma once

namespace aero {

struct Program;

[[noreturn]] void Main(Program& prog);
void ShowTitleAndLoad(Program& prog);

}  // namespace aero
