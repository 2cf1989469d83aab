#include "console/menu.h"
#include "console/colors.h"

namespace aero {

void DrawMaintenanceMenu(Console& con, int heading_col, std::string_view heading, int choices_col,
                         std::initializer_list<std::string_view> choices) {
  con.SetBorder(kBlue);
  con.SetTextAttr(kLightGray);
  con.ClearWindow();
  con.DrawBox(15, 2, 65, 4);
  con.DrawBox(15, 6, 65, 20);
  con.DrawBox(15, 22, 65, 24);
  con.WriteAt(heading_col, 3, kYellow, heading);
  int row = 9;
  for (std::string_view choice : choices) {
    con.WriteAt(choices_col, row, kWhite, choice);
    row += 2;
  }
  con.WriteAt(25, 23, kYellow, "Please make your selection... ");
  con.WriteAt(55, 23, kWhite, "1");
  con.MoveCursor(55, 23);
}

}  // namespace aero
