// The rasteriser on the framebuffer alone: pie slices, fill patterns, the
// EGA aspect, lines and 8x8 text; and the graphics library's modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fake_backend.h"
#include "platform/core/font8x8.h"
#include "platform/core/graph.h"
#include "platform/core/graphics.h"

namespace {

using pc::Framebuffer;

// The pie centre and radius used by every slice test. At 0.6 of the radius a sample is 60 pixels
// out, well away from the outline.
constexpr int kCx = 200, kCy = 200, kR = 100;
// The fill and outline colours; 0 is the untouched background.
constexpr uint8_t kFill = 4, kEdge = 15;

// A fresh VGA-sized framebuffer with every pixel 0.
Framebuffer Vga() { return pc::MakeFramebuffer(pc::kGraphWidth, pc::kVgaHeight, pc::kVgaAspect); }

// The pixel at an angle (degrees) and a fraction of the radius.
uint8_t At(const Framebuffer& fb, double deg, double frac) {
  // The angle in radians. y below is subtracted because screen y grows downward, so angles run
  // anticlockwise from east. For example, deg 90 and frac 0.6 give x = 200, y = 200 - 60 = 140.
  const double a = deg * 3.14159265358979323846 / 180.0;
  const int x = kCx + static_cast<int>(std::lround(kR * frac * std::cos(a)));
  const int y = kCy - static_cast<int>(std::lround(kR * frac * std::sin(a)));
  return fb.At(x, y);
}

int Count(const Framebuffer& fb, uint8_t colour) {
  int n = 0;
  for (uint8_t p : fb.pixels) n += p == colour;
  return n;
}

// Draws one pie slice on a fresh framebuffer, so each case starts from a blank screen.
Framebuffer Slice(int start, int end, const pc::FillPattern& pattern = pc::kSolidFill) {
  Framebuffer fb = Vga();
  pc::DrawPieSlice(fb, kCx, kCy, start, end, kR, {pattern, kFill, kEdge});
  return fb;
}

TEST(PieSlice, FillsExactlyItsAnglesAtQuadrantBoundariesAndAcrossEast) {
  struct Case {
    int start, end;
    std::vector<double> in, out;
  };
  // The in angles lie just inside each slice and the out angles just past its ends. 300..420
  // checks that an end above 360 wraps through east to 60 degrees, with 0.5 inside it.
  const Case cases[] = {
      {0, 90, {1, 45, 89}, {91, 180, 271, 359}},
      {90, 180, {91, 135, 179}, {89, 181, 270, 0.5}},
      {180, 270, {181, 225, 269}, {179, 271, 90}},
      {270, 360, {271, 315, 359}, {269, 1, 180}},
      {300, 420, {301, 359, 0.5, 30, 59}, {61, 180, 299}},  // across 0/360
      {45, 315, {46, 180, 314}, {0, 30, 330}},
  };
  for (const Case& c : cases) {
    const Framebuffer fb = Slice(c.start, c.end);
    for (double a : c.in)
      EXPECT_EQ(At(fb, a, 0.6), kFill) << c.start << ".." << c.end << " at " << a;
    for (double a : c.out)
      EXPECT_EQ(At(fb, a, 0.6), 0) << c.start << ".." << c.end << " at " << a;
    // The arc and both radii in the outline colour.
    EXPECT_EQ(At(fb, (c.start + c.end) / 2.0, 1.0), kEdge);
    // Halfway along the start radius. For start 0 that is pixel (250, 200).
    EXPECT_EQ(At(fb, c.start, 0.5), kEdge);
    EXPECT_EQ(At(fb, c.end, 0.5), kEdge);
    // The centre belongs to both radii, so it is drawn in the outline colour.
    EXPECT_EQ(fb.At(kCx, kCy), kEdge);
  }
}

TEST(PieSlice, SweepsOfZeroOneAndAlmostAndFullTurn) {
  // A full circle of radius 100 is about 31416 pixels, and the check asks only for more than 30000
  // because the outline takes some.
  const int area = Count(Slice(0, 360), kFill);
  EXPECT_GT(area, 3.0 * kR * kR);             // about pi r^2, less the outline
  // Equal start and end give a single radius and no filled pixels.
  EXPECT_EQ(Count(Slice(10, 10), kFill), 0);  // a radius, nothing inside
  const int one = Count(Slice(10, 11), kFill);
  EXPECT_GT(one, 0);
  // One degree is about area/360 pixels, so it must be well under area/200.
  EXPECT_LT(one, area / 200);
  // 0..359 leaves the last degree unfilled but still covers 356.
  const Framebuffer almost = Slice(0, 359);
  EXPECT_LT(Count(almost, kFill), area);
  EXPECT_EQ(At(almost, 356, 0.6), kFill);
  // A full turn leaves no gap at any angle.
  const Framebuffer full = Slice(0, 360);
  // Samples at 1.5, 8.5, ... 358.5, half a degree off the integer angles where a seam between
  // parts of the fill could fall.
  for (int a = 1; a < 360; a += 7) EXPECT_EQ(At(full, a + 0.5, 0.6), kFill) << a;
}

TEST(PieSlice, FillPatternsAreAlignedToTheScreenOrigin) {
  for (const pc::FillPattern& pattern : {pc::kSolidFill, pc::kCloseDotFill}) {
    // Moving the centre by (3, 6) must not move the pattern, since it is tied to screen
    // coordinates.
    for (int shift : {0, 3}) {  // the same pattern wherever the centre lies
      Framebuffer fb = Vga();
      const int cx = kCx + shift, cy = kCy + shift * 2;
      pc::DrawPieSlice(fb, cx, cy, 0, 360, kR, {pattern, kFill, kEdge});
      // A block above the centre reaching at most sqrt(30² + 40²) = 50 pixels out, inside the
      // radius of 100 and clear of the outline.
      for (int y = cy - 40; y <= cy - 10; ++y)
        for (int x = cx - 30; x <= cx + 30; ++x) {
          // The pattern row is picked by y & 7 and the bit by x & 7, with the leftmost pixel in
          // the high bit.
          const bool set = pattern[y & 7] & (0x80 >> (x & 7));
          ASSERT_EQ(fb.At(x, y), set ? kFill : 0) << x << "," << y;
        }
    }
  }
}

TEST(PieSlice, EgaAspectShortensTheYRadius) {
  Framebuffer fb = pc::MakeFramebuffer(pc::kGraphWidth, pc::kEgaHeight, pc::kEgaAspect);
  pc::DrawPieSlice(fb, kCx, kCy, 0, 360, kR, {pc::kSolidFill, kFill, kEdge});
  int top = -1, right = -1;
  // Scans down the centre column for the first outline pixel, which is the top of the arc.
  for (int y = 0; y < fb.height && top < 0; ++y)
    if (fb.At(kCx, y) == kEdge) top = y;
  // Scans row kCy + 5 from the right for the first drawn pixel, which is the right edge of the
  // ellipse.
  for (int x = fb.width - 1; x >= 0 && right < 0; --x)
    if (fb.At(x, kCy + 5) != 0) right = x;
  // The y radius is the x radius scaled by 7750/10000 with integer division: 100 * 7750 = 775000,
  // and 775000 / 10000 truncates to 77.
  EXPECT_EQ(kCy - top, kR * 7750 / 10000);  // 77
  // The x radius stays 100, within one pixel.
  EXPECT_GE(right, kCx + kR - 1);
  EXPECT_LE(right, kCx + kR);
}

TEST(Lines, IncludeBothEndPoints) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Covers left and right directions, vertical, 45-degree, shallow and steep lines, and a single
  // point.
  const Case cases[] = {{10, 10, 20, 10}, {20, 10, 10, 10}, {5, 5, 5, 30},   {0, 0, 7, 7},
                        {30, 5, 10, 12},  {3, 40, 9, 2},    {50, 50, 50, 50}};
  for (const Case& c : cases) {
    Framebuffer fb = Vga();
    pc::DrawLine(fb, c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(fb.At(c.x1, c.y1), 9);
    EXPECT_EQ(fb.At(c.x2, c.y2), 9);
    // A line covers one pixel per step along its longer axis, plus the start. For example,
    // (30,5)-(10,12) gives max(20, 7) = 20 steps and 21 pixels; the single point gives 1.
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(Count(fb, 9), steps + 1) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  Framebuffer fb = Vga();
  // Row 479 is the last row of the 480. Only x from 0 to 639 is drawn, so exactly 640 pixels
  // appear.
  pc::DrawLine(fb, -5, 479, 645, 479, 9);  // off-screen parts are dropped
  EXPECT_EQ(Count(fb, 9), 640);
}

// Whether the 8x8 glyph of ch sits with its top left at (x, y), set bits in
// colour and clear bits untouched (0).
::testing::AssertionResult GlyphAt(const Framebuffer& fb, int x, int y, uint8_t ch, uint8_t colour) {
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8 && x + c < fb.width; ++c) {
      // Row r of the font entry, with column 0 in the high bit.
      const bool set = pc::kFont8x8[ch][r] & (0x80 >> c);
      if (fb.At(x + c, y + r) != (set ? colour : 0))
        return ::testing::AssertionFailure() << "glyph " << int(ch) << " pixel " << c << "," << r;
    }
  return ::testing::AssertionSuccess();
}

TEST(Text, EachGlyphOfAShortTextAgainstTheFont) {
  Framebuffer fb = Vga();
  // The glyphs are 8 pixels wide, so they start at x 11, 19 and 27.
  pc::DrawText(fb, 11, 21, "A%\xDB", 2);
  EXPECT_TRUE(GlyphAt(fb, 11, 21, 'A', 2));
  EXPECT_TRUE(GlyphAt(fb, 19, 21, '%', 2));
  EXPECT_TRUE(GlyphAt(fb, 27, 21, 0xDB, 2));
  // The colour count must equal the total set bits of the three glyphs, so nothing outside the
  // glyph bits was drawn.
  EXPECT_EQ(Count(fb, 2), [] {
    int n = 0;
    for (uint8_t ch : {uint8_t('A'), uint8_t('%'), uint8_t(0xDB)})
      for (uint8_t row : pc::kFont8x8[ch]) n += __builtin_popcount(row);
    return n;
  }());
  // The framebuffer also records each drawn string once, with its position and its bytes as given.
  ASSERT_EQ(fb.texts.size(), 1u);
  EXPECT_EQ(fb.texts[0].x, 11);
  EXPECT_EQ(fb.texts[0].text, "A%\xDB");
}

TEST(Text, FontHasTheGlyphsTheProgramsDraw) {
  // Each printable character from 33 to 126 has at least one set bit.
  for (int ch = 33; ch < 127; ++ch) {
    int bits = 0;
    for (uint8_t row : pc::kFont8x8[ch]) bits |= row;
    EXPECT_NE(bits, 0) << "character " << ch;
  }
  // Glyph 0xDB has every bit set, which the clipping test counts on.
  EXPECT_EQ(pc::kFont8x8[0xDB], (std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(pc::kFont8x8[0xB1][0] ^ pc::kFont8x8[0xB1][1], 0xFF);  // ▒: alternate dots
  // Space is blank.
  EXPECT_EQ(pc::kFont8x8[' '], (std::array<uint8_t, 8>{}));
}

TEST(Text, IsClippedAtTheRightAndBottomEdges) {
  Framebuffer fb = Vga();
  // Starting 4 pixels from the right and bottom edges. The first glyph keeps 4 columns by 4 rows
  // (16 pixels), and the second begins at x 644, entirely off screen.
  pc::DrawText(fb, 636, 476, "\xDB\xDB", 14);
  EXPECT_EQ(Count(fb, 14), 4 * 4);  // only the 4x4 corner of the first block
  EXPECT_EQ(fb.At(639, 479), 14);
  EXPECT_EQ(fb.At(0, 477), 0);  // nothing wrapped to the left edge
}

TEST(GraphLibrary, DetectsTheAdapterAndOwnsTheFramebufferWhileOn) {
  struct Case {
    pc::GraphicsAdapter adapter;
    bool mono;
    int driver, result, maxY;
  };
  // VGA and EGA start graphics and report their last row. No adapter, or a monochrome screen,
  // fails with -2, reports the CGA driver and a maximum y of -1.
  const Case cases[] = {
      {pc::GraphicsAdapter::Vga, false, pc::graphdriver::Vga, 0, 479},
      {pc::GraphicsAdapter::Ega, false, pc::graphdriver::Ega, 0, 349},
      {pc::GraphicsAdapter::None, false, pc::graphdriver::Cga, -2, -1},
      {pc::GraphicsAdapter::Vga, true, pc::graphdriver::Cga, -2, -1},  // monochrome screen
  };
  for (const Case& c : cases) {
    auto t = testing_support::MakeTestMachine({}, c.mono);
    t.backend->adapter = c.adapter;
    // The driver is registered before InitGraph, as the program would do.
    EXPECT_GE(pc::RegisterBgiDriver(t.m()), 0);
    int driver = -1;
    // InitGraph writes the detected driver through its argument even when it fails.
    EXPECT_EQ(pc::InitGraph(t.m(), driver), c.result);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(pc::GetMaxY(t.m()), c.maxY);
    // The backend holds a framebuffer only while graphics is on.
    EXPECT_EQ(t.backend->frame != nullptr, c.result == 0);
    pc::SetColor(t.m(), 12);
    pc::MoveTo(t.m(), 1, 1);
    pc::LineTo(t.m(), 639, 1);  // does nothing while graphics is off
    if (c.result == 0) {
      // The line drawn to x 639 reaches the last column.
      EXPECT_EQ(t.backend->frame->At(639, 1), 12);
    }
    // Closing graphics releases the framebuffer and sets the maximum y back to -1, whether or not
    // it was ever on.
    pc::CloseGraph(t.m());
    EXPECT_EQ(t.backend->frame, nullptr);
    EXPECT_EQ(pc::GetMaxY(t.m()), -1);
  }
}

}  // namespace
