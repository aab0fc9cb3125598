// The scrolling list shared by the directory map, the extension window and
// the files window.
#pragma once

#include <cstdint>
#include <functional>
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
constexpr int16_t Drawn = 9;          // the answer of a call that only draws
}  // namespace listkey

// What differs between the lists, fixed per list.
struct ListStyle {
  int IndicatorColumn = 74;   // column of the scroll arrows
  bool ReportScanCodes = false;  // other keys by scan code (files window)
};

constexpr ListStyle kMapList{74, false};
constexpr ListStyle kExtensionList{76, false};
constexpr ListStyle kFilesList{36, true};

// The rows a list shows: Count items and the text of item n (from 1), asked
// for only while the item is on the screen.
struct ListRows {
  int32_t Count = 0;
  std::function<std::string(int32_t item)> TextOf;
};

// Rows held as texts already (texts[0] is item 1).
ListRows RowsOf(std::span<const std::string> texts);

// One list on the screen and its place between calls: the first item shown
// and the bar's row, so that the list comes back with the same rows and the
// bar on the same line.
struct ListSession {
  ListStyle style;
  int16_t Top = 1, Left = 1, Width = 1, Height = 1;
  int32_t First = 1;   // the first item shown
  int16_t BarRow = 0;  // the bar's row in the window, from 0

  // Back to the top of the list, the bar on its first row.
  void Rewind() {
    First = 1;
    BarRow = 0;
  }
};

// What one call of a list answers: the key that ended it, the item under
// the bar (0 after Esc) and the bar's row in the window (from 0).
struct ListAnswer {
  int16_t Key = listkey::Esc;
  int32_t Item = 0;
  int16_t BarRow = 0;
};

enum class ListMode { Browse, DrawOnly };

// Shows the rows in the session's window, moves the bar with the cursor keys
// and returns on any other key; in DrawOnly mode it draws the rows and the
// bar, reads no key and answers listkey::Drawn.  The session keeps the
// place the list was left in.
ListAnswer RunList(pc::Machine& m, ListSession& s, const ListRows& rows,
                   ListMode mode = ListMode::Browse);

}  // namespace survey
