// The 80 x 25 text screen as a buffer of cells, and every console operation on it.
//
// A cell holds a code-page-437 character byte and a PC attribute byte:
//   bits 0-3 foreground (0-15), bits 4-6 background (0-7), bit 7 blink.
// Positions are 1-based, column first. WriteAt and friends address the whole screen;
// the cursor operations and ConsoleWrite work inside the current window, as the
// PC console does, and writing past the window's last row scrolls only the window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace aero {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class ScreenBuffer {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  ScreenBuffer();

  // --- console operations (window-relative positions) ---
  void MoveCursor(int x, int y);  // outside the window: ignored
  int CursorColumn() const;       // window-relative
  int CursorRow() const;
  void ClearWindow();             // blanks in the current background, cursor to (1,1)
  void ClearToLineEnd();          // cursor stays
  void SetForeground(int color);  // 0-15, +128 blinks
  void SetBackground(int color);  // 0-7
  std::uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(std::uint8_t attr) { attr_ = attr; }
  void SetWindow(int x1, int y1, int x2, int y2);  // absolute coordinates
  void ConsoleWrite(std::string_view text);
  void ConsoleWrite(char ch);
  void ConsoleWriteLn(std::string_view text = {});
  void SetBorder(int color) { border_ = color & 0x0F; }
  int Border() const { return border_; }

  // --- screen layout operations (absolute positions, cursor and attribute untouched) ---
  void WriteAt(int col, int row, std::uint8_t attr, std::string_view text);
  void WriteIntAt(int col, int row, std::uint8_t attr, int width, long value);
  void WriteRealAt(int col, int row, std::uint8_t attr, int width, int decimals, double value);
  void DrawBox(int left, int top, int right, int bottom);
  void DrawBlockFrame(int left, int top, int right, int bottom);

  // --- inspection (tests, terminal backends) ---
  const Cell& At(int col, int row) const { return cells_[Index(col, row)]; }
  std::uint8_t AttrAt(int col, int row) const { return At(col, row).attr; }
  std::string RowText(int row) const;                     // 80 CP437 bytes
  std::string TextAt(int col, int row, int length) const;  // CP437 bytes
  int AbsCursorColumn() const { return cur_x_; }
  int AbsCursorRow() const { return cur_y_; }

 private:
  static int Index(int col, int row) { return (row - 1) * kCols + (col - 1); }
  void PutChar(std::uint8_t ch);
  void LineFeed();
  void ScrollWindowUp();

  std::array<Cell, kCols * kRows> cells_{};
  int cur_x_ = 1, cur_y_ = 1;  // absolute
  int win_x1_ = 1, win_y1_ = 1, win_x2_ = kCols, win_y2_ = kRows;
  std::uint8_t attr_ = 0x07;
  int border_ = 0;
};

// Code-page-437 characters the screens draw with.
namespace cp437 {
inline constexpr char kFullBlock = static_cast<char>(219);
inline constexpr char kLowerHalf = static_cast<char>(220);
inline constexpr char kLeftHalf = static_cast<char>(221);
inline constexpr char kRightHalf = static_cast<char>(222);
inline constexpr char kUpperHalf = static_cast<char>(223);
}  // namespace cp437

}  // namespace aero
