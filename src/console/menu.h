// The frame every menu shares: three boxes from column 15 (the heading,
// the choices, the selection prompt), the heading in yellow, the choices in white
// at a fixed step of rows, and "Please make your selection... " with the default
// choice under the cursor. The menus differ only in the rows, columns and colours
// that MenuFrame names; the border and the clearing of the screen stay with each.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "console/colors.h"
#include "console/console.h"

namespace aero {

struct MenuRows {
  int top = 0;
  int bottom = 0;
};

struct MenuFrame {
  MenuRows heading_box{2, 4};
  MenuRows choices_box{6, 20};
  MenuRows prompt_box{22, 24};  // the prompt on the row inside
  int right = 65;               // the boxes' right column (from column 15)
  bool block_frame = false;     // half-block frames instead of lines
  int frame_color = -1;         // the boxes' foreground; -1 draws them in the current attribute
  int heading_col = 0;
  std::string_view heading;
  int choices_col = 0;
  int first_choice_row = 9;
  int choice_step = 2;
  std::string_view prompt = "Please make your selection... ";
  char default_choice = '1';
  std::uint8_t default_attr = kWhite;
};

// Draws the frame with `choices` and leaves the cursor on the default choice.
void DrawMenu(Console& con, const MenuFrame& frame, std::initializer_list<std::string_view> choices);

// The maintenance menus (aircraft, weight and balance): blue border, the screen
// cleared in light grey, the frame at its standard rows.
void DrawMaintenanceMenu(Console& con, int heading_col, std::string_view heading, int choices_col,
                         std::initializer_list<std::string_view> choices);

}  // namespace aero
