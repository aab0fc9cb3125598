// How a text cell's attribute and the cursor look on a terminal: colour
// numbers, bold, inverse, blink.  Pure mapping, no terminal calls.
#pragma once

#include <cstdint>

#include "platform/core/machine.h"

namespace pc {

// The 256-colour palette index nearest to a VGA text colour (0..15).
int Vga256Index(int colour);

// The ANSI colour number of a VGA text colour (0..15): the PC has blue in
// bit 0 and red in bit 2, ANSI the other way round.
int AnsiColour(int colour);

// What the terminal draws for one attribute byte.
struct CellLook {
  int fg = -1, bg = -1;  // terminal colour numbers; -1 = the terminal's own
  bool bold = false, reverse = false, blink = false, underline = false;
  bool operator==(const CellLook&) const = default;
};

// The look of an attribute on a terminal with the given number of colours
// (256 or more: the VGA palette; 16: ANSI colours; 8: ANSI with bold for the
// bright foregrounds).  On a monochrome adapter, or a terminal with fewer
// than 8 colours, 07/0F/70 are normal/bold/inverse, any other background is
// inverse, foreground 1 on black is underlined and black on black is blank.
CellLook LookOf(uint8_t attribute, bool mono, int colours);

// The cursor as curses shows it: 0 hidden (the hidden bit, or a start line
// below the end line), 1 an underline, 2 a block (it starts in the upper
// half of the cell: 8 scan lines on colour, 14 on monochrome).
int CursorVisibility(const Cursor& cursor, bool mono);

}  // namespace pc
