#include "console/message_box.h"

#include <algorithm>

#include "console/colors.h"
#include "util/format.h"

namespace aero {

namespace {

constexpr int kLeft = 3, kRight = 78;  // box columns
constexpr int kTextCol = kLeft + 3;
constexpr std::size_t kTextWidth = kRight - kTextCol - 1;
constexpr int kMaxLines = 14;

}  // namespace

void ShowMessageBox(Console& con, const std::string& heading, const std::vector<std::string>& lines) {
  const ScreenBuffer saved = con;
  const int shown = std::min<int>(static_cast<int>(lines.size()), kMaxLines);
  const int top = (25 - (shown + 4)) / 2;
  const int bottom = top + shown + 3;
  con.SetTextAttr(kLightGray);
  con.ClearWindow();
  con.ErrorBeep();
  con.DrawBox(kLeft, top, kRight, bottom);
  con.SetBorder(kRed);
  con.WriteAt(kTextCol, top + 1, kLightRed, CutTo(heading, kTextWidth));
  for (int i = 0; i < shown; ++i) con.WriteAt(kTextCol, top + 3 + i, kLightGreen, CutTo(lines[i], kTextWidth));
  con.PromptForKey("Press any key to continue....  ");
  static_cast<ScreenBuffer&>(con) = saved;
}

std::vector<std::string> DamagedFileLines(const std::vector<std::string>& problems, const std::string& loaded,
                                          const std::string& table) {
  constexpr std::size_t kShownProblems = 7;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < problems.size() && i < kShownProblems; ++i) lines.push_back(problems[i]);
  if (problems.size() > kShownProblems) {
    lines.push_back("... and " + std::to_string(problems.size() - kShownProblems) + " more problems");
  }
  lines.push_back("");
  lines.push_back(loaded);
  lines.push_back("The file is left as it is until you save " + table + ".");
  return lines;
}

void ShowMissingFileBox(Console& con, int right, std::uint8_t heading_attr, std::string_view heading,
                        std::initializer_list<std::string_view> advice) {
  con.ClearWindow();
  con.ErrorBeep();
  con.DrawBox(21, 9, right, 16);
  con.SetBorder(kRed);
  con.WriteAt(26, 10, heading_attr, heading);
  int row = 12;
  for (std::string_view line : advice) con.WriteAt(26, row++, kLightGreen, line);
}

void ShowDamagedFileBox(Console& con, const std::string& file_name, const std::vector<std::string>& problems,
                        int records_loaded, const std::string& record, const std::string& records,
                        const std::string& table) {
  const std::string loaded = records_loaded == 1 ? "1 " + record + " was loaded."
                                                 : std::to_string(records_loaded) + " " + records + " were loaded.";
  ShowMessageBox(con, file_name + " is damaged...", DamagedFileLines(problems, loaded, table));
}

std::vector<std::string> SaveFailureLines(const std::string& reason) {
  return {reason, "", "The file on the disk is unchanged; the changes are kept",
          "in memory. Remove the cause and save again."};
}

}  // namespace aero
