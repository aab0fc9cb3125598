// Renders a text-screen snapshot of the headless machine as a PNG picture,
// the way a VGA adapter shows it: 80x25 cells of 8x16 pixels in the code
// page 437 font, each cell in its attribute's colours (blinking cells are
// drawn steady).  The README's pictures are made with it.
//
//   snap2png [-b] SNAPSHOTS N OUT.png
//
// SNAPSHOTS is a CVSU_SNAP file; N picks its screen, counting from 0.  With
// -b the attribute's high bit is no blink but part of the background colour
// (all 16 backgrounds, as the half-block cells of a graphics snapshot use).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/graphics.h"
#include "platform/core/pngwrite.h"

namespace pc {
extern const std::array<std::array<uint8_t, 16>, 256> kFont8x16;
}

namespace {

constexpr int kCols = 80, kRows = 25, kCellW = 8, kCellH = 16;
constexpr uint8_t kUpperHalf = 0xDF;  // ▀

// The screens of a snapshot file, each without its closing "----" line.
std::vector<std::string> Screens(const std::string& all) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = all.find("----\n", start)) != std::string::npos; start = end + 5)
    out.push_back(all.substr(start, end - start));
  return out;
}

// The code point at s[i] (UTF-8), advancing i past it.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  char32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
  i += n;
  return cp;
}

// The value of a hex digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One cell drawn from its code page 437 character and attribute.
void DrawCell(pc::Framebuffer& fb, int col, int row, uint8_t ch, uint8_t attr, bool bright) {
  const auto& glyph = pc::kFont8x16[ch];
  const uint8_t fg = attr & 0x0F, bg = (attr >> 4) & (bright ? 0x0F : 0x07);
  for (int y = 0; y < kCellH; ++y)
    for (int x = 0; x < kCellW; ++x) {
      // The font has no upper half block; terminals draw it as a shape anyway.
      const bool set = ch == kUpperHalf ? y < kCellH / 2 : (glyph[y] & (0x80 >> x)) != 0;
      pc::PutPixel(fb, col * kCellW + x, row * kCellH + y, set ? fg : bg);
    }
}

// The screen as a 640x400 framebuffer; false when the snapshot is not a
// whole text screen.
bool Render(const std::string& screen, bool bright, pc::Framebuffer& fb) {
  std::vector<std::string> lines;
  std::stringstream ss(screen);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  if (lines.size() != 2 * kRows) return false;
  fb = pc::MakeFramebuffer(kCols * kCellW, kRows * kCellH, pc::kVgaAspect);
  for (int row = 0; row < kRows; ++row) {
    const std::string& text = lines[row];
    const std::string& attrs = lines[kRows + row];
    if (attrs.size() != 2 * kCols) return false;
    size_t i = 0;
    for (int col = 0; col < kCols; ++col) {
      if (i >= text.size()) return false;
      const uint8_t ch = pc::UnicodeToCp437(NextCodePoint(text, i));
      const int hi = HexDigit(attrs[2 * col]), lo = HexDigit(attrs[2 * col + 1]);
      if (hi < 0 || lo < 0) return false;
      DrawCell(fb, col, row, ch, static_cast<uint8_t>(hi * 16 + lo), bright);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool bright = argc > 1 && std::string(argv[1]) == "-b";
  if (bright) {
    --argc;
    ++argv;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: snap2png [-b] SNAPSHOTS N OUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "snap2png: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string all((std::istreambuf_iterator<char>(in)), {});
  const std::vector<std::string> screens = Screens(all);
  const size_t n = std::strtoul(argv[2], nullptr, 10);
  pc::Framebuffer fb;
  if (n >= screens.size() || !Render(screens[n], bright, fb)) {
    std::fprintf(stderr, "snap2png: %s has no text screen %s\n", argv[1], argv[2]);
    return 1;
  }
  const std::string png = pc::EncodePng(fb);
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  if (png.empty() || !(out << png) || !out.flush()) {
    std::fprintf(stderr, "snap2png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
