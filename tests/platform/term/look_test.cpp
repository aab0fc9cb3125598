// What the terminal shows for the PC's characters, attributes and cursor.
#include "platform/term/look.h"

#include <clocale>
#include <cwchar>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/cp437.h"

namespace {

using pc::CellLook;
using pc::LookOf;

// Spot checks of the code page 437 table at control codes, accented letters, shades and box lines,
// then every printable ASCII code from 0x20 to 0x7E, each of which must map to itself.
TEST(Cp437, GlyphsOfControlCodesBoxesAndTheTopRow) {
  const std::vector<std::pair<uint8_t, char32_t>> glyphs = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'},
      {0x07, U'\u2022'}, {0x0A, U'\u25D9'}, {0x0D, U'\u266A'}, {0x10, U'\u25BA'},
      {0x18, U'\u2191'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0x9C, U'\u00A3'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
      {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'},
      {0xCD, U'\u2550'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
      {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  // The code is streamed as an int so a failure names it as a number rather than as a raw byte.
  for (const auto& [code, cp] : glyphs) EXPECT_EQ(pc::Cp437ToUnicode(code), cp) << int(code);
  for (int c = 0x20; c < 0x7F; ++c) EXPECT_EQ(pc::Cp437ToUnicode(static_cast<uint8_t>(c)), char32_t(c));
}

TEST(Cp437, All256CodesShowDistinctOneCellGlyphs) {
  // wcwidth measures by the current locale, and the default C locale does not give non-ASCII code
  // points a width of one cell, so a UTF-8 locale is set first.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::set<char32_t> seen;
  for (int c = 0; c < 256; ++c) {
    const char32_t cp = pc::Cp437ToUnicode(static_cast<uint8_t>(c));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp)), 1) << "code " << c;
    // Code 0 is left out of the distinctness and round-trip checks because it shares the blank of
    // 0x20, and mapping that blank back gives 0x20.
    if (c != 0) {
      EXPECT_TRUE(seen.insert(cp).second) << "code " << c << " repeats a glyph";
      EXPECT_EQ(pc::UnicodeToCp437(cp), c) << "code " << c;
    }
  }
  EXPECT_EQ(seen.size(), 255u);  // 0x00 shows as the blank of 0x20
}

TEST(Palette, VgaColoursTo256AndAnsi) {
  // The index is the 4-bit attribute colour; the ANSI row swaps 1 with 4, 3 with 6, 9 with 12 and
  // 11 with 14, so attribute colour 1 becomes ANSI 4.
  const int vga256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(pc::Vga256Index(c), vga256[c]) << c;
    EXPECT_EQ(pc::AnsiColour(c), ansi[c]) << c;
  }
}

struct LookCase {
  uint8_t attribute;
  bool mono;
  int colours;
  CellLook look;
};

// Expected look on a colour terminal; reverse and underline keep the CellLook defaults.
CellLook Colours(int fg, int bg, bool bold = false, bool blink = false) {
  CellLook l;
  l.fg = fg;
  l.bg = bg;
  l.bold = bold;
  l.blink = blink;
  return l;
}

// Expected look on a monochrome adapter or a terminal without colours; fg and bg keep the CellLook
// defaults.
CellLook Mono(bool bold, bool reverse, bool blink = false, bool underline = false) {
  CellLook l;
  l.bold = bold;
  l.reverse = reverse;
  l.blink = blink;
  l.underline = underline;
  return l;
}

TEST(Palette, AttributeLooks) {
  // Traced example: 0x1E has foreground nibble 0xE and background nibble 0x1, giving vga256 227
  // and 19; with 16 colours the same nibbles give ANSI 11 and 4; with 8 colours 11 drops to 3 plus
  // bold. In 0xF1 the top bit is blink, so the background is colour 7, which is 248.
  const std::vector<LookCase> cases = {
      {0x1E, false, 256, Colours(227, 19)},             // yellow on blue
      {0x07, false, 256, Colours(248, 16)},             // light grey on black
      {0x6F, false, 256, Colours(231, 130)},            // white on brown
      {0xF1, false, 256, Colours(19, 248, false, true)},  // blink bit, not a bright background
      {0x1E, false, 16, Colours(11, 4)},
      {0x4C, false, 16, Colours(9, 1)},
      {0x1E, false, 8, Colours(3, 4, true)},             // bright foreground by bold
      {0x17, false, 8, Colours(7, 4)},
      {0x07, true, 256, Mono(false, false)},             // mono adapter: normal
      {0x0F, true, 256, Mono(true, false)},              // bold
      {0x70, true, 256, Mono(false, true)},              // inverse
      {0x87, true, 256, Mono(false, false, true)},       // blinking
      {0x01, true, 256, Mono(false, false, false, true)},  // underline
      {0x00, true, 256, Mono(false, false)},             // black on black stays readable
      {0x1E, true, 256, Mono(true, true)},               // a colour pair on mono
      {0x1E, false, 0, Mono(true, true)},                // terminal without colours
  };
  for (const LookCase& c : cases) {
    EXPECT_EQ(LookOf(c.attribute, c.mono, c.colours), c.look)
        << std::hex << int(c.attribute) << " mono=" << c.mono << " colours=" << std::dec
        << c.colours;
  }
}

TEST(CursorLook, HiddenUnderlineOrBlock) {
  struct Case {
    uint8_t start, end;
    bool hidden, mono;
    int visibility;
  };
  const std::vector<Case> cases = {
      {6, 7, false, false, 1},   {0, 7, false, false, 2}, {4, 7, false, false, 2},
      {11, 12, false, true, 1},  {0, 13, false, true, 2}, {6, 7, true, false, 0},
      {7, 6, false, false, 0},
  };
  for (const Case& c : cases) {
    pc::Cursor cursor;
    cursor.start = c.start;
    cursor.end = c.end;
    cursor.hidden = c.hidden;
    EXPECT_EQ(pc::CursorVisibility(cursor, c.mono), c.visibility)
        << int(c.start) << "-" << int(c.end) << (c.hidden ? " hidden" : "");
  }
}

}  // namespace
