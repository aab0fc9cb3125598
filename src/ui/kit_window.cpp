// The window kit's framed windows and attribute painting.
#include "ui/kit_window.h"

#include <algorithm>

namespace pc {

namespace {

// Code page 437 frame characters: corners top left, top right, bottom left,
// bottom right, then the horizontal and the vertical line.
struct FrameChars {
  uint8_t tl, tr, bl, br, h, v;
};
constexpr FrameChars kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr FrameChars kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

void Put(Machine& m, int col, int row, uint8_t ch, uint8_t attribute) {
  // Both bytes of the cell are written straight into screen memory, ignoring the text window and
  // the current colours.
  m.screen.Char(col, row) = ch;
  m.screen.Attr(col, row) = attribute;
}

void DrawFrame(Machine& m, const KitWindow& w) {
  if (w.frameType == frame::None) return;
  const FrameChars& f = w.frameType == frame::Double ? kDouble : kSingle;
  // All four corners are drawn first. The lines then fill only the cells between them, so the
  // corners are never overwritten.
  const int x1 = w.OuterLeft(), y1 = w.OuterTop(), x2 = w.OuterRight(), y2 = w.OuterBottom();
  Put(m, x1, y1, f.tl, w.frameAttr);
  Put(m, x2, y1, f.tr, w.frameAttr);
  Put(m, x1, y2, f.bl, w.frameAttr);
  Put(m, x2, y2, f.br, w.frameAttr);
  for (int x = x1 + 1; x < x2; ++x) {
    Put(m, x, y1, f.h, w.frameAttr);
    Put(m, x, y2, f.h, w.frameAttr);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    Put(m, x1, y, f.v, w.frameAttr);
    Put(m, x2, y, f.v, w.frameAttr);
  }
}

// The title on the frame's top or bottom line, over the inner columns.
void DrawTitle(Machine& m, const KitWindow& w) {
  if (w.frameType == frame::None || w.title.empty()) return;
  // The title is cut to the inner width. Centred, a 6-character title in a 20-wide window starts
  // at left + 7; right-placed, it ends at the right column.
  const int len = std::min<int>(static_cast<int>(w.title.size()), w.Width());
  const bool top = w.titlePlace == TitlePlace::TopLeft || w.titlePlace == TitlePlace::TopCentre ||
                   w.titlePlace == TitlePlace::TopRight;
  int col = w.left;
  if (w.titlePlace == TitlePlace::TopCentre || w.titlePlace == TitlePlace::BottomCentre)
    col = w.left + (w.Width() - len) / 2;
  else if (w.titlePlace == TitlePlace::TopRight || w.titlePlace == TitlePlace::BottomRight)
    col = w.right - len + 1;
  const int row = top ? w.OuterTop() : w.OuterBottom();
  for (int i = 0; i < len; ++i) Put(m, col + i, row, static_cast<uint8_t>(w.title[i]), w.titleAttr);
}

// Copies the outer rectangle's cells out of the screen or back into it.
void CopyUnder(Machine& m, KitWindow& w, bool save) {
  // Each cell takes two bytes, character then attribute, so an outer row w cells wide copies 2w
  // bytes. This relies on a row's cells lying next to each other from Char(col,row).
  const int width = (w.OuterRight() - w.OuterLeft() + 1) * 2;
  // The buffer is sized only when saving. Restoring reuses it, so the window's rectangle must not
  // change between show and remove.
  if (save) w.under.resize(static_cast<size_t>(width) * (w.OuterBottom() - w.OuterTop() + 1));
  size_t at = 0;
  for (int row = w.OuterTop(); row <= w.OuterBottom(); ++row) {
    uint8_t* cells = &m.screen.Char(w.OuterLeft(), row);
    if (save) std::copy(cells, cells + width, w.under.begin() + at);
    else std::copy(w.under.begin() + at, w.under.begin() + at + width, cells);
    at += width;
  }
}

}  // namespace

bool KitCreateWindow(KitWindow& w, int left, int top, int right, int bottom, uint8_t frameType,
                     int textFg, int textBg, int frameFg, int frameBg, uint8_t cursorStart,
                     uint8_t cursorEnd) {
  KitWindow next;
  next.left = left;
  next.top = top;
  next.right = right;
  next.bottom = bottom;
  // A frame type above frame::None becomes a single frame.
  next.frameType = frameType <= frame::None ? frameType : frame::Single;
  // Bounds are checked with the frame included: a framed window's outer edge must still lie on the
  // screen.
  if (left > right || top > bottom || next.OuterLeft() < 1 || next.OuterTop() < 1 ||
      next.OuterRight() > kCols || next.OuterBottom() > kRows)
    return false;
  next.textAttr = KitAttr(textFg, textBg);
  next.frameAttr = KitAttr(frameFg, frameBg);
  // The title takes the frame's colours until KitSetTitle gives it its own.
  next.titleAttr = next.frameAttr;
  next.cursorStart = cursorStart;
  next.cursorEnd = cursorEnd;
  w = std::move(next);
  return true;
}

void KitSetTitle(KitWindow& w, std::string_view title, int fg, int bg, TitlePlace place) {
  w.title = std::string(title);
  w.titleAttr = KitAttr(fg, bg);
  w.titlePlace = place;
}

void KitShowWindow(Machine& m, KitWindow& w) {
  // A second show does nothing. Without this, it would save the window's own cells over the screen
  // saved beneath it.
  if (w.shown) return;
  // The text window and cursor are saved before anything changes them; KitRemoveWindow puts both
  // back.
  w.savedText = m.text;
  w.savedCursor = m.cursor;
  CopyUnder(m, w, true);
  w.shown = true;
  DrawFrame(m, w);
  DrawTitle(m, w);
  Window(m, w.left, w.top, w.right, w.bottom);
  m.text.attr = w.textAttr;
  ClrScr(m);
  // The hidden-cursor bit of the current shape is kept, so a hidden cursor stays hidden. Only the
  // low five bits of the window's start line are used.
  const uint8_t hidden = static_cast<uint8_t>(GetCursorShape(m) >> 8) & 0x20;
  SetCursorShape(m, static_cast<uint8_t>((w.cursorStart & 0x1F) | hidden), w.cursorEnd);
}

void KitRemoveWindow(Machine& m, KitWindow& w) {
  if (!w.shown) return;
  // The saved cells go back before shown is cleared; a window not shown is left alone.
  CopyUnder(m, w, false);
  w.shown = false;
  m.text = w.savedText;
  m.cursor = w.savedCursor;
}

void KitPaintAttr(Machine& m, int col, int row, int count, int fg, int bg) {
  // Only the starting cell is checked. The run then continues across row ends and stops at the end
  // of the screen: column 79 of row 1 with count 4 paints columns 79 and 80, then columns 1 and 2
  // of row 2.
  if (col < 1 || row < 1 || col > kCols || row > kRows) return;
  const auto attribute = static_cast<uint8_t>(bg * 16 + fg);
  int cell = (row - 1) * kCols + (col - 1);
  for (int i = 0; i < count && cell < kCols * kRows; ++i, ++cell)
    m.screen.bytes[static_cast<size_t>(cell) * 2 + 1] = attribute;
}

}  // namespace pc
