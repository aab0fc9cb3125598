// Attribute bytes and cursor shapes to terminal looks.
#include "platform/term/look.h"

#include <array>

namespace pc {

int Vga256Index(int colour) {
  static constexpr std::array<int, 16> index = {16,  19,  34, 37, 124, 127, 130, 248,
                                                240, 63, 83, 87, 203, 207, 227, 231};
  return index[colour & 15];
}

int AnsiColour(int colour) {
  return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

namespace {

// The monochrome adapter's way of showing an attribute.  Black on black is
// shown as normal text: on a monochrome terminal a text written in colour 0
// (the survey's title and free-space figure there) would otherwise vanish.
CellLook MonoLook(uint8_t attribute) {
  CellLook look;
  const int fg = attribute & 0x07, bg = (attribute >> 4) & 0x07;
  look.blink = (attribute & 0x80) != 0;
  if (bg != 0) {
    look.reverse = true;
  } else if (fg == 1) {
    look.underline = true;
  }
  look.bold = (attribute & 0x08) != 0;
  return look;
}

}  // namespace

CellLook LookOf(uint8_t attribute, bool mono, int colours) {
  if (mono || colours < 8) return MonoLook(attribute);
  CellLook look;
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  look.blink = (attribute & 0x80) != 0;
  if (colours >= 256) {
    look.fg = Vga256Index(fg);
    look.bg = Vga256Index(bg);
  } else if (colours >= 16) {
    look.fg = AnsiColour(fg);
    look.bg = AnsiColour(bg);
  } else {
    look.fg = AnsiColour(fg & 7);
    look.bg = AnsiColour(bg);
    look.bold = (fg & 8) != 0;
  }
  return look;
}

int CursorVisibility(const Cursor& cursor, bool mono) {
  if (cursor.hidden || cursor.start > cursor.end) return 0;
  const int cellLines = mono ? 14 : 8;
  return cursor.start <= cellLines / 2 ? 2 : 1;
}

}  // namespace pc
