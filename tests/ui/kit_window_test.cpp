// The window kit's framed windows and attribute painting.
#include "ui/kit_window.h"

#include <gtest/gtest.h>

#include "fake_backend.h"

namespace {

using testing_support::MakeTestMachine;

// Every cell a marker, so what a window leaves behind shows.
void FillMarkers(pc::Machine& m) {
  // Letters cycle through the alphabet and attributes vary with position, so any cell a window
  // leaves changed differs from the snapshot; cell (1, 1), for example, gets 'c' and attribute 1 *
  // 3 + 1 = 4.
  for (int y = 1; y <= pc::kRows; ++y)
    for (int x = 1; x <= pc::kCols; ++x) {
      m.screen.Char(x, y) = static_cast<uint8_t>('a' + (x + y) % 26);
      m.screen.Attr(x, y) = static_cast<uint8_t>(x * 3 + y);
    }
}

// Reads count characters along row y from column x, with the same 1-based columns that Char takes.
std::string Text(const pc::Machine& m, int x, int y, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(m.screen.Char(x + i, y));
  return s;
}

TEST(KitWindow, FrameTitleAndInnerAreaThenTheScreenUnderComesBack) {
  auto t = MakeTestMachine({});
  pc::Machine& m = t.m();
  FillMarkers(m);
  // The text window, cursor position, attribute and hidden cursor shape are all set before the
  // snapshot, so removing the kit window must bring each of them back, not just the screen bytes.
  pc::Window(m, 3, 3, 70, 20);
  pc::GotoXY(m, 4, 5);
  m.text.attr = 0x2A;
  pc::SetCursorShape(m, 0x26, 7);  // hidden
  const auto before = m.screen.bytes;
  const pc::TextState textBefore = m.text;
  const pc::Cursor cursorBefore = m.cursor;

  pc::KitWindow w;
  // The inner area runs from (25, 5) to (56, 8). The attributes asserted below show colours as
  // foreground plus 16 times background: frame 14 on 1 gives 0x1E, and inner 15 on 0 gives 0x0F.
  ASSERT_TRUE(pc::KitCreateWindow(w, 25, 5, 56, 8, pc::frame::Single, 15, 0, 14, 1, 12, 12));
  pc::KitSetTitle(w, "DUPLICATES", 11, 1);
  pc::KitShowWindow(m, w);
  // Frame from (24, 4) to (57, 9) in yellow on blue; the title centred over
  // the 32 inner columns: (32 - 10) / 2 = 11 blanks before it.
  EXPECT_EQ(Text(m, 24, 4, 11), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(Text(m, 36, 4, 10), "DUPLICATES");
  // The frame cell just left of the title keeps the frame colour; only the ten title cells take 11
  // on 1, which is 0x1B.
  EXPECT_EQ(m.screen.Attr(35, 4), 0x1E);
  for (int x = 36; x < 46; ++x) EXPECT_EQ(m.screen.Attr(x, 4), 0x1B);
  EXPECT_EQ(m.screen.Char(57, 4), 0xBF);
  EXPECT_EQ(m.screen.Char(24, 9), 0xC0);
  EXPECT_EQ(m.screen.Char(57, 9), 0xD9);
  EXPECT_EQ(m.screen.Char(24, 6), 0xB3);
  EXPECT_EQ(m.screen.Attr(57, 8), 0x1E);
  EXPECT_EQ(Text(m, 25, 5, 32), std::string(32, ' '));
  EXPECT_EQ(m.screen.Attr(56, 8), 0x0F);
  // The text driver writes inside the window; the cursor has the window's
  // lines and stays hidden.
  pc::Write(m, "inside");
  EXPECT_EQ(Text(m, 25, 5, 6), "inside");
  EXPECT_EQ(pc::GetCursorShape(m), 0x2C0C);

  pc::KitRemoveWindow(m, w);
  EXPECT_EQ(m.screen.bytes, before);
  EXPECT_EQ(m.text.winLeft, textBefore.winLeft);
  EXPECT_EQ(m.text.winBottom, textBefore.winBottom);
  EXPECT_EQ(m.text.attr, 0x2A);
  EXPECT_EQ(m.cursor.col, cursorBefore.col);
  EXPECT_EQ(m.cursor.row, cursorBefore.row);
  // The shape set before the window was 0x26 and 7, so it reads back as 0x2607.
  EXPECT_EQ(pc::GetCursorShape(m), 0x2607);
}

// A Double frame around columns 10..19 gives 10 inner columns, with frame rows 2 and 6. For
// TopRight, "RIGHT" ends at column 19 and so starts at 15. For BottomCentre, (10 - 6) / 2 = 2
// blanks put it at 12. A title longer than 10 is cut to the inner width.
TEST(KitWindow, TitlePlacesAndCuts) {
  const struct {
    pc::TitlePlace place;
    const char* title;
    int col, row;
    const char* shown;
  } cases[] = {
      {pc::TitlePlace::TopCentre, "ODD", 13, 2, "ODD"},  // (10 - 3) / 2 = 3 blanks
      {pc::TitlePlace::TopLeft, "LEFT", 10, 2, "LEFT"},
      {pc::TitlePlace::TopRight, "RIGHT", 15, 2, "RIGHT"},
      {pc::TitlePlace::BottomCentre, "BOTTOM", 12, 6, "BOTTOM"},
      {pc::TitlePlace::TopCentre, "A TITLE TOO LONG", 10, 2, "A TITLE TO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto t = MakeTestMachine({});
    pc::KitWindow w;
    ASSERT_TRUE(pc::KitCreateWindow(w, 10, 3, 19, 5, pc::frame::Double, 7, 0, 7, 0, 6, 7));
    pc::KitSetTitle(w, c.title, 15, 4, c.place);
    pc::KitShowWindow(t.m(), w);
    const int len = static_cast<int>(std::string(c.shown).size());
    EXPECT_EQ(Text(t.m(), c.col, c.row, len), c.shown);
    // The title colour is 15 on 4, so 4 * 16 + 15 = 0x4F.
    EXPECT_EQ(t.m().screen.Attr(c.col, c.row), 0x4F);
  }
}

TEST(KitWindow, RefusesAnAreaWhoseFrameLeavesTheScreen) {
  pc::KitWindow w;
  // A left column of 1 would put the frame at column 0.
  EXPECT_FALSE(pc::KitCreateWindow(w, 1, 5, 10, 8, pc::frame::Single, 7, 0, 7, 0, 6, 7));
  // A right column of 80 would put the frame at column 81.
  EXPECT_FALSE(pc::KitCreateWindow(w, 5, 5, 80, 8, pc::frame::Single, 7, 0, 7, 0, 6, 7));
  // The bottom row, 8, lies above the top row, 9.
  EXPECT_FALSE(pc::KitCreateWindow(w, 5, 9, 10, 8, pc::frame::Single, 7, 0, 7, 0, 6, 7));
  // With no frame, the whole 80 by 25 screen is accepted.
  EXPECT_TRUE(pc::KitCreateWindow(w, 1, 1, 80, 25, pc::frame::None, 7, 0, 7, 0, 6, 7));
}

TEST(KitPaintAttr, SetsAttributesOnlyAndStopsAtTheScreenEnd) {
  auto t = MakeTestMachine({});
  pc::Machine& m = t.m();
  FillMarkers(m);
  const auto before = m.screen.bytes;
  // The attribute is 14 on 4, which is 0x4E. Five cells from column 78 fill 78..80 and carry on to
  // row 4.
  pc::KitPaintAttr(m, 78, 3, 5, 14, 4);  // 78..80 of row 3, then 1..2 of row 4
  // Ten cells from column 79 of the last row: only 79 and 80 exist, so painting stops there.
  pc::KitPaintAttr(m, 79, 25, 10, 15, 1);
  // Even bytes are the characters; every one must match the snapshot.
  for (int i = 0; i < pc::kScreenBytes; i += 2) EXPECT_EQ(m.screen.bytes[i], before[i]) << i;
  for (int x : {78, 79, 80}) EXPECT_EQ(m.screen.Attr(x, 3), 0x4E);
  for (int x : {1, 2}) EXPECT_EQ(m.screen.Attr(x, 4), 0x4E);
  // The index is ((row - 1) * 80 + col - 1) * 2 + 1, the attribute byte; column 77 of row 3 gives
  // (160 + 76) * 2 + 1 = 473.
  EXPECT_EQ(m.screen.Attr(77, 3), before[((2 * 80) + 76) * 2 + 1]);
  EXPECT_EQ(m.screen.Attr(3, 4), before[((3 * 80) + 2) * 2 + 1]);
  EXPECT_EQ(m.screen.Attr(79, 25), 0x1F);
  EXPECT_EQ(m.screen.Attr(80, 25), 0x1F);
}

}  // namespace
