// The scrolling list engine shared by the directory map, the extension
// window and the files window.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/machine.h"

namespace survey {

// What differs between the lists, fixed per list.
struct ListStyle {
  int IndicatorColumn = 74;   // column of the scroll arrows
  bool ReportScanCodes = false;  // other keys by scan code (files window)
};

constexpr ListStyle kMapList{74, false};
constexpr ListStyle kExtensionList{76, false};
constexpr ListStyle kFilesList{36, true};

// Shows items (items[0] is item 1) in the window at (Left, Top), Width x
// Height, moves the bar with the cursor keys and returns on any other key.
// BarPos: in the bar's row (from 0), out the screen offset of the bar's first
// attribute byte.  Key: in the mode (0 browse, 2 draw only), out the key
// code.  Item: in the first item shown, out the item under the bar (0 after
// Esc).
void ListBrowser(pc::Machine& m, const ListStyle& style, int16_t& BarPos, int16_t& Key,
                 int16_t& Item, int16_t Top, int16_t Left, int16_t Count, int16_t Width,
                 int16_t Height, std::span<const std::string> Items);

}  // namespace survey
