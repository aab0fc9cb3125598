// Rasterising on the 4-bit framebuffer: lines, pie slices and 8x8 text.
#include "platform/core/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/font8x8.h"

namespace pc {

const std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr double kPi = 3.14159265358979323846;

int Round(double v) { return static_cast<int>(std::lround(v)); }

// One pixel of a text: in the picture only, not in its shapes.
void PutTextPixel(Framebuffer& fb, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return;
  fb.pixels[static_cast<size_t>(y) * fb.width + x] = colour & 15;
}

// A line's pixels, Bresenham, both end points included.
void Line(Framebuffer& fb, int x1, int y1, int x2, int y2, uint8_t colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    PutPixel(fb, x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

// The point of the ellipse at a parametric angle in degrees.
void ArcPoint(int cx, int cy, int rx, int ry, double deg, int& x, int& y) {
  const double a = deg * kPi / 180.0;
  x = cx + Round(rx * std::cos(a));
  y = cy - Round(ry * std::sin(a));
}

// Which points of the unit circle a sweep covers, by the sides of its two
// radii (no trigonometry per pixel).  Points on a radius count as inside.
struct Sector {
  double sx, sy, ex, ey;  // unit vectors of the start and end radii
  double sweep;           // degrees, 0..360

  Sector(double startDeg, double sweepDeg) : sweep(sweepDeg) {
    const double a = startDeg * kPi / 180.0, b = (startDeg + sweepDeg) * kPi / 180.0;
    sx = std::cos(a);
    sy = std::sin(a);
    ex = std::cos(b);
    ey = std::sin(b);
  }

  bool Covers(double x, double y) const {
    if (sweep >= 360.0) return true;
    const double fromStart = sx * y - sy * x, toEnd = x * ey - y * ex;
    if (sweep <= 180.0) return fromStart >= 0 && toEnd >= 0;
    return !(fromStart < 0 && toEnd < 0);  // outside only in the narrow gap
  }
};

// The inside of the slice, row by row, in the fill pattern.  A sweep of
// nothing has no inside.
void FillSlice(Framebuffer& fb, int cx, int cy, int rx, int ry, double start, double sweep,
               const SliceStyle& style) {
  if (sweep <= 0) return;
  const Sector sector(start, sweep);
  for (int dy = -ry; dy <= ry; ++dy) {
    const int y = cy + dy;
    if (y < 0 || y >= fb.height) continue;
    const double ny = static_cast<double>(-dy) / ry;
    const double half = 1.0 - ny * ny;  // (dx / rx)^2 may go up to this
    const uint8_t bits = style.pattern[y & 7];
    for (int dx = -rx; dx <= rx; ++dx) {
      const double nx = static_cast<double>(dx) / rx;
      if (nx * nx > half || !sector.Covers(nx, ny)) continue;
      const int x = cx + dx;
      PutPixel(fb, x, y, (bits & (0x80 >> (x & 7))) ? style.fill : 0);
    }
  }
}

}  // namespace

Framebuffer MakeFramebuffer(int width, int height, int aspect) {
  Framebuffer fb;
  fb.width = width;
  fb.height = height;
  fb.aspect = aspect;
  fb.pixels.assign(static_cast<size_t>(width) * height, 0);
  fb.shapes = fb.pixels;
  return fb;
}

void PutPixel(Framebuffer& fb, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return;
  const size_t at = static_cast<size_t>(y) * fb.width + x;
  fb.pixels[at] = fb.shapes[at] = colour & 15;
}

void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2, uint8_t colour) {
  Line(fb, x1, y1, x2, y2, colour);
  fb.lines.push_back(LineRun{x1, y1, x2, y2, static_cast<uint8_t>(colour & 15)});
}

void DrawText(Framebuffer& fb, int x, int y, std::string_view text, uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = kFont8x8[static_cast<uint8_t>(text[i])];
    const int left = x + static_cast<int>(i) * 8;
    if (left >= fb.width) break;
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col)) PutTextPixel(fb, left + col, y + row, colour);
  }
  fb.texts.push_back(
      TextRun{x, y, static_cast<uint8_t>(colour & 15), std::string(text), fb.lines.size()});
}

void DrawPieSlice(Framebuffer& fb, int cx, int cy, int startDeg, int endDeg, int radius,
                  const SliceStyle& style) {
  const int rx = radius, ry = radius * fb.aspect / 10000;
  if (rx <= 0 || ry <= 0) return;
  double start = std::fmod(static_cast<double>(startDeg), 360.0);
  if (start < 0) start += 360.0;
  const double sweep = std::max(0, endDeg - startDeg);
  FillSlice(fb, cx, cy, rx, ry, start, sweep, style);
  // The arc, as short lines between points close enough to leave no gaps.
  const double arc = std::min(sweep, 360.0);
  const int steps = std::max(1, static_cast<int>(std::ceil(arc * kPi / 180.0 * rx)));
  int px = 0, py = 0;
  ArcPoint(cx, cy, rx, ry, start, px, py);
  Line(fb, cx, cy, px, py, style.outline);
  for (int i = 1; i <= steps; ++i) {
    int x = 0, y = 0;
    ArcPoint(cx, cy, rx, ry, start + arc * i / steps, x, y);
    Line(fb, px, py, x, y, style.outline);
    px = x;
    py = y;
  }
  Line(fb, cx, cy, px, py, style.outline);
}

}  // namespace pc
