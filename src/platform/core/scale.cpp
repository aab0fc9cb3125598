// Enlarging by repeated pixels, shrinking by areas, texts drawn again.
#include "platform/core/scale.h"

#include <algorithm>
#include <array>

#include "platform/core/font8x8.h"

namespace pc {

namespace {

// Every pixel of the picture repeated over the larger size.
std::vector<uint8_t> Enlarged(const Framebuffer& fb, int width, int height) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(static_cast<long>(y) * fb.height / height);
    for (int x = 0; x < width; ++x)
      out[static_cast<size_t>(y) * width + x] =
          fb.At(static_cast<int>(static_cast<long>(x) * fb.width / width), sy);
  }
  return out;
}

// A text in the 8x8 font, each font pixel scale x scale, set bits only.
void DrawScaledText(std::vector<uint8_t>& out, int width, int height, const TextRun& t, int x,
                    int y, int scale) {
  for (size_t i = 0; i < t.text.size(); ++i) {
    const auto& glyph = kFont8x8[static_cast<uint8_t>(t.text[i])];
    const int left = x + static_cast<int>(i) * 8 * scale;
    if (left >= width) break;
    for (int row = 0; row < 8 * scale; ++row) {
      const int py = y + row;
      if (py < 0 || py >= height) continue;
      for (int col = 0; col < 8 * scale; ++col) {
        const int px = left + col;
        if (px >= 0 && px < width && (glyph[row / scale] & (0x80 >> (col / scale))))
          out[static_cast<size_t>(py) * width + px] = t.colour;
      }
    }
  }
}

// Where a redrawn text stands in the scaled picture.
struct TextBox {
  int x, y, w;
  bool Overlaps(const TextBox& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + 8 && o.y < y + 8;
  }
};

// Each text at its scaled top left corner.  The font does not shrink with
// the picture, so a text that ended inside the picture may now run past its
// right edge: it moves left to end as far from the edge as it did (scaled),
// unless it stands in a column with other texts (a list's entries keep their
// column and are cut at the edge) or would then cover another text.
std::vector<TextBox> PlaceTexts(const Framebuffer& fb, int width, int height, int scale) {
  std::vector<TextBox> boxes;
  for (const TextRun& t : fb.texts)
    boxes.push_back({static_cast<int>(static_cast<long>(t.x) * width / fb.width),
                     static_cast<int>(static_cast<long>(t.y) * height / fb.height),
                     static_cast<int>(t.text.size()) * 8 * scale});
  for (size_t i = 0; i < boxes.size(); ++i) {
    const TextRun& t = fb.texts[i];
    const int end = t.x + static_cast<int>(t.text.size()) * 8;
    const bool inColumn = std::any_of(fb.texts.begin(), fb.texts.end(), [&](const TextRun& o) {
      return &o != &t && o.x == t.x;
    });
    if (boxes[i].x + boxes[i].w <= width || end > fb.width || inColumn) continue;
    TextBox moved = boxes[i];
    const int margin = static_cast<int>(static_cast<long>(fb.width - end) * width / fb.width);
    moved.x = std::max(0, width - margin - moved.w);
    bool clear = true;
    for (size_t j = 0; j < boxes.size() && clear; ++j) clear = j == i || !moved.Overlaps(boxes[j]);
    if (clear) boxes[i] = moved;
  }
  return boxes;
}

}  // namespace

uint8_t AreaColour(const Framebuffer& fb, int x0, int x1, int y0, int y1) {
  std::array<int, 16> count{};
  if (x1 <= x0) x1 = x0 + 1;
  if (y1 <= y0) y1 = y0 + 1;
  for (int y = y0; y < y1 && y < fb.height; ++y) {
    const uint8_t* row = &fb.shapes[static_cast<size_t>(y) * fb.width];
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

std::vector<uint8_t> ScalePicture(const Framebuffer& fb, int width, int height) {
  if (width <= 0 || height <= 0 || fb.width <= 0 || fb.height <= 0) return {};
  if (width >= fb.width && height >= fb.height) return Enlarged(fb, width, height);
  std::vector<uint8_t> out(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(static_cast<long>(y) * fb.height / height);
    const int y1 = static_cast<int>(static_cast<long>(y + 1) * fb.height / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(static_cast<long>(x) * fb.width / width);
      const int x1 = static_cast<int>(static_cast<long>(x + 1) * fb.width / width);
      out[static_cast<size_t>(y) * width + x] = AreaColour(fb, x0, x1, y0, y1);
    }
  }
  const int scale = std::max(1, std::min(width / fb.width, height / fb.height));
  const std::vector<TextBox> boxes = PlaceTexts(fb, width, height, scale);
  for (size_t i = 0; i < fb.texts.size(); ++i)
    DrawScaledText(out, width, height, fb.texts[i], boxes[i].x, boxes[i].y, scale);
  return out;
}

}  // namespace pc
