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
  std::span<const std::string> items;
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
    const int index = c.first + r - 1;
    const std::string* text =
        index >= 0 && index < static_cast<int>(c.items.size()) ? &c.items[index] : nullptr;
    for (int i = 0; i < c.width; ++i) {
      const char ch = text && i < static_cast<int>(text->size()) ? (*text)[i] : ' ';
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
bool HandleKey(ListCall& c, uint16_t word, int16_t& key, bool& escaped) {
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
    case k::ScanEsc: key = k::Esc; escaped = true; return true;
    case k::ScanEnter: key = k::Enter; return true;
    default: break;
  }
  if (scan >= k::F1 && scan <= k::LastFunction) key = static_cast<int16_t>(scan);
  else key = static_cast<int16_t>(c.style.ReportScanCodes ? scan : ch);
  return true;
}

}  // namespace

void ListBrowser(pc::Machine& m, const ListStyle& style, int16_t& BarPos, int16_t& Key,
                 int32_t& Item, int16_t Top, int16_t Left, int32_t Count, int16_t Width,
                 int16_t Height, std::span<const std::string> Items) {
  ListCall c{m, style, Top, Left, Count, Width, Height, Items};
  c.first = Item;
  c.bar = BarPos;
  ChooseAttributes(c);
  const uint16_t savedShape = pc::GetCursorShape(m);
  pc::SetCursorShape(m, 0x20, 0x00);
  DrawRows(c);
  if (Count == Height) c.up = c.down = kBlank;
  else PutDown(c, c.down);
  PaintRow(c, c.bar, c.highlight);
  bool escaped = false;
  if (Key == 2) {
    Key = 9;
  } else {
    for (;;) {
      DrawRows(c);
      if (HandleKey(c, pc::BiosReadKey(m), Key, escaped)) break;
    }
  }
  Item = escaped ? 0 : c.first + c.bar;
  BarPos = static_cast<int16_t>((Top - 1 + c.bar) * 160 + 2 * Left - 1);
  pc::SetCursorShape(m, static_cast<uint8_t>(savedShape >> 8), static_cast<uint8_t>(savedShape));
}

int FirstBarOffset(int16_t Top, int16_t Left) { return (Top - 1) * 160 + 2 * Left - 1; }

void RunList(pc::Machine& m, ListSession& s, std::span<const std::string> items, int16_t mode) {
  int16_t barPos = s.HighlightLine;
  s.Key = mode;
  ListBrowser(m, s.style, barPos, s.Key, s.Item, s.Top, s.Left, s.Count, s.Width, s.Height,
              items);
  s.HighlightLine = static_cast<int16_t>((barPos - FirstBarOffset(s.Top, s.Left)) / 160);
}

void KeepPlace(ListSession& s) {
  if (s.Item > 0) s.Item -= s.HighlightLine;
}

}  // namespace survey
