// Scaling the framebuffer's shapes down to half-block cells; the texts are
// laid on afterwards (celltexts.cpp).
#include "platform/core/halfblock.h"

#include "platform/core/celltexts.h"
#include "platform/core/scale.h"

namespace pc {

std::vector<BlockCell> EncodeHalfBlocks(const Framebuffer& fb, int cols, int rows) {
  // Negative sizes clamp to zero, so a bad grid yields an empty vector.
  std::vector<BlockCell> cells(static_cast<size_t>(cols > 0 ? cols : 0) * (rows > 0 ? rows : 0));
  if (cols <= 0 || rows <= 0 || fb.width <= 0 || fb.height <= 0) return cells;
  for (int r = 0; r < rows; ++r) {
    // Bounds are taken in half rows over 2 * rows so rounding spreads evenly: height 350 with 25
    // rows gives row 0 an upper half over y 0..6 and a lower half over 7..13.
    const int y0 = 2 * r * fb.height / (2 * rows), y1 = (2 * r + 1) * fb.height / (2 * rows),
              y2 = (2 * r + 2) * fb.height / (2 * rows);
    for (int c = 0; c < cols; ++c) {
      // With 640 pixels and 80 columns, each cell spans 8 pixels.
      const int x0 = c * fb.width / cols, x1 = (c + 1) * fb.width / cols;
      BlockCell& cell = cells[static_cast<size_t>(r) * cols + c];
      cell.fg = AreaColour(fb, x0, x1, y0, y1);
      cell.bg = AreaColour(fb, x0, x1, y1, y2);
    }
  }
  // Texts go on after the shapes, so their cells replace the block cells beneath them.
  LayTextsOnCells(fb, cols, rows, cells);
  return cells;
}

}  // namespace pc
