// The end of the run: closing the waypoint files, the closing notice, and the
// handler that the keyed store calls after a fatal file error.
#pragma once

namespace aero {

class Console;
struct Program;

[[noreturn]] void Shutdown(Program& prog);
// Closes the waypoint files at the end of a run that is not in the middle of
// any change, and marks them closed cleanly when their indexes are known whole,
// so that the next start need not walk them.
void CloseWptFilesCleanly(Program& prog);
void ShowClosingNotice(Console& con);
// After a store failure: the files may be damaged, so no mark of a clean close
// may stand or be written in this run; the next start walks the indexes.
void ForgetCleanClose(Program& prog);
void CloseFilesOnFatalError(Program& prog);

}  // namespace aero
