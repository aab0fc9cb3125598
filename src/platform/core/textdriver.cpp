// The text driver: window, cursor, colours, output with wrapping and
// scrolling inside the window, clearing and line input.  It keeps the BIOS
// cursor as the one place where the cursor position lives.
#include "platform/core/machine.h"

namespace pc {

namespace {

void PutCell(Machine& m, int col, int row, uint8_t ch, uint8_t attribute) {
  m.screen.Char(col, row) = ch;
  m.screen.Attr(col, row) = attribute;
}

// Moves the window's rows up by one and blanks its last row.
void ScrollUp(Machine& m) {
  // Each row is copied from the one below, top first, so every source row is read before it is
  // overwritten; the freed bottom row takes the current attribute.
  const TextState& t = m.text;
  for (int row = t.winTop; row < t.winBottom; ++row)
    for (int col = t.winLeft; col <= t.winRight; ++col)
      PutCell(m, col, row, m.screen.Char(col, row + 1), m.screen.Attr(col, row + 1));
  for (int col = t.winLeft; col <= t.winRight; ++col) PutCell(m, col, t.winBottom, ' ', t.attr);
}

void LineFeed(Machine& m) {
  // At the window's last row the text scrolls instead of the cursor moving.
  if (m.cursor.row < m.text.winBottom)
    ++m.cursor.row;
  else
    ScrollUp(m);
}

void PutChar(Machine& m, uint8_t ch) {
  // Bell, backspace, line feed and carriage return are acted on, not drawn; backspace stops at the
  // window's left edge.
  switch (ch) {
    case 7:
      m.backend->Bell();
      return;
    case 8:
      if (m.cursor.col > m.text.winLeft) --m.cursor.col;
      return;
    case 10:
      LineFeed(m);
      return;
    case 13:
      m.cursor.col = m.text.winLeft;
      return;
    default:
      break;
  }
  PutCell(m, m.cursor.col, m.cursor.row, ch, m.text.attr);
  // Wrapping: in a window of columns 1..80, a character written at column 80 moves the cursor to
  // column 1 of the next row, scrolling at the bottom.
  if (++m.cursor.col > m.text.winRight) {
    m.cursor.col = m.text.winLeft;
    LineFeed(m);
  }
}

}  // namespace

void Window(Machine& m, int x1, int y1, int x2, int y2) {
  // Coordinates are 1-based screen cells; an invalid window is ignored, and a valid one homes the
  // cursor to its top left.
  if (x1 < 1 || y1 < 1 || x2 > kCols || y2 > kRows || x1 > x2 || y1 > y2) return;
  m.text.winLeft = x1;
  m.text.winTop = y1;
  m.text.winRight = x2;
  m.text.winBottom = y2;
  GotoXY(m, 1, 1);
}

void GotoXY(Machine& m, int x, int y) {
  // Window-relative: with winLeft 10, x 3 is column 12; a place outside the window leaves the
  // cursor where it is.
  const int col = m.text.winLeft + x - 1, row = m.text.winTop + y - 1;
  if (x < 1 || y < 1 || col > m.text.winRight || row > m.text.winBottom) return;
  m.cursor.col = col;
  m.cursor.row = row;
}

int WhereX(const Machine& m) { return m.cursor.col - m.text.winLeft + 1; }
int WhereY(const Machine& m) { return m.cursor.row - m.text.winTop + 1; }

void TextColor(Machine& m, int colour) {
  const int byte = colour & 0xFF;
  // A value above 15 sets the blink bit, so 20 gives 0x84; the background bits 0x70 are kept, and
  // the old blink and foreground are replaced.
  const int foreground = byte > 15 ? (byte & 0x0F) | 0x80 : byte;
  m.text.attr = static_cast<uint8_t>((m.text.attr & 0x70) | foreground);
}

void TextBackground(Machine& m, int colour) {
  // Keeps blink and foreground (0x8F) and puts the colour's low three bits in bits 4 to 6.
  m.text.attr = static_cast<uint8_t>((m.text.attr & 0x8F) | ((colour & 0x07) << 4));
}

void Write(Machine& m, std::string_view text) {
  for (char c : text) PutChar(m, static_cast<uint8_t>(c));
}

void WriteLn(Machine& m, std::string_view text) {
  Write(m, text);
  PutChar(m, 13);
  PutChar(m, 10);
}

void ClrScr(Machine& m) {
  for (int row = m.text.winTop; row <= m.text.winBottom; ++row)
    for (int col = m.text.winLeft; col <= m.text.winRight; ++col) PutCell(m, col, row, ' ', m.text.attr);
  m.cursor.col = m.text.winLeft;
  m.cursor.row = m.text.winTop;
}

void ClrEol(Machine& m) {
  for (int col = m.cursor.col; col <= m.text.winRight; ++col)
    PutCell(m, col, m.cursor.row, ' ', m.text.attr);
}

std::string ReadLn(Machine& m) {
  std::string line;
  // The key word's low byte is the character; keys below 32 other than Enter and Backspace are
  // ignored, and input stops growing at 127 characters.
  for (;;) {
    const uint16_t word = BiosReadKey(m);
    const auto ch = static_cast<uint8_t>(word & 0xFF);
    if (ch == 13) break;
    if (ch == 8) {
      if (!line.empty()) {
        line.pop_back();
        // Steps back, blanks the cell and steps back again to erase the echoed character.
        Write(m, "\b \b");
      }
    } else if (ch >= 32 && line.size() < 127) {
      line += static_cast<char>(ch);
      PutChar(m, ch);
    }
  }
  WriteLn(m);
  return line;
}

// ---- Video BIOS ------------------------------------------------------------

void SetCursorShape(Machine& m, uint8_t start, uint8_t end) {
  // Bit 5 of start hides the cursor; GetCursorShape puts it back into the high byte.
  m.cursor.start = start & 0x1F;
  m.cursor.end = end & 0x1F;
  m.cursor.hidden = (start & 0x20) != 0;
}

uint16_t GetCursorShape(const Machine& m) {
  const int start = m.cursor.start | (m.cursor.hidden ? 0x20 : 0);
  return static_cast<uint16_t>((start << 8) | m.cursor.end);
}

void SetCursorPos(Machine& m, int col, int row) {
  // Absolute screen coordinates, unlike GotoXY, and not limited to the window.
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;
  m.cursor.col = col;
  m.cursor.row = row;
}

void WriteCharAttr(Machine& m, int col, int row, uint8_t ch, uint8_t attribute) {
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;
  PutCell(m, col, row, ch, attribute);
}

uint8_t ReadChar(const Machine& m, int col, int row) { return m.screen.Char(col, row); }
uint8_t ReadAttr(const Machine& m, int col, int row) { return m.screen.Attr(col, row); }
uint8_t AttrUnderCursor(const Machine& m) { return m.screen.Attr(m.cursor.col, m.cursor.row); }
// The display status port (the controller's port + 6) is 3BAh only on a
// monochrome adapter.
bool IsMonoAdapter(const Machine& m) { return m.crtcPort + 6 == kMonoStatusPort; }

}  // namespace pc
