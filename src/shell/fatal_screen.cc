#include "shell/fatal_screen.h"

#include <string>

#include "app/program.h"
#include "console/colors.h"
#include "shell/shutdown.h"

namespace aero {

namespace {

void DrawDoubleFrame(Console& con, int left, int top, int right, int bottom, std::uint8_t attr) {
  const std::string horizontal(right - left - 1, static_cast<char>(205));
  con.WriteAt(left, top, attr, std::string(1, static_cast<char>(201)) + horizontal + static_cast<char>(187));
  for (int row = top + 1; row < bottom; ++row) {
    con.WriteAt(left, row, attr, std::string(1, static_cast<char>(186)));
    con.WriteAt(right, row, attr, std::string(1, static_cast<char>(186)));
  }
  con.WriteAt(left, bottom, attr, std::string(1, static_cast<char>(200)) + horizontal + static_cast<char>(188));
}

void ShowErrorWindow(Console& con, const StoreFatalError& error) {
  constexpr std::uint8_t kWhiteOnBlack = kWhite;
  constexpr int kLeft = 5, kTop = 18, kRight = 75, kBottom = 23;
  con.SetTextAttr(kWhiteOnBlack);
  DrawDoubleFrame(con, kLeft, kTop, kRight, kBottom, kWhiteOnBlack);
  const std::string title = " Keyed Store Error ";
  const int width = kRight - kLeft + 1;
  con.WriteAt(kLeft + (width - static_cast<int>(title.size())) / 2, kTop, kWhiteOnBlack, title);
  con.SetWindow(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1);
  con.ClearWindow();
  con.SetWindow(7, 19, 73, 22);
  con.MoveCursor(2, 2);
  con.ConsoleWrite(error.code_and_text);
  const std::string hint = error.report_written
                               ? std::string("See ") + kStoreReportFile + " for more information"
                               : std::string("Could not create error file ") + kStoreReportFile;
  const int inner_width = 73 - 7 + 1;
  con.MoveCursor((inner_width - static_cast<int>(hint.size())) / 2 + 1, 4);
  con.ConsoleWrite(hint);
}

}  // namespace

void ShowStoreFatalError(Program& prog, const StoreFatalError& error) {
  // First: the window waits for a key, and a kill or a signal there (which ends
  // the run as a quit does) must not leave the files marked closed cleanly.
  ForgetCleanClose(prog);
  Console& con = prog.con;
  con.StartTone(220);
  con.Pause(200);
  con.StopTone();
  ShowErrorWindow(con, error);
  con.WaitKey();
  con.SetWindow(1, 1, 80, 25);
  con.MoveCursor(1, 24);
  con.SetTextAttr(static_cast<std::uint8_t>(con.TextAttr() & ~0x08));  // low intensity
  con.ClearToLineEnd();
  CloseFilesOnFatalError(prog);
}

}  // namespace aero
