// The window kit's pick menu.
#include "ui/kit_menu.h"

#include <algorithm>

namespace pc {

namespace {

// Scan codes of the keys the menu acts on.
namespace scan {
constexpr uint8_t Esc = 0x01, Enter = 0x1C, Tab = 0x0F;
constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F,
                  Down = 0x50, PgDn = 0x51;
}  // namespace scan

int Count(const KitMenu& menu) {
  // When itemText is set, the items vector is ignored and itemCount alone gives the count.
  return menu.itemText ? menu.itemCount : static_cast<int>(menu.items.size());
}
std::string ItemText(const KitMenu& menu, int item) {
  return menu.itemText ? menu.itemText(item) : menu.items[item - 1];
}
// Rows are rounded up: 7 items in 3 columns make 3 rows, the last holding one item.
int Rows(const KitMenu& menu) { return (Count(menu) + menu.columns - 1) / menu.columns; }
int Lines(const KitMenu& menu) { return menu.window->Height(); }

// Blank cells in front of the first column, so the columns stand centred.
int Margin(const KitMenu& menu) {
  const int used = menu.columns * menu.itemWidth + (menu.columns - 1) * menu.gap;
  // For example, 3 columns of width 10 with a gap of 2 use 34 cells, so a 40-cell window gets a
  // margin of 3. A wider layout gets 0, and Draw cuts it at the right edge.
  return std::max(0, (menu.window->Width() - used) / 2);
}

// Scrolls so that the highlighted item's row is shown.
void KeepCurrentShown(KitMenu& menu) {
  const int row = (menu.current - 1) / menu.columns;
  if (row < menu.firstRow) menu.firstRow = row;
  if (row >= menu.firstRow + Lines(menu)) menu.firstRow = row - Lines(menu) + 1;
  // PgUp and PgDn shift firstRow by a whole page. This clamp pulls it back into 0 .. Rows - Lines,
  // and keeps it at 0 when every row fits.
  menu.firstRow = std::clamp(menu.firstRow, 0, std::max(0, Rows(menu) - Lines(menu)));
}

// Draws the visible items, the highlighted one in the highlight colours, and
// puts the cursor on its first cell.
void Draw(Machine& m, KitMenu& menu) {
  const KitWindow& w = *menu.window;
  const int margin = Margin(menu);
  for (int line = 0; line < Lines(menu); ++line) {
    for (int c = 0; c < menu.columns; ++c) {
      // Items run across, then down, from 1. Row r, column c holds item r * columns + c + 1.
      const int item = (menu.firstRow + line) * menu.columns + c + 1;
      const int x = w.left + margin + c * (menu.itemWidth + menu.gap);
      // Cells past the last item are drawn as blanks in the text colours. This clears what an
      // earlier page left there.
      const std::string text = item <= Count(menu) ? ItemText(menu, item) : std::string();
      const uint8_t attribute = item == menu.current ? menu.highlightAttr : w.textAttr;
      for (int i = 0; i < menu.itemWidth && x + i <= w.right; ++i) {
        const char ch = i < static_cast<int>(text.size()) ? text[i] : ' ';
        WriteCharAttr(m, x + i, w.top + line, static_cast<uint8_t>(ch), attribute);
      }
      // The cursor stops at the window's right edge when a wide margin would put it past that
      // edge.
      if (item == menu.current) SetCursorPos(m, std::min(x, w.right), w.top + line);
    }
  }
}

// Moves the highlight for a cursor key; false for a key that does not move.
bool Move(KitMenu& menu, uint8_t code) {
  const int n = Count(menu), page = Lines(menu) * menu.columns;
  int& cur = menu.current;
  switch (code) {
    // Up and Down move a whole row and only when that item exists. For example, Down from item 5
    // of 7 in 3 columns leaves the highlight where it is.
    case scan::Up: if (cur - menu.columns >= 1) cur -= menu.columns; break;
    case scan::Down: if (cur + menu.columns <= n) cur += menu.columns; break;
    case scan::Left: if (cur > 1) --cur; break;
    case scan::Right: if (cur < n) ++cur; break;
    // The highlight moves by a page of items, and firstRow by a page of lines; KeepCurrentShown
    // then clamps firstRow.
    case scan::PgUp: cur = std::max(1, cur - page); menu.firstRow -= Lines(menu); break;
    case scan::PgDn: cur = std::min(n, cur + page); menu.firstRow += Lines(menu); break;
    case scan::Home: cur = 1; break;
    case scan::End: cur = n; break;
    default: return false;
  }
  return true;
}

const KitKeyBinding* Binding(const KitMenu& menu, uint16_t word) {
  if (!menu.bindings) return nullptr;
  for (const KitKeyBinding& b : menu.bindings->keys)
    if (b.key == word) return &b;
  return nullptr;
}

KitMenuResult Chosen(const KitMenu& menu, bool choose, uint16_t word) {
  KitMenuResult r;
  r.lastKey = word;
  if (choose && menu.current >= 1 && menu.current <= Count(menu)) {
    r.chosen = menu.current;
    r.text = ItemText(menu, menu.current);
  }
  return r;
}

// Acts on one key; true (with the result set) when it ends the menu.
bool HandleKey(KitMenu& menu, uint16_t word, KitMenuResult& result) {
  const auto ch = static_cast<uint8_t>(word & 0xFF), code = static_cast<uint8_t>(word >> 8);
  const int n = Count(menu);
  if (const KitKeyBinding* b = Binding(menu, word)) {
    // The highlight moves on before the result is made, so the chosen item is the next one. On the
    // last item it stays put.
    if (b->moveCursor && menu.current < n) ++menu.current;
    result = Chosen(menu, b->action == KitKeyAction::SelectAndEnd, word);
    return true;
  }
  // Enter is recognised by its character 13 or as an extended key with Enter's scan code; Esc
  // likewise by 27 or its scan code.
  if (ch == 13 || (ch == 0 && code == scan::Enter)) {
    result = Chosen(menu, true, word);
    return true;
  }
  if (ch == 27 || (ch == 0 && code == scan::Esc)) {
    result = Chosen(menu, false, word);
    return true;
  }
  // Tab is recognised by its scan code. A character of 0 means Shift-Tab. Both go round at the
  // ends: Tab on item n goes to 1.
  if (n > 0 && code == scan::Tab) {
    menu.current = ch == 0 ? (menu.current > 1 ? menu.current - 1 : n)   // Shift-Tab
                           : (menu.current < n ? menu.current + 1 : 1);  // Tab
  } else if (n > 0 && (ch == 0 || ch == 0xE0)) {
    Move(menu, code);
  }
  return false;
}

// Waits for a key, giving the idle procedure its turn while nothing waits and
// then the key itself.  False when the idle procedure ended the menu.
bool WaitKey(Machine& m, KitMenu& menu, uint16_t& word) {
  // The idle procedure runs once per wait, before the blocking read, and only when no key is
  // already waiting. It may end the menu before any key arrives.
  if (menu.idle && !KeyPressed(m)) {
    KitKeyWait idle;
    menu.idle(idle);
    if (idle.done) return false;
  }
  word = BiosReadKey(m);
  if (!menu.idle) return true;
  KitKeyWait wait;
  wait.ch = static_cast<uint8_t>(word & 0xFF);
  wait.scan = static_cast<uint8_t>(word >> 8);
  wait.flags = kKeyWaiting;
  // The idle procedure then sees the key itself, with the waiting flag set. Setting done discards
  // that key and ends the menu without a choice.
  menu.idle(wait);
  return !wait.done;
}

}  // namespace

void KitBindKey(KitKeyBindings& b, uint16_t key, KitKeyAction action, bool moveCursor) {
  // Any earlier binding is dropped first, so a key is bound at most once and the new action wins.
  KitUnbindKey(b, key);
  b.keys.push_back({key, action, moveCursor});
}

bool KitUnbindKey(KitKeyBindings& b, uint16_t key) {
  return std::erase_if(b.keys, [key](const KitKeyBinding& k) { return k.key == key; }) > 0;
}

bool KitCreateMenu(KitMenu& menu, KitWindow& window, int highlightFg, int highlightBg,
                   KitIdleProc idle, int itemWidth, int itemCount, int itemLength, int columns,
                   int gap, std::span<const std::string> items, const KitKeyBindings* bindings) {
  // On bad sizes the menu is left untouched. The new menu is built apart and moved in only on
  // success, which also resets current to 1 and firstRow to 0.
  if (itemWidth < 1 || itemLength < 1 || columns < 1 || gap < 0 || itemCount < 0) return false;
  KitMenu next;
  next.window = &window;
  // Items beyond itemCount are dropped. Fewer items than itemCount means only those given are
  // kept.
  const auto count = std::min<size_t>(static_cast<size_t>(itemCount), items.size());
  for (size_t i = 0; i < count; ++i) next.items.push_back(items[i].substr(0, itemLength));
  next.itemWidth = itemWidth;
  next.columns = columns;
  next.gap = gap;
  next.highlightAttr = KitAttr(highlightFg, highlightBg);
  next.idle = std::move(idle);
  next.bindings = bindings;
  menu = std::move(next);
  return true;
}

KitMenuResult KitRunMenu(Machine& m, KitMenu& menu, bool removeWindow) {
  KitShowWindow(m, *menu.window);
  KitMenuResult result;
  for (bool ended = false; !ended;) {
    KeepCurrentShown(menu);
    Draw(m, menu);
    uint16_t word = 0;
    if (!WaitKey(m, menu, word)) {
      // A menu ended by the idle procedure has no choice and a last key of 0.
      result = Chosen(menu, false, 0);
      break;
    }
    ended = HandleKey(menu, word, result);
  }
  if (removeWindow) KitRemoveWindow(m, *menu.window);
  return result;
}

}  // namespace pc
