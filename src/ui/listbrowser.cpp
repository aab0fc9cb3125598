// The scrolling list engine.  It writes straight into the text screen:
// character bytes when the rows are redrawn, attribute bytes only when the
// bar moves, so the rows keep the colours the caller cleared them with.
#include "ui/listbrowser.h"

namespace survey {

namespace {

constexpr uint8_t kUpArrow = 24;
constexpr uint8_t kDownArrow = 25;
constexpr uint8_t kBlank = ' ';

struct ListCall {
  pc::Machine& m;
  const ListStyle& style;
  int top, left, count, width, height;
  const ListRows& rows;
  int first = 1;  // first visible item
  int bar = 0;    // row of the bar in the window
  uint8_t normal = 0x07, highlight = 0x70;
  uint8_t up = kUpArrow, down = kDownArrow;
};

// Normal and highlight attributes: fixed on a monochrome adapter, otherwise
// taken from the cell under the cursor with its halves swapped for the bar.
void ChooseAttributes(ListCall& c) {
  if (pc::IsMonoAdapter(c.m)) {
    c.normal = 0x07;
    c.highlight = 0x70;
    return;
  }
  c.normal = pc::AttrUnderCursor(c.m);
  const int swapped = ((c.normal & 0x0F) << 4) | (c.normal >> 4);
  c.highlight = static_cast<uint8_t>((swapped | 0x08) & 0x7F);
}

// Puts the Width characters of every visible item into the window's cells.
void DrawRows(ListCall& c) {
  for (int r = 0; r < c.height; ++r) {
    const int item = c.first + r;
    const std::string text = item >= 1 && item <= c.rows.Count ? c.rows.TextOf(item) : "";
    for (int i = 0; i < c.width; ++i) {
      const char ch = i < static_cast<int>(text.size()) ? text[i] : ' ';
      c.m.screen.Char(c.left + i, c.top + r) = static_cast<uint8_t>(ch);
    }
  }
}

void PaintRow(ListCall& c, int row, uint8_t attribute) {
  for (int i = 0; i < c.width; ++i) c.m.screen.Attr(c.left + i, c.top + row) = attribute;
}

void MoveBar(ListCall& c, int row) {
  PaintRow(c, c.bar, c.normal);
  c.bar = row;
  PaintRow(c, c.bar, c.highlight);
}

void PutIndicator(ListCall& c, int row, uint8_t ch) {
  pc::WriteCharAttr(c.m, c.style.IndicatorColumn, row, ch, c.normal);
}
void PutUp(ListCall& c, uint8_t ch) { PutIndicator(c, c.top, ch); }
void PutDown(ListCall& c, uint8_t ch) { PutIndicator(c, c.top + c.height - 1, ch); }

// Moves the first visible item by n (either way), keeping the bar's row
// and showing an arrow on each side that has more items.
void Scroll(ListCall& c, int n) {
  PutUp(c, c.up);
  PutDown(c, c.down);
  int next = c.first + n;
  if (next < 1) {
    c.first = 1;
    PutUp(c, kBlank);
    return;
  }
  if (next == 1) PutUp(c, kBlank);
  if (c.count <= c.height) {
    c.first = 1;
    return;
  }
  const int last = c.count - c.height + 1;
  if (next >= last) {
    next = last;
    PutDown(c, kBlank);
  }
  c.first = next;
}

void GoHome(ListCall& c) {
  c.first = 1;
  PutUp(c, kBlank);
  PutDown(c, c.down);
  MoveBar(c, 0);
}

void GoEnd(ListCall& c) {
  PutDown(c, kBlank);
  PutUp(c, c.up);
  if (c.count - c.height + 1 > 1) c.first = c.count - c.height + 1;
  MoveBar(c, c.height - 1);
}

// Acts on one key.  Returns true, with the key code set, for a key that
// ends the call.
bool HandleKey(ListCall& c, uint16_t word, ListAnswer& a, bool& escaped) {
  const int scan = word >> 8, ch = word & 0xFF;
  namespace k = listkey;
  switch (scan) {
    case k::Down: c.bar < c.height - 1 ? MoveBar(c, c.bar + 1) : Scroll(c, 1); return false;
    case k::Up: c.bar > 0 ? MoveBar(c, c.bar - 1) : Scroll(c, -1); return false;
    case k::PgDn: Scroll(c, c.height); MoveBar(c, c.height - 1); return false;
    case k::PgUp: Scroll(c, -c.height); MoveBar(c, 0); return false;
    case k::Home: GoHome(c); return false;
    case k::End: GoEnd(c); return false;
    case k::Left: case k::Right: return false;
    case k::ScanEsc: a.Key = k::Esc; escaped = true; return true;
    case k::ScanEnter: a.Key = k::Enter; return true;
    default: break;
  }
  if (scan >= k::F1 && scan <= k::LastFunction) a.Key = static_cast<int16_t>(scan);
  else a.Key = static_cast<int16_t>(c.style.ReportScanCodes ? scan : ch);
  return true;
}

// Draws the rows, the arrow below and the bar as the call starts.
void DrawList(ListCall& c) {
  DrawRows(c);
  if (c.count == c.height) c.up = c.down = kBlank;
  else PutDown(c, c.down);
  PaintRow(c, c.bar, c.highlight);
}

// Moves the bar until a key ends the call.
ListAnswer Browse(ListCall& c, ListMode mode) {
  ListAnswer a;
  bool escaped = false;
  if (mode == ListMode::DrawOnly) {
    a.Key = listkey::Drawn;
  } else {
    for (;;) {
      DrawRows(c);
      if (HandleKey(c, pc::BiosReadKey(c.m), a, escaped)) break;
    }
  }
  a.Item = escaped ? 0 : c.first + c.bar;
  a.BarRow = static_cast<int16_t>(c.bar);
  return a;
}

}  // namespace

ListRows RowsOf(std::span<const std::string> texts) {
  return {static_cast<int32_t>(texts.size()),
          [texts](int32_t item) { return texts[static_cast<size_t>(item) - 1]; }};
}

ListAnswer RunList(pc::Machine& m, ListSession& s, const ListRows& rows, ListMode mode) {
  ListCall c{m, s.style, s.Top, s.Left, rows.Count, s.Width, s.Height, rows};
  c.first = s.First;
  c.bar = s.BarRow;
  ChooseAttributes(c);
  const uint16_t savedShape = pc::GetCursorShape(m);
  pc::SetCursorShape(m, 0x20, 0x00);
  DrawList(c);
  const ListAnswer a = Browse(c, mode);
  s.First = c.first;
  s.BarRow = a.BarRow;
  pc::SetCursorShape(m, static_cast<uint8_t>(savedShape >> 8), static_cast<uint8_t>(savedShape));
  return a;
}

}  // namespace survey
