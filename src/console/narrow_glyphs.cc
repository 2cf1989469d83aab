#include "console/narrow_glyphs.h"

#include <array>
#include <string_view>

namespace aero {

namespace {

// Plain ASCII for the codes below 32 (the PC's glyphs of the control codes, 0 a
// blank) and from 128 on: the base letter of an accented one, the nearest sign
// of a symbol. Codes 32 to 126 are ASCII themselves.
constexpr std::string_view kLowAscii = " oo****o#o#oo***><|!PS=|^v><L-^v";
constexpr std::string_view kHighAscii =
    "CueaaaaceeeiiiAA" "EaAooouuyOUcLYPf"   // 128-159: letters, currency
    "aiounNao?--%%!<>" "###|++++++|+++++"   // 160-191: letters, shades, lines
    "++++-+++++++++=+" "+++++++++++#####"   // 192-223: lines, blocks
    "aBGpSsutFOOd8fen" "=+><()/~o..vn2# ";  // 224-255: Greek, mathematics
static_assert(kLowAscii.size() == 32 && kHighAscii.size() == 128);

// The single, double and mixed lines of codes 179 to 218, as single lines.
constexpr unsigned kFirstLine = 179;
constexpr std::string_view kLines = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kLines.size() == 218 - kFirstLine + 1);

struct Drawn {
  std::uint8_t code;
  char letter;
};
// The other characters the line-drawing set holds.
constexpr Drawn kOtherDrawn[] = {
    {4, '`'},    {7, '~'},    {16, '+'},   {17, ','},   {24, '-'},   {25, '.'},   {26, '+'},
    {27, ','},   {28, 'm'},   {30, '-'},   {31, '.'},   {156, '}'},  {176, 'h'},  {177, 'a'},
    {178, 'a'},  {219, kLineDrawingBlock}, {220, kLineDrawingCheckerBoard},
    {221, kLineDrawingCheckerBoard},       {222, kLineDrawingCheckerBoard},
    {223, kLineDrawingCheckerBoard},       {227, '{'},  {241, 'g'},  {242, 'z'},  {243, 'y'},
    {248, 'f'},  {249, '~'},
};

constexpr std::array<NarrowGlyph, 256> MakeTable() {
  std::array<NarrowGlyph, 256> table{};
  for (unsigned c = 0; c < 256; ++c) {
    char ascii = c < 32 ? kLowAscii[c] : c < 127 ? static_cast<char>(c) : c == 127 ? '^' : kHighAscii[c - 128];
    table[c] = {0, ascii};
  }
  for (unsigned c = kFirstLine; c < kFirstLine + kLines.size(); ++c) table[c].line_drawing = kLines[c - kFirstLine];
  for (const Drawn& d : kOtherDrawn) table[d.code].line_drawing = d.letter;
  return table;
}

constexpr std::array<NarrowGlyph, 256> kTable = MakeTable();

}  // namespace

NarrowGlyph NarrowGlyphFor(std::uint8_t cp437) { return kTable[cp437]; }

}  // namespace aero
