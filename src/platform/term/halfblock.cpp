// Scaling the framebuffer down to half-block cells, and laying the texts on.
#include "platform/term/halfblock.h"

#include <array>

#include "platform/core/cp437.h"

namespace pc {

namespace {

// The colour of the pixels in [x0, x1) x [y0, y1): the most frequent non-black
// one, black when there is none; the lower colour number wins a tie.
uint8_t AreaColour(const Framebuffer& fb, int x0, int x1, int y0, int y1) {
  std::array<int, 16> count{};
  if (x1 <= x0) x1 = x0 + 1;
  if (y1 <= y0) y1 = y0 + 1;
  for (int y = y0; y < y1 && y < fb.height; ++y) {
    const uint8_t* row = &fb.pixels[static_cast<size_t>(y) * fb.width];
    for (int x = x0; x < x1 && x < fb.width; ++x) ++count[row[x] & 15];
  }
  uint8_t best = 0;
  int most = 0;
  for (uint8_t c = 1; c < 16; ++c) {
    if (count[c] > most) {
      best = c;
      most = count[c];
    }
  }
  return best;
}

// Places one text, moving it down past rows already taken by other texts.
void PlaceText(const TextRun& run, const Framebuffer& fb, int cols, int rows,
               std::vector<BlockCell>& cells, std::vector<bool>& taken) {
  const int col = run.x * cols / fb.width;
  int row = (run.y + 4) * rows / fb.height;
  if (run.x < 0 || run.y < 0 || row >= rows) return;
  const int n = static_cast<int>(run.text.size());
  auto free = [&](int r) {
    for (int i = 0; i < n && col + i < cols; ++i)
      if (taken[static_cast<size_t>(r) * cols + col + i]) return false;
    return true;
  };
  while (row < rows && !free(row)) ++row;
  if (row >= rows) return;
  for (int i = 0; i < n && col + i < cols; ++i) {
    const size_t at = static_cast<size_t>(row) * cols + col + i;
    cells[at] = BlockCell{Cp437ToUnicode(static_cast<uint8_t>(run.text[i])), run.colour, 0};
    taken[at] = true;
  }
}

}  // namespace

std::vector<BlockCell> EncodeHalfBlocks(const Framebuffer& fb, int cols, int rows) {
  std::vector<BlockCell> cells(static_cast<size_t>(cols) * rows);
  if (cols <= 0 || rows <= 0 || fb.width <= 0 || fb.height <= 0) return cells;
  for (int r = 0; r < rows; ++r) {
    const int y0 = 2 * r * fb.height / (2 * rows), y1 = (2 * r + 1) * fb.height / (2 * rows),
              y2 = (2 * r + 2) * fb.height / (2 * rows);
    for (int c = 0; c < cols; ++c) {
      const int x0 = c * fb.width / cols, x1 = (c + 1) * fb.width / cols;
      BlockCell& cell = cells[static_cast<size_t>(r) * cols + c];
      cell.fg = AreaColour(fb, x0, x1, y0, y1);
      cell.bg = AreaColour(fb, x0, x1, y1, y2);
    }
  }
  std::vector<bool> taken(cells.size(), false);
  for (const TextRun& run : fb.texts) PlaceText(run, fb, cols, rows, cells, taken);
  return cells;
}

}  // namespace pc
