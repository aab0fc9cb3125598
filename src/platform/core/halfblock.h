// The framebuffer as coloured half-block characters: each terminal cell
// shows two pixel rows of the scaled picture (upper half in the
// foreground, lower half in the background), and the texts drawn on the
// framebuffer are laid out again as characters on the cell grid.  Pure: no
// terminal.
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

// The whole picture scaled to cols x rows cells (row-major).  The picture
// is the one without its texts (a text's pixels never show beside its
// characters).  A half cell takes the most frequent non-black colour of the
// pixels it covers (black only when all are), so thin lines survive the
// scaling.  The texts then go onto the cell grid, on black:
//  - a frame (four lines drawn as one closed rectangle) that holds nothing
//    but texts is a list: its entries (the texts of one pixel row) go one a
//    row, in order, below its top edge, and the frame grows down to hold
//    them all;
//  - a text inside an inner frame that holds a drawing, or drawn after such
//    a frame outside every inner one, is a label of that drawing: it goes to
//    the nearest cells inside that frame where it touches no other text, no
//    line and no list;
//  - any other text is a caption: it keeps between the level lines above
//    and below it, on a row free of lines where there is one, and moves
//    past the texts and lists already laid.
std::vector<BlockCell> EncodeHalfBlocks(const Framebuffer& fb, int cols, int rows);

}  // namespace pc
