#include "shell/main_menu.h"

#include "aircraft_screens/aircraft_module.h"
#include "console/colors.h"
#include "console/menu.h"
#include "shell/about.h"
#include "app/program.h"
#include "planning_dialog/plan_dialog.h"
#include "shell/shutdown.h"
#include "waypoint_screens/wpt_module.h"
#include "wb_screens/wb_module.h"

namespace aero {

char ShowMainMenu(Program& prog) {
  Console& con = prog.con;
  prog.CurrentModule = Module::MainMenu;

  con.SetBackground(kBlack);
  con.ClearWindow();
  con.SetBorder(kBlack);
  MenuFrame frame;
  frame.block_frame = true;
  frame.heading_col = 30;
  frame.heading = "Aeroscribe Main Menu";
  frame.choices_col = 25;
  frame.first_choice_row = 8;
  frame.prompt = "Please make your selection...";
  DrawMenu(con, frame,
           {"<1>  Generate flight plan", "<2>  Calculate weight and balance", "<3>  Update waypoint database",
            "<4>  Update aircraft database", "<5>  About Aeroscribe....", "<9>  Quit program and exit to DOS"});
  con.SetForeground(kWhite);

  ResetPlan(prog.plan);
  prog.DataChanged = false;
  con.FooterText.clear();
  return con.WaitKey();
}

void MainMenu(Program& prog) {
  for (;;) {
    switch (ShowMainMenu(prog)) {
      case '2':
        EnterWbModule(WbWork{prog, prog.wb, prog.loading, prog.plan}, WbStart::kCalculation);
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
