// The text screen in the exact VGA palette: the cells written with 24-bit
// colour codes (38;2 and 48;2) by the program itself, since curses sends
// those only under a direct-colour terminal type.  Pure: bytes from
// screens, no terminal calls.
#pragma once

#include <string>
#include <vector>

#include "platform/core/halfblock.h"
#include "platform/core/machine.h"

namespace pc {

// Whether COLORTERM (null when unset) asks for 24-bit colour: "truecolor"
// or "24bit", as most terminals set it today.
bool WantsTrueColour(const char* colorterm);

// Where the PC screen sits in the terminal and what the terminal can do.
struct TrueColourTerminal {
  int top = 0, left = 0;    // the PC screen's offset, in cells
  bool eraseChars = false;  // ECH erases in the current background (ech and bce)
  bool skipLastCell = false;  // writing the terminal's bottom right cell would scroll it
};

// The bytes that bring a terminal showing `shown` (nullptr: not known, so
// every cell) to `screen`: only the cells that differ, each run placed with
// a cursor move, colours and blink changed only where they change.  The
// attributes are reset at the end.  Empty when nothing differs.
std::string TrueColourCells(const Screen& screen, const Screen* shown,
                            const TrueColourTerminal& terminal);

// The half-block picture (cols x rows cells, row-major, as EncodeHalfBlocks
// gives it) over the whole terminal in the exact palette: every cell, row
// by row, colour codes only where they change; the attributes are reset at
// the end.  skipLastCell leaves the bottom right cell alone.
std::string TrueColourBlocks(const std::vector<BlockCell>& cells, int cols, int rows,
                             bool skipLastCell);

// A cursor move to the 0-based terminal cell (row, col).
std::string CursorTo(int row, int col);

}  // namespace pc
