#include "shell/main_menu.h"

#include "aircraft_screens/aircraft_module.h"
#include "console/colors.h"
#include "shell/about.h"
#include "app/program.h"
#include "planning_dialog/plan_dialog.h"
#include "shell/shutdown.h"
#include "waypoint_screens/wpt_module.h"
#include "wb_screens/wb_module.h"

namespace aero {

char ShowMainMenu(Program& prog) {
  Console& con = prog.con;
  con.LastKey = '0';
  EnterModule(prog, Module::MainMenu);

  con.SetBackground(kBlack);
  con.ClearWindow();
  con.SetBorder(kBlack);
  con.DrawBlockFrame(15, 2, 65, 4);
  con.DrawBlockFrame(15, 6, 65, 20);
  con.DrawBlockFrame(15, 22, 65, 24);
  con.WriteAt(30, 3, kYellow, "Aeroscribe Main Menu");
  con.WriteAt(25, 8, kWhite, "<1>  Generate flight plan");
  con.WriteAt(25, 10, kWhite, "<2>  Calculate weight and balance");
  con.WriteAt(25, 12, kWhite, "<3>  Update waypoint database");
  con.WriteAt(25, 14, kWhite, "<4>  Update aircraft database");
  con.WriteAt(25, 16, kWhite, "<5>  About Aeroscribe....");
  con.WriteAt(25, 18, kWhite, "<9>  Quit program and exit to DOS");

  ResetPlan(prog.plan);
  prog.DataChanged = false;
  con.FooterText.clear();

  con.WriteAt(25, 23, kYellow, "Please make your selection...");
  con.MoveCursor(55, 23);
  con.SetForeground(kWhite);
  con.ConsoleWrite("1");
  con.MoveCursor(55, 23);
  con.LastKey = con.WaitKey();
  return con.LastKey;
}

void MainMenu(Program& prog) {
  for (;;) {
    switch (ShowMainMenu(prog)) {
      case '2':
        prog.plan.WbCalcOnEntry = true;
        EnterWbModule(WbWork{prog, prog.wb, prog.loading, prog.plan});
        break;
      case '3':
        OpenWaypointModule(prog, prog.wpt);
        break;
      case '4':
        EnterAircraftModule(prog, prog.aircraft);
        break;
      case '5':
        ShowAbout(prog.con);
        break;
      case '9':
        ConfirmQuit(prog);
        break;
      default:  // "1", and every other key: the "1" on show is the default
        PlanFlight(prog);
        break;
    }
  }
}

void ConfirmQuit(Program& prog) {
  Console& con = prog.con;
  con.ShowTitle("Quit Aeroscribe and Return to DOS");
  con.ShowFooter("Press 'y' to exit, or any other key to return to main menu");
  con.DrawBox(25, 11, 55, 13);
  con.WriteAt(30, 12, kWhite, "Are you sure (Y/N)? N");
  con.MoveCursor(50, 12);
  char answer = con.WaitKey();
  if (IsYes(answer)) Shutdown(prog);
}

}  // namespace aero
