/*
 * Emulates a PC text console on an array of cells. Window-relative calls move an absolute cursor
 * or pass bytes through PutChar, which handles control characters, wraps at the window's right
 * edge and scrolls through LineFeed. The layout calls go through WriteAt, which takes its own
 * attribute and ignores window, cursor and current colours. Both paths store into the same cells,
 * so the later write wins.
 */
#include "console/screen.h"

#include "console/colors.h"
#include "util/format.h"

namespace aero {

ScreenBuffer::ScreenBuffer() { cells_.fill(Cell{' ', 0x07}); }

void ScreenBuffer::MoveCursor(int x, int y) {
  int ax = win_x1_ + x - 1;
  int ay = win_y1_ + y - 1;
  // A rejected move leaves the cursor where it was. In a window from row 2 to 25, row 12 becomes
  // absolute row 2 + 12 - 1 = 13, and row 25 would be 26 and is ignored.
  if (x < 1 || y < 1 || ax > win_x2_ || ay > win_y2_) return;
  cur_x_ = ax;
  cur_y_ = ay;
}

int ScreenBuffer::CursorColumn() const { return cur_x_ - win_x1_ + 1; }
int ScreenBuffer::CursorRow() const { return cur_y_ - win_y1_ + 1; }

void ScreenBuffer::ClearWindow() {
  for (int row = win_y1_; row <= win_y2_; ++row) {
    for (int col = win_x1_; col <= win_x2_; ++col) cells_[Index(col, row)] = Cell{' ', attr_};
  }
  cur_x_ = win_x1_;
  cur_y_ = win_y1_;
}

void ScreenBuffer::ClearToLineEnd() {
  for (int col = cur_x_; col <= win_x2_; ++col) cells_[Index(col, cur_y_)] = Cell{' ', attr_};
}

void ScreenBuffer::SetForeground(int color) {
  // Keeps the background bits and replaces both the colour and the blink bit: with attribute 0x17,
  // colour 142 (14 + 128) gives 0x10 | 0x8E = 0x9E. A colour below 128 therefore turns blinking
  // off.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x8F));
}

void ScreenBuffer::SetBackground(int color) {
  // Blink and foreground stay: 0x9E with background 4 becomes 0x8E | 0x40 = 0xCE.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

void ScreenBuffer::SetWindow(int x1, int y1, int x2, int y2) {
  // An invalid window is ignored as a whole, which keeps the window within the cell array and at
  // least one cell large; the cursor code relies on both.
  if (x1 < 1 || y1 < 1 || x2 > kCols || y2 > kRows || x1 > x2 || y1 > y2) return;
  win_x1_ = x1;
  win_y1_ = y1;
  win_x2_ = x2;
  win_y2_ = y2;
  cur_x_ = x1;
  cur_y_ = y1;
}

void ScreenBuffer::ScrollWindowUp() {
  for (int row = win_y1_; row < win_y2_; ++row) {
    // Copies from top to bottom, so that each row is read before it is overwritten.
    for (int col = win_x1_; col <= win_x2_; ++col) cells_[Index(col, row)] = cells_[Index(col, row + 1)];
  }
  for (int col = win_x1_; col <= win_x2_; ++col) cells_[Index(col, win_y2_)] = Cell{' ', attr_};
}

void ScreenBuffer::LineFeed() {
  if (cur_y_ < win_y2_) {
    ++cur_y_;
  } else {
    ScrollWindowUp();
  }
}

void ScreenBuffer::PutChar(std::uint8_t ch) {
  switch (ch) {
    case '\a':  // bell: the console sounds it; the buffer ignores it
      return;
    case '\b':
      if (cur_x_ > win_x1_) --cur_x_;
      return;
    case '\n':
      LineFeed();
      return;
    case '\r':
      cur_x_ = win_x1_;
      return;
    default:
      break;
  }
  cells_[Index(cur_x_, cur_y_)] = Cell{ch, attr_};
  if (cur_x_ < win_x2_) {
    ++cur_x_;
  } else {
    // The wrap comes at once, not with the next character: filling the last column of the window's
    // last row scrolls the window, and a CR LF after a full row leaves an empty one.
    cur_x_ = win_x1_;
    LineFeed();
  }
}

void ScreenBuffer::ConsoleWrite(std::string_view text) {
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void ScreenBuffer::ConsoleWrite(char ch) { PutChar(static_cast<std::uint8_t>(ch)); }

void ScreenBuffer::ConsoleWriteLn(std::string_view text) {
  ConsoleWrite(text);
  PutChar(13);
  PutChar(10);
}

void ScreenBuffer::WriteAt(int col, int row, std::uint8_t attr, std::string_view text) {
  // At most 80 characters are written, so a text started at column 1 stays on its row.
  text = text.substr(0, kCols);
  if (text.empty() || col < 1 || row < 1 || col > kCols || row > kRows) return;
  // Cells follow one another row by row: a text past column 80 goes on at column 1
  // of the next row, as in PC screen memory.
  int index = Index(col, row);
  for (char c : text) {
    // The part that would pass the bottom right corner is dropped; nothing scrolls.
    if (index >= kCols * kRows) break;
    cells_[index++] = Cell{static_cast<std::uint8_t>(c), attr};
  }
}

void ScreenBuffer::WriteIntAt(int col, int row, std::uint8_t attr, int width, long value) {
  WriteAt(col, row, attr, FormatInt(value, width));
}

void ScreenBuffer::WriteRealAt(int col, int row, std::uint8_t attr, int width, int decimals, double value) {
  WriteAt(col, row, attr, FormatFixed(value, width, decimals));
}

void ScreenBuffer::DrawBox(int left, int top, int right, int bottom) {
  constexpr std::uint8_t kAttr = kLightCyan;
  // Only the cells between the corners: left 15 and right 65 give 49, and 51 with both corners.
  // The test keeps the count from going negative.
  const std::string horizontal(right > left + 1 ? right - left - 1 : 0, static_cast<char>(196));
  WriteAt(left, top, kAttr, std::string(1, static_cast<char>(218)) + horizontal + static_cast<char>(191));
  for (int row = top + 1; row < bottom; ++row) {
    WriteAt(left, row, kAttr, std::string(1, static_cast<char>(179)));
    WriteAt(right, row, kAttr, std::string(1, static_cast<char>(179)));
  }
  WriteAt(left, bottom, kAttr, std::string(1, static_cast<char>(192)) + horizontal + static_cast<char>(217));
}

void ScreenBuffer::DrawBlockFrame(int left, int top, int right, int bottom) {
  constexpr std::uint8_t kAttr = kGreen;
  const std::size_t width = right >= left ? right - left + 1 : 0;
  WriteAt(left, top, kAttr, std::string(width, cp437::kLowerHalf));
  for (int row = top + 1; row < bottom; ++row) {
    WriteAt(left, row, kAttr, std::string(1, cp437::kLeftHalf));
    WriteAt(right, row, kAttr, std::string(1, cp437::kRightHalf));
  }
  WriteAt(left, bottom, kAttr, std::string(width, cp437::kUpperHalf));
}

std::string ScreenBuffer::RowText(int row) const { return TextAt(1, row, kCols); }

std::string ScreenBuffer::TextAt(int col, int row, int length) const {
  std::string out;
  // Runs on into the next row and stops at the last cell, so the result can be shorter than
  // `length`. The start must be a position on the screen.
  for (int index = Index(col, row); length > 0 && index < kCols * kRows; --length, ++index) {
    out.push_back(static_cast<char>(cells_[index].ch));
  }
  return out;
}

}  // namespace aero
