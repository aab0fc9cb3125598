// The terminal's forms of the graphics picture, tested from their bytes:
// half-block cells, sixel, kitty PNG; the detection from recorded terminal
// answers; and where an image is placed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "headless_harness.h"
#include "platform/core/font8x8.h"
#include "platform/core/pngwrite.h"
#include "platform/term/framedisplay.h"
#include "platform/core/halfblock.h"
#include "platform/term/kitty.h"
#include "platform/term/sixel.h"
#include "platform/term/termquery.h"

namespace {

using pc::BlockCell;

// A framebuffer w x h where pixel (x, y) takes colour(x, y).
template <typename F>
pc::Framebuffer Frame(int w, int h, F colour) {
  pc::Framebuffer fb = pc::MakeFramebuffer(w, h, pc::kVgaAspect);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pc::PutPixel(fb, x, y, static_cast<uint8_t>(colour(x, y)));
  return fb;
}

TEST(HalfBlocks, TwoPixelRowsACellScaledToTheTerminal) {
  // 8x8 pixels into 4x2 cells: each half cell covers 2x2 pixels.
  const auto fb = Frame(8, 8, [](int x, int y) { return y < 2 ? 1 : y < 4 ? (x < 4 ? 2 : 0) : 12; });
  const auto cells = pc::EncodeHalfBlocks(fb, 4, 2);
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_EQ(cells[0], (BlockCell{pc::kUpperHalfBlock, 1, 2}));
  EXPECT_EQ(cells[3], (BlockCell{pc::kUpperHalfBlock, 1, 0}));
  EXPECT_EQ(cells[5], (BlockCell{pc::kUpperHalfBlock, 12, 12}));
  // A one-pixel line in a large area survives; a tie goes to the lower colour.
  const auto thin = Frame(16, 16, [](int x, int y) { return y == 5 ? 15 : x < 8 && y >= 8 && x % 2 ? 3 : x < 8 && y >= 8 ? 9 : 0; });
  const auto small = pc::EncodeHalfBlocks(thin, 2, 1);
  EXPECT_EQ(small[0], (BlockCell{pc::kUpperHalfBlock, 15, 3}));
  EXPECT_EQ(small[1], (BlockCell{pc::kUpperHalfBlock, 15, 0}));
}

TEST(HalfBlocks, TextsStandAsCharactersAndOverlapsMoveDown) {
  pc::Framebuffer fb = pc::MakeFramebuffer(640, 480, pc::kVgaAspect);
  pc::DrawText(fb, 240, 15, "Hi", 2);
  pc::DrawText(fb, 480, 35, "\xDB" "A", 15);  // █A
  pc::DrawText(fb, 480, 50, "\xB1" "B", 10);  // lands on the same row: moves down
  pc::DrawText(fb, 632, 100, "XYZ", 14);      // clipped at the right edge
  const auto cells = pc::EncodeHalfBlocks(fb, 80, 25);
  auto at = [&](int col, int row) { return cells[static_cast<size_t>(row) * 80 + col]; };
  EXPECT_EQ(at(30, 0), (BlockCell{U'H', 2, 0}));
  EXPECT_EQ(at(31, 0), (BlockCell{U'i', 2, 0}));
  EXPECT_EQ(at(60, 2), (BlockCell{U'\u2588', 15, 0}));
  EXPECT_EQ(at(61, 2), (BlockCell{U'A', 15, 0}));
  EXPECT_EQ(at(60, 3), (BlockCell{U'\u2592', 10, 0}));
  EXPECT_EQ(at(79, 5), (BlockCell{U'X', 14, 0}));
  // A larger terminal gives more cells of colour.
  EXPECT_EQ(pc::EncodeHalfBlocks(fb, 120, 40).size(), 4800u);
}

// Decodes a sixel sequence into colour registers per pixel and the
// registers' RGB percentages.
struct SixelImage {
  std::map<int, std::vector<int>> rgb;
  std::map<std::pair<int, int>, int> px;
};

SixelImage DecodeSixel(const std::string& s) {
  SixelImage img;
  size_t i = s.find('q') + 1;
  int x = 0, band = 0, colour = 0;
  auto number = [&] {
    int n = 0;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) n = n * 10 + (s[i++] - '0');
    return n;
  };
  while (i < s.size() && s[i] != '\x1b') {
    const char c = s[i];
    if (c == '"') {
      ++i;
      for (int k = 0; k < 4; ++k) { number(); if (s[i] == ';') ++i; }
    } else if (c == '#') {
      ++i;
      colour = number();
      if (s[i] == ';') {
        std::vector<int> v;
        for (int k = 0; k < 4; ++k) { ++i; v.push_back(number()); }
        img.rgb[colour] = {v[1], v[2], v[3]};
      }
    } else if (c == '$') { x = 0; ++i; }
    else if (c == '-') { x = 0; band += 6; ++i; }
    else {
      int repeat = 1;
      if (c == '!') { ++i; repeat = number(); }
      const int bits = s[i++] - '?';
      for (int r = 0; r < repeat; ++r, ++x)
        for (int b = 0; b < 6; ++b)
          if (bits & (1 << b)) img.px[{x, band + b}] = colour;
    }
  }
  return img;
}

