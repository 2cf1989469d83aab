// The end of the run: closing the waypoint files, the closing notice, and the
// handler that the keyed store calls after a fatal file error.
#pragma once

namespace aero {

class Console;
struct Program;

[[noreturn]] void Shutdown(Program& prog);
void ShowClosingNotice(Console& con);
void CloseFilesOnFatalError(Program& prog);

}  // namespace aero
