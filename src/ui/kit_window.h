// The window kit's framed windows: an inner area with a frame and a title,
// shown over the screen and removed again with the cells under it restored,
// and the painting of colour attributes over a run of cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/machine.h"

namespace pc {

// Frame types of a window.
namespace frame {
constexpr uint8_t Single = 0;
constexpr uint8_t Double = 1;
constexpr uint8_t None = 2;
}  // namespace frame

// Where a window's title stands on its frame.
enum class TitlePlace : uint8_t {
  TopLeft, TopCentre, TopRight, BottomLeft, BottomCentre, BottomRight
};

// The attribute of a foreground on a background as the text driver makes it:
// the background keeps its low three bits.
constexpr uint8_t KitAttr(int fg, int bg) {
  return static_cast<uint8_t>(((bg & 0x07) << 4) | (fg & 0x0F));
}

struct KitWindow {
  // Inner area, absolute 1-based columns and rows, inclusive.
  int left = 1, top = 1, right = kCols, bottom = kRows;
  uint8_t frameType = frame::Single;
  uint8_t textAttr = 0x07, frameAttr = 0x07;
  uint8_t cursorStart = 6, cursorEnd = 7;  // cursor lines while the window is shown
  std::string title;
  uint8_t titleAttr = 0x07;
  TitlePlace titlePlace = TitlePlace::TopCentre;

  // While shown: the cells under it (frame included), and the text driver's
  // window, colours and the cursor as they were.
  bool shown = false;
  std::vector<uint8_t> under;
  TextState savedText;
  Cursor savedCursor;

  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  // The outer rectangle: the inner area grown by the frame.
  int OuterLeft() const { return frameType == frame::None ? left : left - 1; }
  int OuterTop() const { return frameType == frame::None ? top : top - 1; }
  int OuterRight() const { return frameType == frame::None ? right : right + 1; }
  int OuterBottom() const { return frameType == frame::None ? bottom : bottom + 1; }
};

// Sets up a window with the inner area (left, top)-(right, bottom), its frame
// type, text and frame colours and cursor lines.  False, with the window left
// unchanged, when the area is empty or its frame would leave the screen.
bool KitCreateWindow(KitWindow& w, int left, int top, int right, int bottom, uint8_t frameType,
                     int textFg, int textBg, int frameFg, int frameBg, uint8_t cursorStart,
                     uint8_t cursorEnd);

// Sets the title shown on the frame, in its own colours.  A title longer
// than the inner width is cut; a window without a frame shows no title.
void KitSetTitle(KitWindow& w, std::string_view title, int fg, int bg,
                 TitlePlace place = TitlePlace::TopCentre);

// Saves what lies under the window, draws the frame and title, clears the
// inner area in the text colours and makes it the text driver's window with
// the cursor at its top-left cell.  The cursor takes the window's lines and
// keeps its visibility.  Nothing happens for a window already shown.
void KitShowWindow(Machine& m, KitWindow& w);

// Puts back the cells under the window, the text driver's window and colours
// and the cursor as they were when it was shown.
void KitRemoveWindow(Machine& m, KitWindow& w);

// Sets the colour attribute (background x 16 + foreground) of count cells
// from absolute (col, row) on, along the row and on to the next rows, leaving
// their characters alone; cells beyond the end of the screen are not touched.
void KitPaintAttr(Machine& m, int col, int row, int count, int fg, int bg);

}  // namespace pc