TEST(Sixel, ExactPaletteAndPixelsScaled) {
  const auto fb = Frame(4, 6, [](int x, int y) { return x < 2 ? 4 : y < 3 ? 15 : 0; });
  for (int scale : {1, 2}) {
    const std::string bytes = pc::EncodeSixel(fb, 4 * scale, 6 * scale);
    ASSERT_EQ(bytes.rfind("\x1bP", 0), 0u);
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\x1b\\");
    const SixelImage img = DecodeSixel(bytes);
    EXPECT_EQ(img.rgb.at(4), (std::vector<int>{67, 0, 0}));
    EXPECT_EQ(img.rgb.at(15), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(img.rgb.at(6), (std::vector<int>{67, 33, 0}));  // brown
    for (int y = 0; y < 6 * scale; ++y)
      for (int x = 0; x < 4 * scale; ++x)
        EXPECT_EQ(img.px.count({x, y}) ? img.px.at({x, y}) : 0, fb.At(x / scale, y / scale))
            << x << "," << y << " scale " << scale;
  }
  EXPECT_EQ(pc::EncodeSixel(fb, 0, 6), "");
}

TEST(Sixel, ShrunkItKeepsEveryFrameEdgeAndRedrawsTheTexts) {
  // The chart's border and an inner frame of one-pixel lines, a filled area
  // and a title, at xterm's 80x25 with its 6x13 font: 416x312 pixels.
  pc::Framebuffer fb = pc::MakeFramebuffer(640, 480, pc::kVgaAspect);
  auto rect = [&](int x0, int y0, int x1, int y1) {
    pc::DrawLine(fb, x0, y0, x1, y0, 15);
    pc::DrawLine(fb, x1, y0, x1, y1, 15);
    pc::DrawLine(fb, x1, y1, x0, y1, 15);
    pc::DrawLine(fb, x0, y1, x0, y0, 15);
  };
  rect(1, 1, 639, 479);
  rect(470, 30, 620, 275);
  for (int y = 300; y < 400; ++y) pc::DrawLine(fb, 100, y, 200, y, 4);
  pc::DrawText(fb, 240, 15, "HI", 2);
  pc::DrawText(fb, 480, 35, "\xDB" "A LONGER LIST ENTRY", 15);  // too long once shrunk: cut
  pc::DrawText(fb, 480, 50, "\xDB" "A LONGER LIST ENTRY", 15);
  pc::DrawText(fb, 475, 300, "HINT NEAR THE EDGE", 5);  // too long once shrunk: moves left
  const int w = 416, h = 312;
  const SixelImage img = DecodeSixel(pc::EncodeSixel(fb, w, h));
  auto at = [&](int x, int y) { return img.px.count({x, y}) ? img.px.at({x, y}) : -1; };
  // Every pixel painted, black included: no terminal background shows through.
  EXPECT_EQ(img.px.size(), static_cast<size_t>(w) * h);
  // The border's four edges and the inner frame's, whole, in the pixels
  // whose areas hold them.
  auto to = [](int v, int n, int size) { return ((v + 1) * n + size - 1) / size - 1; };
  const int bx0 = to(1, w, 640), bx1 = to(639, w, 640), by0 = to(1, h, 480), by1 = to(479, h, 480);
  const int ix0 = to(470, w, 640), ix1 = to(620, w, 640), iy0 = to(30, h, 480), iy1 = to(275, h, 480);
  EXPECT_EQ(bx1, w - 1);
  EXPECT_EQ(by1, h - 1);
  for (int x = bx0; x <= bx1; ++x) EXPECT_TRUE(at(x, by0) == 15 && at(x, by1) == 15) << x;
  for (int y = by0; y <= by1; ++y) EXPECT_TRUE(at(bx0, y) == 15 && at(bx1, y) == 15) << y;
  for (int x = ix0; x <= ix1; ++x) EXPECT_TRUE(at(x, iy0) == 15 && at(x, iy1) == 15) << x;
  for (int y = iy0; y <= iy1; ++y) EXPECT_TRUE(at(ix0, y) == 15 && at(ix1, y) == 15) << y;
  EXPECT_EQ(at(100, 220), 4);
  EXPECT_EQ(at(300, 150), 0);
  // The title in the 8x8 font at 1:1 where it moved to, and no green elsewhere.
  const int tx = 240 * w / 640, ty = 15 * h / 480;
  int green = 0;
  for (const auto& [p, c] : img.px) green += c == 2;
  int want = 0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 16; ++c) {
      const bool set = pc::kFont8x8[static_cast<uint8_t>("HI"[c / 8])][r] & (0x80 >> (c % 8));
      want += set;
      EXPECT_EQ(at(tx + c, ty + r), set ? 2 : 0) << c << "," << r;
    }
  EXPECT_EQ(green, want);
  // The hint ends as far from the edge as before, whole; the entries keep
  // their column (the frame line under them aside) and are cut at the edge.
  auto magenta = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) == 5;
    return n;
  };
  const int hintEnd = w - (640 - (475 + 18 * 8)) * w / 640;
  EXPECT_GT(magenta(hintEnd - 8, hintEnd), 0);
  EXPECT_EQ(magenta(hintEnd, w), 0);
  const int markX = 480 * w / 640, entryY = 50 * h / 480;
  EXPECT_EQ(at(markX, entryY + 3), 15);  // the entry's mark where it was
  for (int y = entryY; y < entryY + 8; ++y)
    for (int x = ix0 + 1; x < markX; ++x) EXPECT_EQ(at(x, y), 0) << x << "," << y;
}

