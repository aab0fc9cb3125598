// The framebuffer on the terminal: detection, placement, and drawing as
// half-blocks through curses or as a sixel or kitty image sent directly.
#include "platform/term/framedisplay.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/core/halfblock.h"
#include "platform/term/kitty.h"
#include "platform/term/look.h"
#include "platform/term/sixel.h"
#include "platform/term/truecolour.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace pc {

namespace {

void WriteAll(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

// A VGA colour as the terminal numbers it.
int TerminalColour(int vga, int colours) {
  if (colours >= 256) return Vga256Index(vga);
  if (colours >= 16) return AnsiColour(vga);
  return AnsiColour(vga & 7);
}

}  // namespace

FramePlacement PlaceFrame(int lines, int cols, int pixelWidth, int pixelHeight,
                          int wholeWidth) {
  FramePlacement p;
  if (lines < 2 || cols < 1) return p;
  if (pixelWidth <= 0 || pixelHeight <= 0) {  // not told: a common cell of 8x16
    pixelWidth = cols * 8;
    pixelHeight = lines * 16;
  }
  const int cellW = std::max(1, pixelWidth / cols), cellH = std::max(1, pixelHeight / lines);
  const int areaW = cols * cellW, areaH = (lines - 1) * cellH;
  p.width = std::min(areaW, areaH * 4 / 3);
  if (wholeWidth > 0 && p.width >= wholeWidth) p.width = p.width / wholeWidth * wholeWidth;
  p.height = p.width * 3 / 4;
  p.cols = std::max(1, (p.width + cellW - 1) / cellW);
  p.rows = std::max(1, (p.height + cellH - 1) / cellH);
  p.col = (cols - p.cols) / 2;
  p.row = (lines - 1 - p.rows) / 2;
  return p;
}

void FrameDisplay::Detect(const FrameIo& io, int timeoutMs) {
  detected_ = true;
  WriteAll(io.outFd, GraphicsQueries(io.multiplexer));
  ReplyMatcher& matcher = replies_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!matcher.SawDeviceAttributes()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const int c = io.readByte(static_cast<int>(left.count()));
    if (c < 0 || c > 0xFF) continue;
    const std::string keys = matcher.Feed(std::string(1, static_cast<char>(c)));
    if (!keys.empty()) io.keys(keys);
  }
  // A reply begun but not finished stays held: its rest is no key.
  const std::string rest = matcher.SawDeviceAttributes() ? matcher.Flush() : matcher.ReleaseKeys();
  if (!rest.empty()) io.keys(rest);
  choice_ = ChooseGraphics(matcher.Replies());
}

std::string FrameDisplay::TakeReplies(std::string_view bytes) {
  if (!detected_ || replies_.SawDeviceAttributes()) return std::string(bytes);
  std::string keys = replies_.Feed(bytes);
  if (replies_.SawDeviceAttributes()) keys += replies_.Flush();  // the last reply is in
  return keys;
}

std::string FrameDisplay::Set(const Framebuffer* frame) {
  std::string leave;
  if (imageShown_ && choice_.protocol == GraphicsProtocol::Kitty) leave = KittyDelete();
  frame_ = frame;
  imageShown_ = false;
  shownLines_ = shownCols_ = -1;
  return leave;
}

std::string FrameDisplay::Draw(int lines, int cols, int outFd,
                               const std::function<short(int, int)>& pairFor, int colours) {
  if (!frame_) return {};
  const bool halfBlocks = choice_.protocol == GraphicsProtocol::HalfBlocks;
  if (halfBlocks && !trueColour_) {
    DrawHalfBlocks(lines, cols, pairFor, colours);
    return {};
  }
  if (imageShown_ && lines == shownLines_ && cols == shownCols_) return {};
  DrawBlack(lines, cols, pairFor, colours);
  std::string out;
  if (imageShown_ && choice_.protocol == GraphicsProtocol::Kitty) out = KittyDelete();
  imageShown_ = true;
  shownLines_ = lines;
  shownCols_ = cols;
  if (halfBlocks)
    return TrueColourBlocks(EncodeHalfBlocks(*frame_, cols, lines), cols, lines, skipLastCell_);
  return out + Image(lines, cols, outFd);
}

void FrameDisplay::DrawHalfBlocks(int lines, int cols,
                                  const std::function<short(int, int)>& pairFor, int colours) {
  const std::vector<BlockCell> cells = EncodeHalfBlocks(*frame_, cols, lines);
  for (int r = 0; r < lines; ++r) {
    for (int c = 0; c < cols; ++c) {
      const BlockCell& cell = cells[static_cast<size_t>(r) * cols + c];
      short pair = pairFor(TerminalColour(cell.fg, colours), TerminalColour(cell.bg, colours));
      if (pair < 0) pair = 0;
      const wchar_t text[2] = {static_cast<wchar_t>(cell.ch), 0};
      cchar_t cch;
      setcchar(&cch, text, A_NORMAL, pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cch);  // the last corner reports an error, yet is set
    }
  }
}

// Black cells all over, so that no terminal background shows around an
// image (xterm's is white).
void FrameDisplay::DrawBlack(int lines, int cols, const std::function<short(int, int)>& pairFor,
                             int colours) {
  const int black = TerminalColour(0, colours);
  short pair = pairFor(black, black);
  if (pair < 0) pair = 0;
  const wchar_t blank[2] = {L' ', 0};
  cchar_t cch;
  setcchar(&cch, blank, A_NORMAL, pair, nullptr);
  for (int r = 0; r < lines; ++r)
    for (int c = 0; c < cols; ++c) mvwadd_wch(stdscr, r, c, &cch);
}

// The picture as an image placed in the middle of the terminal.
std::string FrameDisplay::Image(int lines, int cols, int outFd) {
  int pw = choice_.pixelWidth, ph = choice_.pixelHeight;
  winsize ws{};
  if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    pw = ws.ws_xpixel;
    ph = ws.ws_ypixel;
  }
  // A sixel image is scaled here, so it gets whole multiples where they fit;
  // the kitty terminal scales its image over the cells itself.
  const bool sixel = choice_.protocol == GraphicsProtocol::Sixel;
  const FramePlacement p = PlaceFrame(lines, cols, pw, ph, sixel ? frame_->width : 0);
  if (p.width <= 0) return {};
  const std::string moveTo =
      "\x1b[" + std::to_string(p.row + 1) + ";" + std::to_string(p.col + 1) + "H";
  if (sixel)
    return moveTo + EncodeSixel(*frame_, p.width, p.height);
  return moveTo + EncodeKitty(*frame_, p.cols, p.rows);
}

}  // namespace pc
