// The framebuffer as coloured half-block characters: each terminal cell
// shows two pixel rows of the scaled picture (upper half in the
// foreground, lower half in the background), and the texts drawn on the
// framebuffer come back as characters where they stand.  Pure: no terminal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/graphics.h"

namespace pc {

constexpr char32_t kUpperHalfBlock = 0x2580;  // ▀

// One terminal cell: a character in VGA colour fg on VGA colour bg.
struct BlockCell {
  char32_t ch = kUpperHalfBlock;
  uint8_t fg = 0, bg = 0;
  bool operator==(const BlockCell&) const = default;
};

// The whole picture scaled to cols x rows cells (row-major).  A half cell
// takes the most frequent non-black colour of the pixels it covers (black
// only when all are), so thin lines survive the scaling.  Texts sit on black
// at the cell of their top left corner's middle row; one that would overlap
// an earlier text moves down to the next free row.
std::vector<BlockCell> EncodeHalfBlocks(const Framebuffer& fb, int cols, int rows);

}  // namespace pc
