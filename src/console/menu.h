// The frame every maintenance menu shares: blue border, three boxes, the heading,
// the choices on every second row from row 9, and the selection prompt with its
// default "1" under the cursor.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.h"

namespace aero {

void DrawMaintenanceMenu(Console& con, int heading_col, std::string_view heading, int choices_col,
                         std::initializer_list<std::string_view> choices);

}  // namespace aero
