#include "shell/shutdown.h"

#include "app/program.h"
#include "console/colors.h"
#include "util/program_exit.h"
#include "waypoints/wpt_clean_mark.h"
#include "waypoints/wpt_files.h"

namespace aero {

void ShowClosingNotice(Console& con) {
  static constexpr const char* kNotice[] = {
      "Thank you for using Aeroscribe.",
      "",
      "Aeroscribe is free software made by pilots for pilots.  You may",
      "use it, copy it and give it away, as long as this notice goes with",
      "every copy and nobody is charged for the program itself.",
      "",
      "It comes with no warranty of any kind.  The figures it computes are",
      "approximations from the data you gave it; the pilot in command is",
      "responsible for checking them against the aircraft flight manual,",
      "current charts and official weather and NOTAM briefings.",
      "",
      "Please report mistakes and send suggestions to the maintainers:",
      "",
      "     The Aeroscribe developers",
      "     see README.md, which comes with the program",
      "",
      "Fly safely!",
  };
  con.ClearWindow();
  con.DrawBox(3, 2, 77, 23);
  int row = 5;
  for (const char* line : kNotice) con.WriteAt(9, row++, kWhite, line);
}

void CloseWptFilesCleanly(Program& prog) {
  const bool opened = prog.wpt.WptFile.IsOpen();
  CloseWptFiles(prog.wpt);
  // Last, once everything is on disk. A mark that cannot be written only costs
  // the next start its walk.
  if (opened && prog.wpt.indexes_known_whole) MarkWptFilesClosedCleanly(prog.data_dir);
}

void Shutdown(Program& prog) {
  Console& con = prog.con;
  con.ClearWindow();
  CloseWptFilesCleanly(prog);
  ShowClosingNotice(con);
  con.PressAnyKey();
  con.SetBorder(kBlack);
  con.SetTextAttr(kLightGray);
  con.ClearWindow();
  con.Present();
  throw ProgramExit{0};
}

void ForgetCleanClose(Program& prog) {
  prog.wpt.indexes_known_whole = false;
  RemoveWptCleanMark(prog.data_dir);
}

void CloseFilesOnFatalError(Program& prog) {
  ForgetCleanClose(prog);
  CloseWptFiles(prog.wpt);
  Console& con = prog.con;
  con.ConsoleWriteLn("* * *  FILES HAVE BEEN CLOSED * * *");
  con.ConsoleWriteLn();
  con.ConsoleWriteLn("The waypoint data file may have been corrupted.");
  con.ConsoleWriteLn();
  con.ConsoleWriteLn("Restart the program; go to the waypoint database menu");
  con.ConsoleWriteLn("and rebuild the database index by typing the letter 'i'.");
  con.WaitKey();
}

}  // namespace aero