TEST(Sixel, WholeMultiplesRepeatEveryPixel) {
  // Twice the size: each pixel a 2x2 block, texts and all.
  pc::Framebuffer fb = pc::MakeFramebuffer(64, 48, pc::kVgaAspect);
  pc::DrawLine(fb, 0, 47, 63, 0, 12);
  pc::DrawText(fb, 3, 5, "A", 10);
  const SixelImage img = DecodeSixel(pc::EncodeSixel(fb, 128, 96));
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x)
      ASSERT_EQ(img.px.count({x, y}) ? img.px.at({x, y}) : -1, fb.At(x / 2, y / 2)) << x << "," << y;
}

std::string Unbase64(const std::string& s) {
  static const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : s) {
    if (c == '=') break;
    v = (v << 6) | static_cast<uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) { bits -= 8; out += static_cast<char>((v >> bits) & 0xFF); }
  }
  return out;
}

TEST(Kitty, Base64OfTheStandardExamples) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
      {std::string("\xFF\x00\x10", 3), "/wAQ"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(pc::Base64(in), want);
}

TEST(Kitty, PngInChunksPlacedOverCells) {
  const auto small = Frame(6, 4, [](int x, int) { return x; });
  const std::string one = pc::EncodeKitty(small, 10, 5);
  const std::string head = "\x1b_Ga=T,f=100,q=2,i=1,c=10,r=5,C=1,m=0;";
  ASSERT_EQ(one.rfind(head, 0), 0u) << one;
  ASSERT_EQ(one.substr(one.size() - 2), "\x1b\\");
  const std::string png = Unbase64(one.substr(head.size(), one.size() - head.size() - 2));
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(testing_support::DecodePalettePng(png, w, h, px));
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(px, small.pixels);

  // A picture too big for one chunk: m=1 on all but the last, 4096 at most.
  uint32_t seed = 12345;
  const auto noisy = Frame(640, 480, [&](int, int) { return (seed = seed * 1103515245 + 12345) >> 28; });
  const std::string many = pc::EncodeKitty(noisy, 64, 24);
  std::string data;
  size_t at = 0, chunks = 0;
  while (at < many.size()) {
    const size_t semi = many.find(';', at), end = many.find("\x1b\\", at);
    const std::string keys = many.substr(at, semi - at), payload = many.substr(semi + 1, end - semi - 1);
    const bool last = end + 2 == many.size();
    EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << keys;
    EXPECT_LE(payload.size(), 4096u);
    data += payload;
    at = end + 2;
    ++chunks;
  }
  EXPECT_GT(chunks, 1u);
  EXPECT_EQ(Unbase64(data), pc::EncodePng(noisy));
  EXPECT_EQ(pc::KittyDelete(), "\x1b_Ga=d,d=I,q=2,i=1\x1b\\");
}

