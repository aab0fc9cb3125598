// The graphics adapter's framebuffer and the pure drawing routines on it:
// pixels, lines, filled pie slices with fill patterns and 8x8 text.  No
// machine, no terminal: the graphics library and the displays build on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

constexpr int kGraphWidth = 640;
constexpr int kVgaHeight = 480;
constexpr int kEgaHeight = 350;
// Height of a circle's y radius per 10,000 of its x radius.
constexpr int kVgaAspect = 10000;
constexpr int kEgaAspect = 7750;

// The 16 colours of the EGA/VGA palette as 0xRRGGBB.
extern const std::array<uint32_t, 16> kPalette;

// An 8x8 fill pattern: row 0 at the top, the most significant bit leftmost,
// aligned to the screen origin; set bits take the fill colour, clear bits
// colour 0.
using FillPattern = std::array<uint8_t, 8>;
constexpr FillPattern kSolidFill = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr FillPattern kCloseDotFill = {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00};

// A text written on the framebuffer, remembered for displays that show
// texts as characters rather than as pixels.
struct TextRun {
  int x = 0, y = 0;  // top left corner
  uint8_t colour = 15;
  std::string text;  // code page 437
  size_t linesBefore = 0;  // how many lines had been drawn (Framebuffer::lines)
};

// A straight line drawn on the framebuffer, remembered so that displays on
// a coarser grid can find the frames the lines make.
struct LineRun {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint8_t colour = 15;
  bool operator==(const LineRun&) const = default;
};

// A 4-bit framebuffer: one byte a pixel (0..15), rows from the top.
// `pixels` is the picture as drawn; `shapes` is the same picture without
// its texts, for displays that show the texts as characters or redraw them
// at a scale of their own.
struct Framebuffer {
  int width = 0, height = 0;
  int aspect = kVgaAspect;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> shapes;
  std::vector<TextRun> texts;
  std::vector<LineRun> lines;

  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A black framebuffer of the given size and aspect.
Framebuffer MakeFramebuffer(int width, int height, int aspect);

// Sets one pixel; points outside the framebuffer are ignored.
void PutPixel(Framebuffer& fb, int x, int y, uint8_t colour);

// A straight line from (x1, y1) to (x2, y2), both end points included.
// The line is remembered in fb.lines.
void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2, uint8_t colour);

// Text in the 8x8 font with its top left corner at (x, y): set bits only,
// clipped at the framebuffer's edges.  The text is remembered in fb.texts.
void DrawText(Framebuffer& fb, int x, int y, std::string_view text, uint8_t colour);

// How a pie slice is drawn: inside in the pattern and fill colour, then the
// arc and both radii in the outline colour.
struct SliceStyle {
  FillPattern pattern = kSolidFill;
  uint8_t fill = 15;
  uint8_t outline = 15;
};

// A filled pie slice of the ellipse with x radius `radius` and y radius
// radius * fb.aspect / 10000 around (cx, cy), from startDeg to endDeg
// (degrees counterclockwise from east; an end at or past a full turn from
// the start gives the whole ellipse).  The inside is filled by scanlines.
void DrawPieSlice(Framebuffer& fb, int cx, int cy, int startDeg, int endDeg, int radius,
                  const SliceStyle& style);

}  // namespace pc
