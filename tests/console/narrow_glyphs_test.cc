#include "console/narrow_glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "util/cp437.h"

namespace aero {
namespace {

// The line of the terminal's set each box character of the PC becomes, found by
// its Unicode character: single, double and mixed lines of one shape alike.
TEST(NarrowGlyphs, EveryBoxCharacterBecomesTheLineOfItsShape) {
  const struct {
    char line;
    std::u32string shapes;
  } cases[] = {
      {'l', U"\u250C\u2554\u2552\u2553"}, {'k', U"\u2510\u2557\u2555\u2556"}, {'m', U"\u2514\u255A\u2558\u2559"},
      {'j', U"\u2518\u255D\u255B\u255C"}, {'t', U"\u251C\u2560\u255E\u255F"}, {'u', U"\u2524\u2563\u2561\u2562"},
      {'w', U"\u252C\u2566\u2564\u2565"}, {'v', U"\u2534\u2569\u2567\u2568"}, {'n', U"\u253C\u256C\u256A\u256B"},
      {'q', U"\u2500\u2550"},             {'x', U"\u2502\u2551"},
  };
  int box_characters = 0;
  for (const auto& c : cases) {
    for (char32_t shape : c.shapes) {
      const int code = UnicodeToCp437(shape);
      ASSERT_GE(code, 0) << static_cast<unsigned>(shape);
      EXPECT_EQ(NarrowGlyphFor(static_cast<std::uint8_t>(code)).line_drawing, c.line) << "code " << code;
      ++box_characters;
    }
  }
  for (int code = 0; code < 256; ++code) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    if (u >= 0x2500 && u <= 0x257F) --box_characters;
  }
  EXPECT_EQ(box_characters, 0) << "every box character of the code page has its case above";
}

// Nothing the PC shows becomes a blank: blocks and shades are drawn with the
// terminal's set, the rest is printable ASCII.
TEST(NarrowGlyphs, NoVisibleCharacterIsLost) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const NarrowGlyph glyph = NarrowGlyphFor(static_cast<std::uint8_t>(code));
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    if (u >= 0x2580 && u <= 0x259F) {
      EXPECT_NE(glyph.line_drawing, 0) << "a block or shade";
    }
    if (glyph.line_drawing != 0) continue;
    EXPECT_TRUE(glyph.ascii >= 32 && glyph.ascii < 127);
    EXPECT_EQ(glyph.ascii == ' ', code == 0 || code == ' ' || code == 255) << "only blanks are blank";
    if (code >= 32 && code < 127) {
      EXPECT_EQ(glyph.ascii, static_cast<char>(code));
    }
  }
  const struct {
    char32_t shown;
    char ascii;
  } letters[] = {{U'\u00E9', 'e'}, {U'\u00DC', 'U'}, {U'\u00F1', 'n'}, {U'\u00C7', 'C'}, {U'\u00C5', 'A'}};
  for (const auto& l : letters) {
    EXPECT_EQ(NarrowGlyphFor(static_cast<std::uint8_t>(UnicodeToCp437(l.shown))).ascii, l.ascii);
  }
}

}  // namespace
}  // namespace aero
