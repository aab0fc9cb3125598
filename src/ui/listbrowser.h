// The scrolling list engine shared by the directory map, the extension
// window and the files window.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/machine.h"

namespace survey {

// The key codes a list returns (and the scan codes it acts on): Esc and Enter
// as 0 and 13, the function keys and the files window's keys by scan code.
namespace listkey {
constexpr int16_t Esc = 0, Enter = 13;
constexpr int16_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                  F9 = 67, F10 = 68;
constexpr int16_t ScanEsc = 1, ScanEnter = 28;
constexpr int16_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                  PgDn = 81, Ins = 82, Del = 83;
constexpr int16_t LastFunction = 78;  // scan codes 59..78 are reported as such
}  // namespace listkey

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
// Item and Count are 32-bit: a list may hold any number of rows.
void ListBrowser(pc::Machine& m, const ListStyle& style, int16_t& BarPos, int16_t& Key,
                 int32_t& Item, int16_t Top, int16_t Left, int32_t Count, int16_t Width,
                 int16_t Height, std::span<const std::string> Items);

// One list on the screen and the place of its bar between calls, so that
// each caller keeps its geometry in one place and never redoes the screen
// offset arithmetic.
struct ListSession {
  ListStyle style;
  int16_t Top = 1, Left = 1, Width = 1, Height = 1;
  int32_t Count = 1;
  int32_t Item = 1;           // in: first item shown; out: item under the bar (0 after Esc)
  int16_t HighlightLine = 0;  // the bar's row in the window, from 0
  int16_t Key = 0;            // the key code of the last call
};

// Screen offset of the attribute byte of the window's first cell (821 for
// the map at row 6, column 11).
int FirstBarOffset(int16_t Top, int16_t Left);

// One call of the list on items in the mode given (0 browse, 2 draw only),
// with the bar on HighlightLine; afterwards Item and Key are the list's
// answer and HighlightLine the bar's row again.
void RunList(pc::Machine& m, ListSession& s, std::span<const std::string> items,
             int16_t mode = 0);

// The first item to show on the next call, so that the list comes back with
// the same rows and the bar on the same line (Item - HighlightLine).
void KeepPlace(ListSession& s);

}  // namespace survey
