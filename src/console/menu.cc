#include "console/menu.h"

#include <string>

namespace aero {

namespace {

constexpr int kLeft = 15;
constexpr int kPromptCol = 25;
constexpr int kDefaultCol = 55;

}  // namespace

void DrawMenu(Console& con, const MenuFrame& frame, std::initializer_list<std::string_view> choices) {
  if (frame.frame_color >= 0) con.SetForeground(frame.frame_color);
  for (const MenuRows& box : {frame.heading_box, frame.choices_box, frame.prompt_box}) {
    if (frame.block_frame) {
      con.DrawBlockFrame(kLeft, box.top, frame.right, box.bottom);
    } else {
      con.DrawBox(kLeft, box.top, frame.right, box.bottom);
    }
  }
  con.WriteAt(frame.heading_col, frame.heading_box.top + 1, kYellow, frame.heading);
  int row = frame.first_choice_row;
  for (std::string_view choice : choices) {
    con.WriteAt(frame.choices_col, row, kWhite, choice);
    row += frame.choice_step;
  }
  const int prompt_row = frame.prompt_box.top + 1;
  con.WriteAt(kPromptCol, prompt_row, kYellow, frame.prompt);
  con.WriteAt(kDefaultCol, prompt_row, frame.default_attr, std::string(1, frame.default_choice));
  con.MoveCursor(kDefaultCol, prompt_row);
}

void DrawMaintenanceMenu(Console& con, int heading_col, std::string_view heading, int choices_col,
                         std::initializer_list<std::string_view> choices) {
  con.SetBorder(kBlue);
  con.SetTextAttr(kLightGray);
  con.ClearWindow();
  MenuFrame frame;
  frame.heading_col = heading_col;
  frame.heading = heading;
  frame.choices_col = choices_col;
  DrawMenu(con, frame, choices);
}

}  // namespace aero
