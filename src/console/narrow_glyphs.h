// How a CP437 character is drawn on a terminal whose locale cannot show UTF-8
// (LANG=C, a Latin-1 locale, ...): the boxes, blocks and a few symbols through
// the terminal's line-drawing set, everything else as plain ASCII, so that every
// screen keeps its frames and the banner its lettering.
//
// A line-drawing character is named by its letter in the terminal description's
// acsc string ('q' the horizontal line, 'l' the upper left corner, 'a' the
// checker board, '0' the solid block, ...); curses turns the letter into the
// terminal's own character, or into its ASCII stand-in where the terminal lacks
// it. Double and mixed lines become single ones: the line-drawing set has no
// double lines.
#pragma once

#include <cstdint>

namespace aero {

struct NarrowGlyph {
  char line_drawing = 0;  // the acsc letter, or 0 when `ascii` is shown
  char ascii = ' ';       // printable ASCII, shown when `line_drawing` is 0
};

NarrowGlyph NarrowGlyphFor(std::uint8_t cp437);

// The acsc letters of the solid block and of the checker board that stands in
// for it (and for the half blocks) on terminals without one.
inline constexpr char kLineDrawingBlock = '0';
inline constexpr char kLineDrawingCheckerBoard = 'a';

}  // namespace aero