TEST(Detection, RecordedTerminalAnswers) {
  struct Case {
    const char* terminal;
    std::string answers;
    pc::GraphicsProtocol protocol;
    int pixelWidth, pixelHeight;
  };
  using P = pc::GraphicsProtocol;
  const Case cases[] = {
      {"xterm -ti vt340", "\x1b[4;600;800t\x1b[?63;1;2;4;6;9;15;16;22;28c", P::Sixel, 800, 600},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;1000;1600t\x1b[?62;c", P::Kitty, 1600, 1000},
      {"wezterm", "\x1b_Gi=31;OK\x1b\\\x1b[4;700;1120t\x1b[?65;4;6;18;22c", P::Sixel, 1120, 700},
      {"kitty refuses", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c", P::HalfBlocks, 0, 0},
      {"tmux", "\x1b[?1;2c", P::HalfBlocks, 0, 0},
      {"linux console", "\x1b[?6c", P::HalfBlocks, 0, 0},
      {"no answer", "", P::HalfBlocks, 0, 0},
  };
  for (const Case& c : cases) {
    pc::ReplyMatcher m;
    EXPECT_EQ(m.Feed(c.answers), "") << c.terminal;
    const pc::GraphicsChoice choice = pc::ChooseGraphics(m.Replies());
    EXPECT_EQ(choice.protocol, c.protocol) << c.terminal;
    EXPECT_EQ(choice.pixelWidth, c.pixelWidth) << c.terminal;
    EXPECT_EQ(choice.pixelHeight, c.pixelHeight) << c.terminal;
  }
}

TEST(Detection, RepliesAreTakenOutOfTheKeysAroundThem) {
  pc::ReplyMatcher m;
  // Keys before, between and after; the reply split across reads.
  EXPECT_EQ(m.Feed("a\x1b[A\x1b[?62;"), "a\x1b[A");
  EXPECT_FALSE(m.SawDeviceAttributes());
  EXPECT_EQ(m.Feed("4c\x1b[11~b\x1b"), "\x1b[11~b");
  EXPECT_TRUE(m.SawDeviceAttributes());
  EXPECT_EQ(m.Flush(), "\x1b");  // a lone Esc is a key after all
  ASSERT_EQ(m.Replies().size(), 1u);
  EXPECT_EQ(m.Replies()[0], "\x1b[?62;4c");
}

TEST(Detection, ASequenceBrokenOffAtOnceStaysKeys) {
  pc::ReplyMatcher m;
  EXPECT_EQ(m.Feed(std::string("\x1b[\x01x", 4)), std::string("\x1b[\x01x", 4));
  EXPECT_EQ(m.Feed("\x1b[\x1b[?6c"), "\x1b[");  // Esc [ typed, then the reply
  ASSERT_EQ(m.Replies().size(), 1u);
  EXPECT_EQ(m.Replies()[0], "\x1b[?6c");
}

TEST(Detection, WaitsOnlyUntilTheTimeLimitAndKeepsKeys) {
  std::string sent, keys;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  auto run = [&](const std::string& answer, int timeoutMs) {
    size_t next = 0;
    pc::FrameIo io;
    io.outFd = pipeFds[1];
    io.readByte = [&](int) { return next < answer.size() ? static_cast<uint8_t>(answer[next++]) : -1; };
    io.keys = [&](const std::string& k) { keys += k; };
    pc::FrameDisplay d;
    d.Detect(io, timeoutMs);
    return d.Protocol();
  };
  EXPECT_EQ(run("", 20), pc::GraphicsProtocol::HalfBlocks);  // a silent terminal
  EXPECT_EQ(run("q\x1b[?62;4c", 1000), pc::GraphicsProtocol::Sixel);
  EXPECT_EQ(keys, "q");
  char buf[256];
  const ssize_t n = read(pipeFds[0], buf, sizeof buf);
  sent.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_EQ(sent, pc::GraphicsQueries() + pc::GraphicsQueries());
  EXPECT_EQ(sent.substr(sent.size() - 3), "\x1b[c");  // device attributes asked last
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST(Placement, FourToThreeCentredAboveTheLastRow) {
  struct Case {
    int lines, cols, pw, ph;
    pc::FramePlacement want;
    int whole = 0;
  };
  const Case cases[] = {
      {25, 80, 800, 500, {640, 480, 8, 0, 64, 24}},   // 10x20 cells
      {50, 200, 1600, 1000, {1306, 979, 18, 0, 164, 49}},
      {25, 80, 0, 0, {512, 384, 8, 0, 64, 24}},  // not told: 8x16 cells
      // Whole multiples of a 640-pixel picture where they fit (sixel).
      {50, 200, 1600, 1000, {1280, 960, 20, 0, 160, 48}, 640},
      {25, 80, 800, 500, {640, 480, 8, 0, 64, 24}, 640},
      {25, 80, 480, 325, {416, 312, 5, 0, 70, 24}, 640},  // xterm's 6x13 font: shrunk
  };
  for (const Case& c : cases) {
    const pc::FramePlacement p = pc::PlaceFrame(c.lines, c.cols, c.pw, c.ph, c.whole);
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.height, c.want.height);
    EXPECT_EQ(p.col, c.want.col);
    EXPECT_EQ(p.row, c.want.row);
    EXPECT_EQ(p.cols, c.want.cols);
    EXPECT_EQ(p.rows, c.want.rows);
  }
}

}  // namespace
