// The window kit's pick menu: fixed-length items in one or more columns over
// a framed window, a highlight moved by the cursor keys, key bindings that
// end it, and an idle procedure that sees every key the menu waits for.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/machine.h"
#include "ui/kit_window.h"

namespace pc {

// What the idle procedure is handed while the menu waits for a key: a done
// flag it may set to end the menu without a choice, the waiting key's
// character and scan code, and flags (bit 0: a key is waiting).
struct KitKeyWait {
  bool done = false;
  uint8_t ch = 0;
  uint8_t scan = 0;
  uint16_t flags = 0;
};
constexpr uint16_t kKeyWaiting = 0x0001;

using KitIdleProc = std::function<void(KitKeyWait&)>;

// What a bound key does in a menu.
enum class KitKeyAction : uint8_t {
  SelectAndEnd,  // ends the menu choosing the highlighted item, as Enter does
  EndNoChoice,   // ends the menu without a choice, as Esc does
};

struct KitKeyBinding {
  uint16_t key = 0;  // BIOS key word (scan code << 8 | character)
  KitKeyAction action = KitKeyAction::SelectAndEnd;
  bool moveCursor = false;  // the highlight first moves on to the next item
};

// The keys bound for the menus that are given this table.
struct KitKeyBindings {
  std::vector<KitKeyBinding> keys;
};

// Binds key (a BIOS word) to an action, replacing an earlier binding of it.
void KitBindKey(KitKeyBindings& b, uint16_t key, KitKeyAction action, bool moveCursor);
// Removes the binding of key; false when it was not bound.
bool KitUnbindKey(KitKeyBindings& b, uint16_t key);

struct KitMenu {
  KitWindow* window = nullptr;
  std::vector<std::string> items;  // each cut to the item length
  // Items made only when they are shown, in place of items: itemCount of
  // them, item n (from 1) given by itemText(n), no longer than an item.
  std::function<std::string(int)> itemText;
  int itemCount = 0;
  int itemWidth = 1;               // cells an item takes on screen
  int columns = 1;
  int gap = 1;                     // blank cells between columns
  uint8_t highlightAttr = 0x70;
  KitIdleProc idle;
  const KitKeyBindings* bindings = nullptr;
  int current = 1;   // highlighted item, from 1
  int firstRow = 0;  // first item row shown, from 0
};

struct KitMenuResult {
  int chosen = 0;      // the item chosen, 0 when the menu ended without one
  std::string text;    // its text
  uint16_t lastKey = 0;  // the key that ended the menu (0 when the idle procedure did)
};

// Sets up a menu of itemCount items (each cut to itemLength characters and
// shown itemWidth cells wide) over window, in columns with gap blanks between
// them, with the highlight colours, idle procedure and key bindings given.
// False when the window is missing or the sizes are not positive.
bool KitCreateMenu(KitMenu& menu, KitWindow& window, int highlightFg, int highlightBg,
                   KitIdleProc idle, int itemWidth, int itemCount, int itemLength, int columns,
                   int gap, std::span<const std::string> items, const KitKeyBindings* bindings);

// Shows the window (if it is not shown yet) and the items and runs the menu
// until Enter, Esc, a bound key or the idle procedure ends it.  The arrow
// keys, PgUp, PgDn, Home and End move the highlight; Tab and Shift-Tab move
// to the next and previous item, going round at the ends; other keys are
// ignored.  With removeWindow the window is removed at the end.
KitMenuResult KitRunMenu(Machine& m, KitMenu& menu, bool removeWindow);

}  // namespace pc
